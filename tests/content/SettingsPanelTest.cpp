// The settings panel of the real menu, worked by keys as a desktop or pad player does: what is
// stored when, what is heard, and where the focus is.
#include "FightLevel.h"

#include "engine/audio/AudioSource.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/PlayOptions.h"
#include "hud/SettingsPanel.h"

#include <gtest/gtest.h>

#include <string>

namespace rumbo::contenttest {
namespace {

struct Menu {
    FightLevel::Switches switches;
    engine::LogCapture log;
    engine::Engine e;
    hud::SettingsPanel* panel = nullptr;

    explicit Menu(int storedSoundHundredths = 100) {
        e.store().SetInt(MenuManager::kSoundVolumeKey, storedSoundHundredths);
        EXPECT_EQ(content::Start(e, {"MainMenu", ""}), "");
        Run(0.5);
        if (auto* menu = e.FindFirstObjectOfType<MenuManager>())
            panel = menu->settingsPanel->GetComponent<hud::SettingsPanel>();
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i)
            e.Step(kFrame);
    }
    void Key(const std::string& key, double then = 0.1) {
        e.GetService<engine::ScriptedInput>().Push(R"({"do":"key","key":")" + key + R"("})");
        Run(then);
    }
    void Open() {
        e.GetService<engine::ScriptedInput>().Push(R"({"do":"click","target":"settingsButton"})");
        Run(0.2);
        ASSERT_TRUE(panel && panel->isOpen());
    }
    float Stored(const char* key) { return MenuManager::StoredSetting(key, -1); }
};

// The menu shows the stored volumes on its closed panel: no tick, and no warning about one.
TEST(SettingsPanel, TheSoundTickPlaysOnlyOnAPlayersMove) {
    Menu m(/*storedSoundHundredths=*/40);
    EXPECT_FALSE(m.log.Contains("Cannot play a one-shot")) << "a tick on the menu's load";
    m.Open();
    EXPECT_FALSE(m.log.Contains("Cannot play a one-shot"));
    m.Key("downArrow");
    m.Key("downArrow"); // the sound row
    m.Key("rightArrow", 2 * kFrame);
    EXPECT_FALSE(m.log.Contains("Cannot play a one-shot"));
    EXPECT_TRUE(m.panel->preview->isPlaying()) << "the tick at the new level";
}

// A window closed with the panel open must not lose the moves made: each is stored as it settles.
TEST(SettingsPanel, ASliderIsStoredOnceItSettlesWithThePanelStillOpen) {
    Menu m;
    m.Open();
    m.Key("downArrow"); // music
    m.Key("leftArrow");
    m.Key("leftArrow");
    EXPECT_NE(m.Stored(MenuManager::kMusicVolumeKey), 0.9f) << "not while it is still moving";
    m.Run(0.5);
    EXPECT_TRUE(m.panel->isOpen());
    EXPECT_NEAR(m.Stored(MenuManager::kMusicVolumeKey), 0.9f, 1e-4);
}

TEST(SettingsPanel, TheArrowsReachDoneAndTheFocusShowsAsARing) {
    Menu m;
    m.Open();
    auto ring = [&](const std::string& highlight) {
        engine::SceneObject* edge = m.e.Find(highlight + "Ring0");
        return edge ? edge->GetComponent<engine::Image>()->color.a : -1.0f;
    };
    EXPECT_EQ(ring("cameraSensitivitySliderRow"), 1);
    EXPECT_EQ(ring("musicVolumeSliderRow"), 0);
    const bool leftHanded = PlayOptions::LeftHanded();
    for (int i = 0; i < 10; ++i)
        m.Key("downArrow");
    EXPECT_EQ(ring("closeSettingsFocus"), 1);
    EXPECT_EQ(ring("optionRow2"), 0);
    m.Key("enter");
    EXPECT_FALSE(m.panel->isOpen());
    EXPECT_EQ(PlayOptions::LeftHanded(), leftHanded) << "Enter on DONE changed the last row instead";
}

} // namespace
} // namespace rumbo::contenttest
