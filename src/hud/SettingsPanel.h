#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class Image;
class SceneObject;
class Slider;
class Text;
} // namespace engine

namespace rumbo::hud {

class SettingsPanel;
// Builds the panel, hidden, over the whole of `canvasRoot`; `tick` is what the sound slider plays
// as it moves (the scenes' sound set lives with the content that builds them).
SettingsPanel* BuildSettingsPanel(engine::SceneObject* canvasRoot,
                                  std::shared_ptr<const engine::AudioClip> tick);

// One slider row of the settings panel: a label and a slider over a value kept in the store in
// hundredths (MenuManager::StoredSetting). A row with `choices` is a switch between named steps
// (0, 1, 2...); the others show a percentage of their range. The slider rows are listed in
// SettingsRows(); the play options (difficulty, shake, hand) follow them as PlayOptionRows.
struct SettingsRow {
    std::string object; // the slider's object name
    std::string label;
    std::string storeKey;
    float minValue = 0, maxValue = 1, defaultValue = 1;
    std::vector<std::string> choices;
};

// The rows, top to bottom (SettingsPanel.cpp).
const std::vector<SettingsRow>& SettingsRows();

// The settings panel, on the menu and behind the pause panel's SETTINGS button: a modal panel
// over the whole screen with one row per setting and a DONE button (Escape / gamepad B). The
// volumes are heard while a player moves their sliders; a slider is stored once it has settled
// (and when the panel closes), the choice rows as they change. Without a pointer: up and down pick
// a row or DONE (a ring shows which), left and right move its value (or step a choice, as Enter
// does; Enter on DONE closes).
class SettingsPanel : public engine::Component {
    RUMBO_COMPONENT(SettingsPanel, engine::Component)
public:
    struct Row {
        engine::Ref<engine::Slider> slider;
        engine::Ref<engine::Text> value;
        engine::Ref<engine::Image> highlight;
    };
    std::vector<Row> rows; // as SettingsRows()
    // Under them, the choice rows of PlayOptionRows (difficulty, camera shake, hand), which store
    // a choice as it is made.
    std::vector<engine::Ref<engine::Button>> optionButtons;
    std::vector<engine::Ref<engine::Image>> optionHighlights;
    engine::Ref<engine::Button> doneButton;
    engine::Ref<engine::Image> doneHighlight; // the ring around DONE
    engine::Ref<engine::AudioSource> preview; // the tick of the sound slider
    std::shared_ptr<const engine::AudioClip> tick;
    // After the values are stored (the fight hands the new camera speed to the player).
    std::function<void()> onClosed;

    // Shows the panel with the stored values.
    void Open();
    // Stores every value, hears them, and hides the panel.
    void Close();
    bool isOpen() const;

    void Update() override;

private:
    friend SettingsPanel* BuildSettingsPanel(engine::SceneObject* canvasRoot,
                                             std::shared_ptr<const engine::AudioClip> tick);
    void OnValueChanged(size_t row);
    void Select(int row);
    void ShowValue(size_t row);
    void StoreSliders();

    int selected_ = 0;
    bool loading_ = false;
    double lastTick_ = -1;
    // A slider moved and not stored yet, and when it last moved (real seconds).
    bool unstored_ = false;
    double lastMove_ = 0;
};

} // namespace rumbo::hud
