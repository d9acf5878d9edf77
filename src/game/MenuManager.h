#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Material;
class SceneObject;
class Button;
class Slider;
class Text;
} // namespace engine

namespace rumbo {

class LoadingScreen;

// The main menu: shows the coins owned, gives the menu a random sky, shows a banner a second
// after it opens, and sends the player into a level, on the play button or, when the player comes
// back from a level, at once. Owns the two process-wide values through which a level and the menu
// talk: `menuLoad` (start a level as soon as the menu opens) and `sceneName` (the environment of
// the level being loaded or played).
class MenuManager : public engine::Component {
    RUMBO_COMPONENT(MenuManager, engine::Component)
public:
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Button> playButton;
    // Starts a gauntlet in an environment drawn at the press; none in a menu without the mode.
    engine::Ref<engine::Button> gauntletButton;
    std::shared_ptr<const engine::AudioClip> buttonClipSound;
    std::vector<std::string> loadEnvironment{"Environment1", "Environment2", "Environment3"};
    std::vector<std::shared_ptr<engine::Material>> skyboxes;
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::AudioSource> mainMenuBg;

    // Settings panel. The sensitivity scales how fast a drag turns the camera; the volumes scale
    // the music and every other sound. Each is kept in the store in hundredths.
    engine::Ref<engine::SceneObject> settingsPanel;
    engine::Ref<engine::Slider> cameraSensitivitySlider;
    engine::Ref<engine::Slider> musicVolumeSlider;
    engine::Ref<engine::Slider> soundVolumeSlider;

    static inline bool menuLoad = false;
    static inline std::string sceneName;

    void Start() override;

    void PanelTrue(engine::SceneObject* panel);
    void PanelFalse(engine::SceneObject* panel);
    void PlayButtonClickSound(std::shared_ptr<const engine::AudioClip> clip);
    // Sends the analytics design event `name` (the calling control passes its own name).
    void ButtonClick(std::string name);
    void OpenSettings();
    void SaveCameraSenstivity();
    void SaveVolumes();

    // Store keys and ranges of the settings.
    static constexpr const char* kCameraSensitivityKey = "CameraSensitivity";
    static constexpr const char* kMusicVolumeKey = "MusicVolume";
    static constexpr const char* kSoundVolumeKey = "SoundVolume";
    // Stored values are hundredths, between 0 and 2; an absent key means the default (1.0 for
    // the three above).
    static float StoredSetting(const char* key, float defaultValue);
    static void StoreSetting(const char* key, float value); // a value that is not a number is ignored
    static float CameraSensitivity();
    static float MusicVolume();
    static float SoundVolume();
    // Hands the stored volumes to the audio system.
    static void ApplyVolumes();

    RUMBO_MESSAGES(RUMBO_MESSAGE(MenuManager, ButtonClick), RUMBO_MESSAGE(MenuManager, OpenSettings),
                   RUMBO_MESSAGE(MenuManager, SaveCameraSenstivity), RUMBO_MESSAGE(MenuManager, SaveVolumes))

private:
    engine::Routine ShowBannerAfter(float seconds);
    engine::Ref<LoadingScreen> loadingScreen;
};

} // namespace rumbo
