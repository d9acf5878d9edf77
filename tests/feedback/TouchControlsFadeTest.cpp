// The on-screen controls make way for a keyboard or a pad, and come back on a touch; which was
// used last carries over to the next level of the run, and a new run starts with touch.
#include "FeedbackArena.h"

#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "feedback/TouchControlsFade.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace feedbacktest {
namespace {

// A canvas with a stick-sized panel and a HIT button, both faded together.
struct Controls {
    engine::Engine& e;
    testsupport::FrameDriver frames{e};
    engine::CanvasGroup* stick = nullptr;
    engine::CanvasGroup* hit = nullptr;
    std::shared_ptr<int> presses = std::make_shared<int>(0); // outlives a scene builder's Controls

    explicit Controls(engine::Engine& engine) : e(engine) {
        engine::SceneObject* canvas = GiveCanvas(e);
        auto control = [&](const char* name, engine::Vector2 anchor) {
            auto* o = e.CreateObject(name, canvas);
            o->AddComponent<engine::RectTransform>()->Place(anchor, {160, 160});
            o->AddComponent<engine::Image>();
            return o;
        };
        stick = control("joystick", {0.15f, 0.25f})->AddComponent<engine::CanvasGroup>();
        auto* button = control("hitButton", {0.85f, 0.25f});
        button->AddComponent<engine::Button>()->onClick.AddListener([p = presses] { ++*p; });
        hit = button->AddComponent<engine::CanvasGroup>();
        auto* fade = e.CreateObject("touchControlsFade")->AddComponent<feedback::TouchControlsFade>();
        fade->groups = {stick, hit};
    }
    void Script(const std::string& json) {
        e.GetService<engine::ScriptedInput>().Push(json);
        frames.Step(2);
    }
};

TEST(TouchControls, FadeOutOnceAKeyIsUsedAndComeBackOnATouch) {
    engine::Engine e;
    Controls c(e);
    c.frames.Step();
    EXPECT_EQ(c.stick->alpha, 1);
    c.Script(R"({"do":"key","key":"j"})");
    c.frames.RunFor(0.5);
    EXPECT_EQ(c.stick->alpha, 0);
    EXPECT_EQ(c.hit->alpha, 0);
    // Still there for a finger: a press on the faded HIT button counts, and brings them back.
    c.Script(R"({"do":"click","target":"hitButton"})");
    c.frames.RunFor(0.5);
    EXPECT_EQ(*c.presses, 1);
    EXPECT_EQ(c.stick->alpha, 1);
    EXPECT_EQ(c.hit->alpha, 1);
}

TEST(TouchControls, TheNextLevelOfTheRunStartsFadedAfterAKeyAndANewRunStartsWithTouch) {
    {
        engine::Engine e;
        e.SetBuildList({{"Level", [&e](engine::Scene&) { Controls{e}; }}});
        e.LoadScene("Level");
        testsupport::FrameDriver frames(e);
        frames.Step(2);
        e.GetService<engine::ScriptedInput>().Push(R"({"do":"key","key":"j"})");
        frames.RunFor(0.5);
        e.LoadScene("Level"); // the next level: its controls start as they were left
        frames.RunFor(0.5);
        auto* stick = e.Find("joystick")->GetComponent<engine::CanvasGroup>();
        EXPECT_EQ(stick->alpha, 0);
    }
    engine::Engine fresh;
    Controls c(fresh);
    c.frames.RunFor(0.5);
    EXPECT_EQ(c.stick->alpha, 1);
}

} // namespace
} // namespace feedbacktest
