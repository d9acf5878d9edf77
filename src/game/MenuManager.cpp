#include "game/MenuManager.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/GameMode.h"
#include "game/LoadingScreen.h"
#include "monetisation/Instance.h"
#include "monetisation/MX_Manager.h"
#include "monetisation/myAdManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace rumbo {
float MenuManager::StoredSetting(const char* key, float defaultValue) {
    auto& store = engine::Engine::Current().store();
    if (!store.HasKey(key)) return defaultValue;
    // Clamped on reading as well as on writing, so a stored 350 still comes out as 2.0.
    return std::clamp(store.GetInt(key) / 100.0f, 0.0f, 2.0f);
}

void MenuManager::StoreSetting(const char* key, float v) {
    // A NaN would pass through the clamp and has no meaningful integer value, so a non-finite
    // input leaves the stored setting as it was.
    if (!std::isfinite(v)) return;
    // Rounded to the nearest hundredth: 1.256 is stored as 126 and reads back as 1.26.
    engine::Engine::Current().store().SetInt(key,
                                             static_cast<int>(std::lround(std::clamp(v, 0.0f, 2.0f) * 100)));
}

float MenuManager::CameraSensitivity() {
    return StoredSetting(kCameraSensitivityKey, 1);
}
float MenuManager::MusicVolume() {
    return StoredSetting(kMusicVolumeKey, 1);
}
float MenuManager::SoundVolume() {
    return StoredSetting(kSoundVolumeKey, 1);
}

void MenuManager::ApplyVolumes() {
    engine::Engine::Current().GetService<engine::AudioSystem>().SetBusVolumes(MusicVolume(), SoundVolume());
}

void MenuManager::Start() {
    engine::Engine& e = engine::Engine::Current();
    // 1. A level may have left the game paused.
    e.SetTimeScale(1);

    // 2. The play button loads an environment drawn once, now.
    loadingScreen = e.FindFirstObjectOfType<LoadingScreen>();
    // The loading screen is one of the first scene's run-long objects, there whichever scene a
    // run starts at.
    assert(loadingScreen);
    assert(audioSource && playButton && coinsText && mainMenuBg);
    assert(settingsPanel && cameraSensitivitySlider && musicVolumeSlider && soundVolumeSlider);
    int index = e.random.Range(0, 3);
    std::string chosen = loadEnvironment[index];
    engine::Ref<LoadingScreen> screen = loadingScreen;
    playButton->onClick.AddListener([screen, chosen] {
        GameMode::Choose(GameMode::Kind::Level);
        screen->LoadGame(chosen);
    });
    sceneName = chosen;
    if (gauntletButton) {
        // Drawn at the press, not now: a visit of the menu that plays a level draws what it always did.
        gauntletButton->onClick.AddListener([screen, environments = loadEnvironment] {
            GameMode::Choose(GameMode::Kind::Gauntlet);
            sceneName = environments[engine::Engine::Current().random.Range(
                0, static_cast<int>(environments.size()))];
            screen->LoadGame(sceneName);
        });
    }

    // 3. Back from a level: the next one starts at once, with an environment drawn anew.
    if (menuLoad) {
        menuLoad = false;
        std::string next = loadEnvironment[e.random.Range(0, 3)];
        sceneName = next;
        mainMenuBg->Stop();
        loadingScreen->LoadGame(next);
    }

    // 4. A random sky.
    int sky = e.random.Range(0, 3);
    if (sky < static_cast<int>(skyboxes.size())) engine::RenderSettings::Active().skybox = skyboxes[sky];

    // 5. Coins owned.
    coinsText->SetText(
        std::to_string(e.store().GetInRange(GameManager::kCurrencyKey, 0, GameManager::kMaxCount)) + " $");

    // Settings shown as stored, and heard.
    ApplyVolumes();
    cameraSensitivitySlider->SetValue(CameraSensitivity());
    musicVolumeSlider->SetValue(MusicVolume());
    soundVolumeSlider->SetValue(SoundVolume());

    // 6. The banner a second later; the timer ends with the menu.
    StartRoutine(ShowBannerAfter(1));
}

engine::Routine MenuManager::ShowBannerAfter(float seconds) {
    // The ad manager is looked up after the wait, so one that appears during that second is still
    // found.
    co_await engine::WaitForSeconds(seconds);
    if (Instance* inst = Instance::GetInstance(); inst && inst->my_AdManager)
        inst->my_AdManager->showBanner();
}

void MenuManager::PanelTrue(engine::SceneObject* panel) {
    assert(panel);
    panel->SetActive(true);
}

void MenuManager::PanelFalse(engine::SceneObject* panel) {
    assert(panel);
    panel->SetActive(false);
}

void MenuManager::PlayButtonClickSound(std::shared_ptr<const engine::AudioClip> clip) {
    audioSource->PlayOneShot(std::move(clip), 1);
}

void MenuManager::ButtonClick(std::string name) {
    if (Instance* inst = Instance::GetInstance(); inst && inst->mx_Manager)
        inst->mx_Manager->TriggerDesignEvent(name);
}

// Reading the store again drops slider moves that were never saved.
void MenuManager::OpenSettings() {
    settingsPanel->SetActive(true);
    cameraSensitivitySlider->SetValue(CameraSensitivity());
    musicVolumeSlider->SetValue(MusicVolume());
    soundVolumeSlider->SetValue(SoundVolume());
}

void MenuManager::SaveCameraSenstivity() {
    StoreSetting(kCameraSensitivityKey, cameraSensitivitySlider->value());
}

void MenuManager::SaveVolumes() {
    StoreSetting(kMusicVolumeKey, musicVolumeSlider->value());
    StoreSetting(kSoundVolumeKey, soundVolumeSlider->value());
    // Must follow both writes, because it takes the volumes from the store and not from the
    // sliders.
    ApplyVolumes();
}

} // namespace rumbo
