#include "hud/SettingsPanel.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/MenuManager.h"
#include "hud/PlayOptionRows.h"
#include "hud/UiKit.h"

#include <algorithm>
#include <cmath>

namespace rumbo::hud {

using engine::GamepadButton;
using engine::Key;

const std::vector<SettingsRow>& SettingsRows() {
    static const std::vector<SettingsRow> rows = {
        {"cameraSensitivitySlider", "Camera", MenuManager::kCameraSensitivityKey, 0.25f, 2, 1, {}},
        {"musicVolumeSlider", "Music", MenuManager::kMusicVolumeKey, 0, 1, 1, {}},
        {"soundVolumeSlider", "Sound", MenuManager::kSoundVolumeKey, 0, 1, 1, {}},
    };
    return rows;
}

namespace {

// Reference units (the canvas's 1280x720 layout). The card grows with the rows; six fit the
// shortest canvas (21:9, 623 units high) under its banner.
constexpr float kCardWidth = 660;
constexpr float kTitleHeight = 92;
constexpr float kRowHeight = 54;
constexpr float kFooterHeight = 98;
// The rows of PlayOptionRows (difficulty, camera shake, hand) under the sliders: buttons that
// step through their choices.
constexpr size_t kOptionRows = 3;
// The sound slider's tick while it moves, at most this often (real seconds).
constexpr double kTickInterval = 0.12;

bool Pressed(const engine::InputDevices& d, Key k, GamepadButton b) {
    return d.GetKeyDown(k) || d.GetGamepadButtonDown(b);
}

} // namespace

void SettingsPanel::Open() {
    const auto& defs = SettingsRows();
    loading_ = true;
    for (size_t i = 0; i < rows.size() && i < defs.size(); ++i) {
        if (engine::Slider* s = rows[i].slider.get())
            s->SetValue(MenuManager::StoredSetting(defs[i].storeKey.c_str(), defs[i].defaultValue));
        ShowValue(i);
    }
    loading_ = false;
    Select(0);
    sceneObject()->SetActive(true);
}

void SettingsPanel::Close() {
    if (!isOpen()) return;
    const auto& defs = SettingsRows();
    for (size_t i = 0; i < rows.size() && i < defs.size(); ++i)
        if (engine::Slider* s = rows[i].slider.get())
            MenuManager::StoreSetting(defs[i].storeKey.c_str(), s->value());
    MenuManager::ApplyVolumes();
    sceneObject()->SetActive(false);
    if (onClosed) onClosed();
}

bool SettingsPanel::isOpen() const {
    return sceneObject()->activeInHierarchy();
}

void SettingsPanel::ShowValue(size_t i) {
    const auto& defs = SettingsRows();
    engine::Slider* s = rows[i].slider.get();
    engine::Text* t = rows[i].value.get();
    if (!s || !t || i >= defs.size()) return;
    const SettingsRow& def = defs[i];
    if (!def.choices.empty()) {
        size_t step =
            static_cast<size_t>(std::clamp<long>(std::lround(s->value()), 0, long(def.choices.size()) - 1));
        t->SetText(def.choices[step]);
    } else {
        t->SetText(std::to_string(std::lround(s->value() * 100)) + "%");
    }
}

void SettingsPanel::OnValueChanged(size_t i) {
    ShowValue(i);
    if (loading_) return;
    const auto& defs = SettingsRows();
    // Heard as they move: the music at once, the sound through a tick at the new level.
    float music = MenuManager::MusicVolume(), sound = MenuManager::SoundVolume();
    for (size_t r = 0; r < rows.size() && r < defs.size(); ++r) {
        engine::Slider* s = rows[r].slider.get();
        if (!s) continue;
        if (defs[r].storeKey == MenuManager::kMusicVolumeKey) music = s->value();
        if (defs[r].storeKey == MenuManager::kSoundVolumeKey) sound = s->value();
    }
    engine::Engine& e = engine::Engine::Current();
    e.GetService<engine::AudioSystem>().SetBusVolumes(music, sound);
    if (defs[i].storeKey == MenuManager::kSoundVolumeKey && preview && tick &&
        e.time.unscaledTime - lastTick_ >= kTickInterval) {
        lastTick_ = e.time.unscaledTime;
        preview->PlayOneShot(tick, 1);
    }
}

void SettingsPanel::Select(int row) {
    const int count = static_cast<int>(rows.size() + optionButtons.size());
    if (count == 0) return;
    selected_ = std::clamp(row, 0, count - 1);
    auto show = [&](engine::Image* h, size_t i) {
        if (h) h->SetAlpha(static_cast<int>(i) == selected_ ? 0.10f : 0);
    };
    for (size_t i = 0; i < rows.size(); ++i)
        show(rows[i].highlight.get(), i);
    for (size_t k = 0; k < optionHighlights.size(); ++k)
        show(optionHighlights[k].get(), rows.size() + k);
}

void SettingsPanel::Update() {
    // Keys and pad without a pointer; the modal panel keeps them from the screen behind.
    const auto& d = engine::Engine::Current().GetService<engine::InputDevices>();
    if (Pressed(d, Key::UpArrow, GamepadButton::DpadUp)) Select(selected_ - 1);
    if (Pressed(d, Key::DownArrow, GamepadButton::DpadDown)) Select(selected_ + 1);
    const int step = Pressed(d, Key::RightArrow, GamepadButton::DpadRight) ? 1
                     : Pressed(d, Key::LeftArrow, GamepadButton::DpadLeft) ? -1
                                                                           : 0;
    const size_t at = static_cast<size_t>(std::max(selected_, 0));
    if (at >= rows.size()) {
        // A choice row steps on with left, right or Enter / pad A.
        const size_t k = at - rows.size();
        const bool press = step != 0 || Pressed(d, Key::Enter, GamepadButton::South);
        if (press && k < optionButtons.size() && optionButtons[k]) optionButtons[k]->onClick.Invoke();
        return;
    }
    engine::Slider* s = rows[at].slider.get();
    if (!step || !s) return;
    const SettingsRow& def = SettingsRows()[at];
    const float by = def.choices.empty() ? (s->maxValue() - s->minValue()) / 20 : 1;
    s->SetValue(s->value() + by * static_cast<float>(step));
}

SettingsPanel* BuildSettingsPanel(engine::SceneObject* canvasRoot,
                                  std::shared_ptr<const engine::AudioClip> tick) {
    const auto& defs = SettingsRows();
    const float height =
        kTitleHeight + kRowHeight * static_cast<float>(defs.size() + kOptionRows) + kFooterHeight;
    auto [root, card] = MakeModalCard(canvasRoot, "settingsPanel", "SETTINGS", {kCardWidth, height});
    auto* panel = root->AddComponent<SettingsPanel>();
    for (size_t i = 0; i < defs.size(); ++i) {
        const SettingsRow& def = defs[i];
        const float y = -kTitleHeight - kRowHeight * (static_cast<float>(i) + 0.5f);
        SettingsPanel::Row row;
        row.highlight = MakeImage(card, def.object + "Row", {1, 1, 1, 0},
                                  {{0.5f, 1}, {kCardWidth - 24, kRowHeight - 6}, {0, y}});
        row.highlight->shape = engine::ImageShape::RoundedRectangle;
        row.highlight->cornerRadius = 12;
        row.highlight->raycastTarget = false;
        engine::Text* label =
            MakeLabel(card, def.object + "Label", def.label, {{0, 1}, {180, 50}, {130, y}}, 30);
        label->alignment = engine::TextAnchor::MiddleLeft;
        const bool steps = !def.choices.empty();
        const float maxValue = steps ? static_cast<float>(def.choices.size() - 1) : def.maxValue;
        row.slider = MakeSlider(card, def.object, {{0, 1}, {300, 24}, {390, y}}, steps ? 0 : def.minValue,
                                maxValue, def.defaultValue);
        row.slider->wholeNumbers = steps;
        row.value =
            MakeLabel(card, def.object + "Value", "", {{0, 1}, {100, 50}, {592, y}}, 26, Palette::text, true);
        row.value->alignment = engine::TextAnchor::MiddleRight;
        panel->rows.push_back(row);
    }
    auto rowPlace = [&](size_t i, engine::Vector2 size) {
        return Place{{0.5f, 1}, size, {0, -kTitleHeight - kRowHeight * (static_cast<float>(i) + 0.5f)}};
    };
    const engine::Vector2 optionSize{460, kRowHeight - 8};
    for (size_t k = 0; k < kOptionRows; ++k) {
        engine::Image* h = MakeImage(card, "optionRow" + std::to_string(k), {1, 1, 1, 0},
                                     rowPlace(defs.size() + k, {kCardWidth - 24, kRowHeight - 4}));
        h->shape = engine::ImageShape::RoundedRectangle;
        h->cornerRadius = 12;
        h->raycastTarget = false;
        panel->optionHighlights.emplace_back(h);
    }
    BuildPlayOptionRows(card, rowPlace(defs.size(), optionSize), rowPlace(defs.size() + 1, optionSize),
                        rowPlace(defs.size() + 2, optionSize));
    for (const char* name : {"difficultyButton", "cameraShakeButton", "handButton"})
        for (engine::SceneObject* c : card->children())
            if (c->name == name) panel->optionButtons.emplace_back(c->GetComponent<engine::Button>());
    for (size_t i = 0; i < panel->rows.size(); ++i) {
        engine::Ref<SettingsPanel> self(panel);
        panel->rows[i].slider->onValueChanged.AddListener([self, i](float) {
            if (self) self->OnValueChanged(i);
        });
    }
    panel->doneButton = MakeButton(card, "closeSettingsButton", "DONE", {{0.5f, 0}, {240, 72}, {0, 56}},
                                   Palette::secondary, Key::Escape, GamepadButton::East, 32);
    engine::Ref<SettingsPanel> self(panel);
    panel->doneButton->onClick.AddListener([self] {
        if (self) self->Close();
    });
    panel->preview = root->AddComponent<engine::AudioSource>();
    panel->preview->playOnAwake = false;
    panel->tick = std::move(tick);
    root->SetActive(false);
    return panel;
}

} // namespace rumbo::hud
