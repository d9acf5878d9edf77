#include "player/DebugRestarter.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "game/RunSettings.h"

#include <gtest/gtest.h>

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Reloads {
    engine::Engine e;
    int builds = 0;
    Reloads() {
        rumbo::RunSettings::Reset();
        e.SetBuildList({{"Menu", [](engine::Scene& s) { s.CreateObject("Menu"); }},
                        {"Arena", [this](engine::Scene& s) {
                             ++builds;
                             s.CreateObject("Player")->AddComponent<rumbo::DebugRestarter>();
                         }}});
        e.LoadScene(1);
        Frames(2);
    }
    ~Reloads() { rumbo::RunSettings::Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            e.Step(kFrame);
    }
    void PressRestart() { e.Find("Player")->SendMessage("OnRestart"); }
};

TEST(DebugRestarter, RestartReloadsTheActiveSceneFromItsStart) {
    Reloads r;
    rumbo::RunSettings::dev = true;
    ASSERT_EQ(r.builds, 1);
    auto* before = r.e.Find("Player");
    before->transform().SetPosition({3, 0, 0});
    r.PressRestart();
    r.Frames(10);
    EXPECT_EQ(r.builds, 2);
    ASSERT_NE(r.e.Find("Player"), nullptr);
    EXPECT_EQ(r.e.Find("Player")->transform().position(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(r.e.activeScene()->name(), "Arena");
}

TEST(DebugRestarter, PlayersDoNotGetTheReload) {
    Reloads r;
    r.PressRestart();
    r.Frames(10);
    EXPECT_EQ(r.builds, 1);
}

} // namespace
