/*
 * Drives scene loading frame by frame and checks when scenes become active against what the player
 * is shown. The fixture registers a small build list: the first scene holds the loading object,
 * and the others just a marker. A trace sink records the progress texts and the scene activations
 * in the order they happen. The tests compare those records with the scenes the engine has loaded.
 */
#include "game/LoadingScreen.h"
#include "engine/Engine.h"
#include "engine/Trace.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/InitialLoading.h"
#include "game/LoadingInstance.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using rumbo::LoadingInstance;
using rumbo::LoadingScreen;

namespace {

// Scenes of the real build list's shape, each with a marker object named after the scene.
struct LoadingFixture : ::testing::Test {
    Engine e;
    std::vector<std::string> texts;
    std::vector<std::string> activations;
    int sink = 0;

    LoadingFixture() {
        auto marker = [](Scene& s) { s.CreateObject(s.name() + "Marker"); };
        auto first = [this](Scene& s) {
            s.CreateObject("InitialLoading")->AddComponent<rumbo::InitialLoading>();
            BuildLoadingObject(s);
        };
        e.SetBuildList({{"InitialLoading", first},
                        {"MainMenu", marker},
                        {"GamePlay", marker},
                        {"Environment1", marker},
                        {"Environment2", marker},
                        {"Environment3", marker}});
        // Only progressText's changes count as steps, and only activations among the scene events
        // are kept. A test can clear either vector midway to leave out earlier loads.
        sink = Trace::AddSink([this](std::string_view ev, const nlohmann::json& f) {
            if (ev == "text" && f["object"] == "progressText") texts.push_back(f["text"]);
            if (ev == "scene" && f["op"] == "activate") activations.push_back(f["name"]);
        });
    }
    // The sink writes to this fixture's vectors, which are destroyed before e. Removing it here
    // keeps events traced while the engine shuts down from reaching them.
    ~LoadingFixture() override { Trace::RemoveSink(sink); }

    static void BuildLoadingObject(Scene& s) {
        SceneObject* root = s.CreateObject("LoadingInstance");
        root->AddComponent<LoadingInstance>();
        auto* screen = root->AddComponent<LoadingScreen>();
        SceneObject* panel = s.CreateObject("loadingScreen", root);
        panel->SetActive(false);
        screen->loadingScreen = panel;
        screen->loadingBar = s.CreateObject("loadingBar", panel)->AddComponent<Image>();
        screen->progressText = s.CreateObject("progressText", panel)->AddComponent<Text>();
    }

    void Frames(int n) { testsupport::FrameDriver(e).Step(n); }
    std::vector<std::string> Loaded() const {
        std::vector<std::string> out;
        for (auto* s : e.loadedScenes())
            out.push_back(s->name());
        return out;
    }
};

TEST_F(LoadingFixture, FirstSceneOpensTheMenuAfterTwoSeconds) {
    e.LoadScene(0);
    Frames(1); // the first scene is built at the end of this frame
    ASSERT_EQ(Loaded(), std::vector<std::string>{"InitialLoading"});
    Frames(119); // 1.983 s after its first frame
    EXPECT_EQ(Loaded(), std::vector<std::string>{"InitialLoading"});
    // 121 frames make 2.017 s: the two seconds are over and there is a frame to spare for the
    // menu's load.
    Frames(2);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"MainMenu"});
    // The loading object survived the menu's single load.
    EXPECT_NE(e.FindFirstObjectOfType<LoadingScreen>(), nullptr);
}

TEST_F(LoadingFixture, ShowsAHundredAndOneStepsBeforeAnySceneActivates) {
    e.LoadScene(0);
    Frames(1);
    // Goes to the menu by index without waiting out the two seconds. The clear below then drops
    // this activation, so the loop checks only what LoadGame sets off.
    e.LoadScene(1);
    Frames(1);
    activations.clear();
    auto* screen = e.FindFirstObjectOfType<LoadingScreen>();
    ASSERT_NE(screen, nullptr);
    screen->LoadGame("Environment2");
    EXPECT_TRUE(screen->loadingScreen->activeSelf());

    // Scenes load in a few frames, far sooner than the display: nothing may activate before 100%.
    while (texts.size() < 101) {
        ASSERT_TRUE(activations.empty()) << "activated at " << texts.back();
        Frames(1);
    }
    // Counting from 0% to 100% by ones gives 101 texts, which puts 50% at index 50.
    ASSERT_EQ(texts.size(), 101u);
    EXPECT_EQ(texts.front(), "0%");
    EXPECT_EQ(texts[50], "50%");
    EXPECT_EQ(texts.back(), "100%");
    // Even with 100% on show the bar stays just short of full, between 0.99 and 1.
    EXPECT_LT(screen->loadingBar->fillAmount(), 1.0f);
    EXPECT_GT(screen->loadingBar->fillAmount(), 0.99f);

    Frames(5);
    EXPECT_EQ(activations, (std::vector<std::string>{"GamePlay", "Environment2"}));
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"GamePlay", "Environment2"}));
    EXPECT_EQ(e.Find("MainMenuMarker"), nullptr);
    // The panel hides 0.1 s after activation was first permitted.
    Frames(6);
    EXPECT_FALSE(screen->loadingScreen->activeSelf());
}

TEST_F(LoadingFixture, SecondLoadWalksPastFinishedOperations) {
    e.LoadScene(0);
    Frames(1);
    auto* screen = e.FindFirstObjectOfType<LoadingScreen>();
    screen->LoadGame("Environment1");
    Frames(130);
    ASSERT_EQ(Loaded(), (std::vector<std::string>{"GamePlay", "Environment1"}));
    // Forgets the first load, so that the counts below are the second's alone.
    activations.clear();
    texts.clear();

    screen->LoadGame("Environment3");
    Frames(130);
    EXPECT_EQ(texts.size(), 101u);
    EXPECT_EQ(activations, (std::vector<std::string>{"GamePlay", "Environment3"}));
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"GamePlay", "Environment3"}));
    // The list keeps the first load's two finished operations and gains two more, so the second
    // load has to get past entries that are already done.
    EXPECT_EQ(screen->operations().size(), 4u);
    for (auto& op : screen->operations())
        EXPECT_TRUE(op->isDone);
}

TEST_F(LoadingFixture, ALaterLoadingInstanceDestroysItsOwnObject) {
    e.LoadScene(0);
    Frames(1);
    LoadingInstance* first = LoadingInstance::GetInstance();
    ASSERT_NE(first, nullptr);
    // Loading the first scene again brings a second loading object with it.
    e.LoadScene(0);
    // One frame to build the scene and one for the duplicate to remove itself.
    Frames(2);
    EXPECT_EQ(LoadingInstance::GetInstance(), first);
    EXPECT_EQ(e.FindObjectsOfType<LoadingScreen>().size(), 1u);
}

} // namespace
