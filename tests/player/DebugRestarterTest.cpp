/*
 * Checks that an OnRestart message to the player rebuilds the active scene when the dev setting is
 * on, and that without it nothing reloads. Scenes are small builder functions in the engine's
 * build list, so a reload shows up as another builder call or as fresh objects. After each message
 * the tests run ten frames before they look, as the reload needs frames to complete. The dev flag
 * and the environment name are shared state outside the engine object, set before the message is
 * sent.
 */
#include "player/DebugRestarter.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "game/MenuManager.h"
#include "game/RunSettings.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

namespace {

using testsupport::kFrame;

struct Reloads {
    engine::Engine e;
    int builds = 0;
    Reloads() {
        e.SetBuildList({{"Menu", [](engine::Scene& s) { s.CreateObject("Menu"); }},
                        {"Arena", [this](engine::Scene& s) {
                             // Counts how often Arena is built: 1 after the constructor, 2 after a
                             // reload. The lambda captures this, so the fixture must stay at one
                             // address while the engine holds the list.
                             ++builds;
                             s.CreateObject("Player")->AddComponent<rumbo::DebugRestarter>();
                         }}});
        // Index 1 is Arena, the second entry of the build list.
        e.LoadScene(1);
        Frames(2);
    }
    void Frames(int n) { testsupport::FrameDriver(e).Step(n); }
    void PressRestart() { e.Find("Player")->SendMessage("OnRestart"); }
};

TEST(DebugRestarter, RestartReloadsTheActiveSceneFromItsStart) {
    Reloads r;
    rumbo::RunSettings::Current().dev = true;
    ASSERT_EQ(r.builds, 1);
    auto* before = r.e.Find("Player");
    // Moves the old player off the origin, so finding one at (0, 0, 0) later proves that the scene
    // was rebuilt.
    before->transform().SetPosition({3, 0, 0});
    r.PressRestart();
    r.Frames(10);
    EXPECT_EQ(r.builds, 2);
    ASSERT_NE(r.e.Find("Player"), nullptr);
    EXPECT_EQ(r.e.Find("Player")->transform().position(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(r.e.activeScene()->name(), "Arena");
}

TEST(DebugRestarter, ReloadingTheFightBringsItsEnvironmentBack) {
    engine::Engine e;
    rumbo::RunSettings::Current().dev = true;
    // Names the second environment, so a reload that just took the first one in the list would
    // fail the test.
    rumbo::MenuManager::sceneName = "Environment2";
    e.SetBuildList(
        {{"GamePlay",
          [](engine::Scene& s) { s.CreateObject("Player")->AddComponent<rumbo::DebugRestarter>(); }},
         {"Environment1", [](engine::Scene& s) { s.CreateObject("Courtyard"); }},
         {"Environment2", [](engine::Scene& s) { s.CreateObject("Rooftop"); }}});
    e.LoadScene("GamePlay");
    e.LoadScene("Environment2", engine::LoadSceneMode::Additive);
    for (int i = 0; i < 2; ++i)
        e.Step(kFrame);
    e.Find("Player")->SendMessage("OnRestart");
    for (int i = 0; i < 10; ++i)
        e.Step(kFrame);
    auto scenes = e.loadedScenes();
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]->name(), "GamePlay");
    EXPECT_EQ(scenes[1]->name(), "Environment2");
    EXPECT_NE(e.Find("Rooftop"), nullptr);
    // The name is static and outlives this test's engine, so it is emptied for the tests that
    // follow.
    rumbo::MenuManager::sceneName.clear();
}

TEST(DebugRestarter, PlayersDoNotGetTheReload) {
    Reloads r;
    r.PressRestart();
    r.Frames(10);
    EXPECT_EQ(r.builds, 1);
}

} // namespace
