/*
 * Opens the main menu and checks what it shows, what it stores and which scenes it starts loading.
 * The fixture keeps a LoadingScreen on an object that survives scene changes and builds a fresh
 * MenuManager each time the menu scene loads. Two statics carry over between visits: menuLoad
 * tells the menu to start loading at once, and sceneName holds the environment to load. Tests set
 * up the state they need first, then call OpenMenu and step frames.
 */
#include "game/MenuManager.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameMode.h"
#include "game/LoadingScreen.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

using namespace engine;
using rumbo::LoadingScreen;
using rumbo::MenuManager;

namespace {

struct MenuFixture : ::testing::Test {
    Engine e;
    MenuManager* menu = nullptr;
    LoadingScreen* screen = nullptr;

    MenuFixture() {
        // Both statics outlive a test, so they are cleared before and after each one; otherwise a
        // leftover menuLoad would make the next menu start loading by itself.
        MenuManager::menuLoad = false;
        MenuManager::sceneName.clear();
        auto marker = [](Scene& s) { s.CreateObject(s.name() + "Marker"); };
        e.SetBuildList({{"InitialLoading", marker},
                        {"MainMenu", [this](Scene& s) { BuildMenu(s); }},
                        {"GamePlay", marker},
                        {"Environment1", marker},
                        {"Environment2", marker},
                        {"Environment3", marker}});
        SceneObject* keeper = e.CreateObject("LoadingInstance");
        // Without this the LoadingScreen would be destroyed when a scene load replaces what was
        // there, and screen would point to nothing valid.
        e.DontDestroyOnLoad(keeper);
        screen = keeper->AddComponent<LoadingScreen>();
        SceneObject* panel = e.CreateObject("loadingScreen", keeper);
        panel->SetActive(false);
        screen->loadingScreen = panel;
        screen->loadingBar = e.CreateObject("loadingBar", panel)->AddComponent<Image>();
        screen->progressText = e.CreateObject("progressText", panel)->AddComponent<Text>();
    }
    ~MenuFixture() override {
        MenuManager::menuLoad = false;
        MenuManager::sceneName.clear();
    }

    void BuildMenu(Scene& s) {
        SceneObject* o = s.CreateObject("MenuManager");
        menu = o->AddComponent<MenuManager>();
        menu->audioSource = o->AddComponent<AudioSource>();
        menu->audioSource->playOnAwake = false;
        // 441 samples at 44100 Hz last 10 ms, less than one 1/60 s frame, so a test has to ask
        // whether the click is playing before it runs more frames.
        menu->buttonClipSound = AudioClip::FromFloat("click", std::vector<float>(441, 0.1f), 44100);
        menu->playButton = s.CreateObject("playButton")->AddComponent<Button>();
        menu->gauntletButton = s.CreateObject("gauntletButton")->AddComponent<Button>();
        menu->coinsText = s.CreateObject("coinsText")->AddComponent<Text>();
        SceneObject* bg = s.CreateObject("mainMenuBg");
        menu->mainMenuBg = bg->AddComponent<AudioSource>();
        menu->mainMenuBg->clip = AudioClip::FromFloat("bg", std::vector<float>(44100 * 4, 0.1f), 44100);
        menu->mainMenuBg->loop = true;
        for (int i = 0; i < 3; ++i)
            menu->skyboxes.push_back(
                RenderSettings::GradientSky("sky" + std::to_string(i), {0, 0, 1}, {1, 1, 1}, {0, 0, 0}));
        menu->cameraSensitivitySlider = s.CreateObject("cameraSensitivitySlider")->AddComponent<Slider>();
        menu->cameraSensitivitySlider->SetMaxValue(2);
        menu->settingsPanel = s.CreateObject("settingsPanel");
        menu->settingsPanel->SetActive(false);
        menu->musicVolumeSlider =
            s.CreateObject("musicVolumeSlider", menu->settingsPanel.get())->AddComponent<Slider>();
        menu->soundVolumeSlider =
            s.CreateObject("soundVolumeSlider", menu->settingsPanel.get())->AddComponent<Slider>();
    }

    void Frames(int n) { testsupport::FrameDriver(e).Step(n); }
    void OpenMenu() {
        e.LoadScene(1);
        // One frame builds the scene at its end and the next is the menu's first. The ASSERT below
        // returns only from OpenMenu, so the calling test carries on even when it fails.
        Frames(2);
        ASSERT_NE(menu, nullptr);
    }
};

TEST_F(MenuFixture, FirstVisitShowsCoinsAndWaitsForThePlayButton) {
    // Time starts stopped, as a paused level would leave it, to show that opening the menu sets it
    // going again.
    e.SetTimeScale(0);
    OpenMenu();
    EXPECT_EQ(e.time.timeScale, 1.0f);
    EXPECT_EQ(menu->coinsText->text(), "0 $");
    EXPECT_TRUE(menu->mainMenuBg->isPlaying());
    EXPECT_TRUE(screen->operations().empty());
    // The sky is one of the three.
    auto sky = RenderSettings::Active().skybox;
    EXPECT_TRUE(sky == menu->skyboxes[0] || sky == menu->skyboxes[1] || sky == menu->skyboxes[2]);
    // The environment is drawn as the menu opens, and the play button must load that one.
    std::string chosen = MenuManager::sceneName;
    EXPECT_TRUE(chosen == "Environment1" || chosen == "Environment2" || chosen == "Environment3");

    menu->playButton->onClick.Invoke();
    Frames(130);
    ASSERT_EQ(e.loadedScenes().size(), 2u);
    EXPECT_EQ(e.loadedScenes()[0]->name(), "GamePlay");
    EXPECT_EQ(e.loadedScenes()[1]->name(), chosen);
}

TEST_F(MenuFixture, GauntletDrawsItsEnvironmentAtThePressAndPlayGoesBackToLevels) {
    OpenMenu();
    menu->gauntletButton->onClick.Invoke();
    EXPECT_TRUE(rumbo::GameMode::Gauntlet());
    // Read after the press, which draws an environment of its own; the name set when the menu
    // opened may differ.
    const std::string gauntletChoice = MenuManager::sceneName;
    Frames(130);
    ASSERT_EQ(e.loadedScenes().size(), 2u);
    EXPECT_EQ(e.loadedScenes()[0]->name(), "GamePlay");
    EXPECT_EQ(e.loadedScenes()[1]->name(), gauntletChoice);

    // Back from the gauntlet (AGAIN, RESTART): the menu starts another one at once.
    MenuManager::menuLoad = true;
    // Cleared so that OpenMenu's null check proves a new menu was built, instead of passing on the
    // old pointer.
    menu = nullptr;
    OpenMenu();
    EXPECT_TRUE(rumbo::GameMode::Gauntlet());
    Frames(130);
    ASSERT_EQ(e.loadedScenes().size(), 2u);
    EXPECT_EQ(e.loadedScenes()[0]->name(), "GamePlay");

    // Through the menu to PLAY: a level again.
    menu = nullptr;
    // The visit before used up menuLoad, so this menu waits for a button.
    OpenMenu();
    menu->playButton->onClick.Invoke();
    EXPECT_FALSE(rumbo::GameMode::Gauntlet());
}

TEST_F(MenuFixture, CoinsAfterAWinAreTheStoredTotal) {
    e.store().SetInt("Currency", 140);
    OpenMenu();
    EXPECT_EQ(menu->coinsText->text(), "140 $");
}

TEST_F(MenuFixture, ReturnFromALevelLoadsTheNextAtOnce) {
    MenuManager::menuLoad = true;
    OpenMenu();
    EXPECT_FALSE(MenuManager::menuLoad);
    EXPECT_FALSE(menu->mainMenuBg->isPlaying());
    // One operation for GamePlay and one for the environment, with no button pressed.
    ASSERT_EQ(screen->operations().size(), 2u);
    // The click sound plays through LoadGame.
    EXPECT_TRUE(menu->audioSource->isPlaying());
    std::string env = MenuManager::sceneName;
    Frames(130);
    ASSERT_EQ(e.loadedScenes().size(), 2u);
    EXPECT_EQ(e.loadedScenes()[1]->name(), env);
}

TEST_F(MenuFixture, CameraSensitivityIsStoredAndReadBack) {
    OpenMenu();
    EXPECT_FLOAT_EQ(MenuManager::CameraSensitivity(), 1.0f); // nothing stored yet
    menu->cameraSensitivitySlider->SetValue(1.5f);
    menu->SaveCameraSenstivity();
    // The store holds whole hundredths, so 1.5 becomes 150. By the same rule the 100000 below
    // would read as 1000, which is cut to 2.
    EXPECT_EQ(e.store().GetInt(MenuManager::kCameraSensitivityKey), 150);
    EXPECT_FLOAT_EQ(MenuManager::CameraSensitivity(), 1.5f);
    // A stored value out of range is clamped rather than spinning the camera.
    e.store().SetInt(MenuManager::kCameraSensitivityKey, 100000);
    EXPECT_FLOAT_EQ(MenuManager::CameraSensitivity(), 2.0f);
}

} // namespace
