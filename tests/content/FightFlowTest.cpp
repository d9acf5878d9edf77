// The fight's way in and out as a player meets it, through the real buttons and keys of the
// fight scene: the start prompt, the final blow's slow motion, a restart.
#include "FightLevel.h"

#include "engine/Trace.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/LoadingScreen.h"
#include "game/PlayOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rumbo::contenttest {
namespace {

bool Active(const engine::Ref<engine::SceneObject>& o) {
    return o && o->activeInHierarchy();
}

// All but the first enemy out of play and that one on its last hit: the next hit press is the
// final blow.
void LeaveOneOnItsLastHit(FightLevel& level) {
    auto enemies = level.enemies();
    ASSERT_FALSE(enemies.empty());
    for (size_t i = 1; i < enemies.size(); ++i)
        enemies[i]->SetEnabled(false);
    enemies[0]->health = 1;
}

TEST(FightFlow, ARestartDuringTheFinalBlowStartsTheNewFightAtFullSpeed) {
    FightLevel level("Environment1", 4);
    RunSettings::Current().dev = true;
    level.Tap();
    LeaveOneOnItsLastHit(level);
    level.Click("hitButton");
    ASSERT_FLOAT_EQ(level.engine.time.timeScale, 0.5f);
    level.Script(R"({"do":"key","key":"r"})");
    ASSERT_TRUE(level.RunUntil(2, [&] { return level.game() && !level.game()->hasStarted(); }));
    level.Step(2);
    EXPECT_FLOAT_EQ(level.engine.time.timeScale, 1);
    EXPECT_TRUE(Active(level.game()->gameStartText));
}

enum class Means { Key, Pad, Mouse, Touch };

struct PauseCase {
    bool leftHanded;
    Means means;
};

std::string Name(const testing::TestParamInfo<PauseCase>& p) {
    const char* means[] = {"Key", "Pad", "Mouse", "Touch"};
    return std::string(p.param.leftHanded ? "LeftHanded" : "RightHanded") + means[int(p.param.means)];
}

// One press of `button` the way `means` makes it: its keyboard or pad shortcut, the mouse or a
// finger on its centre.
void Press(FightLevel& level, engine::Button& button, Means means) {
    auto& devices = level.engine.GetService<engine::InputDevices>();
    const engine::Vector2 centre = button.rectTransform()->ScreenRect().center();
    switch (means) {
    case Means::Key:
        level.Script(R"({"do":"key","key":")" + std::string(engine::KeyName(*button.keyboardShortcut)) +
                     R"("})");
        break;
    case Means::Pad:
        devices.Queue(engine::InputEvent::GamepadConnected(true));
        devices.Queue({engine::InputEvent::Type::GamepadButton, int(*button.gamepadShortcut), true, {}, 0});
        level.Step();
        devices.Queue({engine::InputEvent::Type::GamepadButton, int(*button.gamepadShortcut), false, {}, 0});
        break;
    case Means::Mouse:
        devices.QueueMouseMove(centre);
        devices.QueueMouseButton(engine::MouseButton::Left, true);
        level.Step();
        devices.QueueMouseButton(engine::MouseButton::Left, false);
        break;
    case Means::Touch:
        level.Script(R"({"do":"tap","x":)" + std::to_string(centre.x) + R"(,"y":)" +
                     std::to_string(centre.y) + "}");
        break;
    }
    level.Step(3);
}

class PauseIn : public testing::TestWithParam<PauseCase> {};

TEST_P(PauseIn, EitherLayoutPausesAndResumesByKeyPadMouseAndTouch) {
    FightLevel level("Environment1", 3, {{PlayOptions::kLeftHandedKey, GetParam().leftHanded ? 1 : 0}});
    level.Tap();
    GameManager* game = level.game();
    ASSERT_TRUE(game->hasStarted());
    auto* pause = level.engine.Find("pauseButton")->GetComponent<engine::Button>();
    Press(level, *pause, GetParam().means);
    ASSERT_TRUE(game->isPaused()) << "the pause button never took the press";
    EXPECT_TRUE(Active(game->pauseUI));
    EXPECT_FLOAT_EQ(level.engine.time.timeScale, 0);
    auto* resume = level.engine.Find("resumeButton")->GetComponent<engine::Button>();
    Press(level, *resume, GetParam().means);
    EXPECT_FALSE(game->isPaused());
    EXPECT_FLOAT_EQ(level.engine.time.timeScale, 1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PauseIn,
                         testing::Values(PauseCase{false, Means::Key}, PauseCase{false, Means::Pad},
                                         PauseCase{false, Means::Mouse}, PauseCase{false, Means::Touch},
                                         PauseCase{true, Means::Key}, PauseCase{true, Means::Pad},
                                         PauseCase{true, Means::Mouse}, PauseCase{true, Means::Touch}),
                         Name);

// The loading screen the first scene leaves behind for the menu (this level was loaded directly).
void KeepALoadingScreen(FightLevel& level) {
    engine::SceneObject* keeper = level.engine.CreateObject("LoadingInstance");
    level.engine.DontDestroyOnLoad(keeper);
    auto* screen = keeper->AddComponent<LoadingScreen>();
    engine::SceneObject* panel = level.engine.CreateObject("loadingScreen", keeper);
    panel->SetActive(false);
    screen->loadingScreen = panel;
    screen->loadingBar = level.engine.CreateObject("loadingBar", panel)->AddComponent<engine::Image>();
    screen->progressText = level.engine.CreateObject("progressText", panel)->AddComponent<engine::Text>();
}

TEST(FightFlow, TheStartPromptGoesBackToTheMenuByEscapePadBOrItsButton) {
    for (Means means : {Means::Key, Means::Pad, Means::Touch}) {
        SCOPED_TRACE(int(means));
        FightLevel level("Environment2", 5);
        KeepALoadingScreen(level);
        auto* back = level.engine.Find("startMenuButton")->GetComponent<engine::Button>();
        ASSERT_TRUE(back->isActiveAndEnabled());
        Press(level, *back, means);
        ASSERT_TRUE(level.RunUntil(2, [&] { return level.engine.FindFirstObjectOfType<MenuManager>(); }));
        EXPECT_EQ(level.game(), nullptr);
        EXPECT_FALSE(MenuManager::menuLoad) << "the menu, not the next level";
    }
    // Once the fight is on, the way back is through the pause panel only.
    FightLevel level("Environment2", 5);
    level.Tap();
    EXPECT_FALSE(Active(engine::Ref<engine::SceneObject>(level.engine.Find("startMenuButton"))));
}

// The enemies' animator triggers of a seeded fight in which `key` is held for a second.
std::vector<std::string> EnemyMovesAfter(const std::string& key, bool dev) {
    FightLevel level("Environment1", 3);
    RunSettings::Current().dev = dev;
    std::vector<std::string> moves;
    const int sink = engine::Trace::AddSink([&](std::string_view ev, const nlohmann::json& f) {
        if (ev == "trigger" && f.value("object", "") != "Player")
            moves.push_back(f.value("object", "") + " " + f.value("name", ""));
    });
    level.Tap();
    level.RunFor(1);
    for (int i = 0; i < 60; ++i) {
        level.Script(R"({"do":"key","key":")" + key + R"("})");
        level.Step();
    }
    level.RunFor(8);
    engine::Trace::RemoveSink(sink);
    return moves;
}

// S walks the player back; with --dev it also restarted the enemies' attack loop, a second chain of
// turns in the middle of play. The development key is one no action uses.
TEST(FightFlow, WalkingBackIsOnlyWalkingBackWithTheDevelopmentKeysOn) {
    const auto played = EnemyMovesAfter("s", false);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(EnemyMovesAfter("s", true), played);
    EXPECT_NE(EnemyMovesAfter("f5", true), played) << "the development key still restarts the loop";
}

} // namespace
} // namespace rumbo::contenttest
