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
// A slider that has not moved for this long (real seconds) has settled and is stored: a drag is
// one write, not one a frame, and a window closed with the panel open loses at most this much.
constexpr double kSettleSeconds = 0.4;
// The focus ring: its width and how far it stands out of the row, in reference units.
constexpr float kRingWidth = 4;
constexpr float kRingMargin = 3;
constexpr float kFocusFill = 0.12f;

// A highlight of `size` under a row (or around a button): a faint fill, and a ring of four edges
// as its children, both shown only while the row has the keyboard's and pad's focus.
engine::Image* MakeFocusRing(engine::SceneObject* parent, const std::string& name, Place place) {
    engine::Image* h = MakeImage(parent, name, {1, 1, 1, 0}, place);
    h->shape = engine::ImageShape::RoundedRectangle;
    h->cornerRadius = 12;
    h->raycastTarget = false;
    const engine::Vector2 size = place.size;
    const float out = kRingMargin + kRingWidth / 2;
    const Place edges[] = {
        {{0.5f, 1}, {size.x + 2 * kRingMargin, kRingWidth}, {0, out - kRingWidth / 2}},
        {{0.5f, 0}, {size.x + 2 * kRingMargin, kRingWidth}, {0, -out + kRingWidth / 2}},
        {{0, 0.5f}, {kRingWidth, size.y + 2 * kRingMargin}, {-out + kRingWidth / 2, 0}},
        {{1, 0.5f}, {kRingWidth, size.y + 2 * kRingMargin}, {out - kRingWidth / 2, 0}},
    };
    for (int i = 0; i < 4; ++i) {
        engine::Image* edge =
            MakeImage(h->sceneObject(), name + "Ring" + std::to_string(i), Palette::gold, edges[i]);
        edge->SetAlpha(0);
        edge->raycastTarget = false;
    }
    return h;
}

void ShowFocus(engine::Image* h, bool on) {
    if (!h) return;
    h->SetAlpha(on ? kFocusFill : 0);
    for (engine::SceneObject* c : h->sceneObject()->children())
        if (auto* edge = c->GetComponent<engine::Image>()) edge->SetAlpha(on ? 1 : 0);
}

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
    StoreSliders();
    MenuManager::ApplyVolumes();
    sceneObject()->SetActive(false);
    if (onClosed) onClosed();
}

void SettingsPanel::StoreSliders() {
    const auto& defs = SettingsRows();
    for (size_t i = 0; i < rows.size() && i < defs.size(); ++i)
        if (engine::Slider* s = rows[i].slider.get())
            MenuManager::StoreSetting(defs[i].storeKey.c_str(), s->value());
    unstored_ = false;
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
    // Set from the store (the panel opening, the menu showing the values on a closed panel):
    // nothing to hear and nothing new to store.
    if (loading_ || !isOpen()) return;
    engine::Engine& e = engine::Engine::Current();
    unstored_ = true;
    lastMove_ = e.time.unscaledTime;
    const auto& defs = SettingsRows();
    // Heard as they move: the music at once, the sound through a tick at the new level.
    float music = MenuManager::MusicVolume(), sound = MenuManager::SoundVolume();
    for (size_t r = 0; r < rows.size() && r < defs.size(); ++r) {
        engine::Slider* s = rows[r].slider.get();
        if (!s) continue;
        if (defs[r].storeKey == MenuManager::kMusicVolumeKey) music = s->value();
        if (defs[r].storeKey == MenuManager::kSoundVolumeKey) sound = s->value();
    }
    e.GetService<engine::AudioSystem>().SetBusVolumes(music, sound);
    if (defs[i].storeKey == MenuManager::kSoundVolumeKey && preview && tick &&
        e.time.unscaledTime - lastTick_ >= kTickInterval) {
        lastTick_ = e.time.unscaledTime;
        preview->PlayOneShot(tick, 1);
    }
}

void SettingsPanel::Select(int row) {
    // The sliders, the choice rows, then DONE.
    const int count = static_cast<int>(rows.size() + optionButtons.size()) + (doneButton ? 1 : 0);
    if (count == 0) return;
    selected_ = std::clamp(row, 0, count - 1);
    for (size_t i = 0; i < rows.size(); ++i)
        ShowFocus(rows[i].highlight.get(), static_cast<int>(i) == selected_);
    for (size_t k = 0; k < optionHighlights.size(); ++k)
        ShowFocus(optionHighlights[k].get(), static_cast<int>(rows.size() + k) == selected_);
    ShowFocus(doneHighlight.get(), static_cast<size_t>(selected_) == rows.size() + optionButtons.size());
}

void SettingsPanel::Update() {
    engine::Engine& e = engine::Engine::Current();
    if (unstored_ && e.time.unscaledTime - lastMove_ >= kSettleSeconds) StoreSliders();
    // Keys and pad without a pointer; the modal panel keeps them from the screen behind.
    const auto& d = e.GetService<engine::InputDevices>();
    if (Pressed(d, Key::UpArrow, GamepadButton::DpadUp)) Select(selected_ - 1);
    if (Pressed(d, Key::DownArrow, GamepadButton::DpadDown)) Select(selected_ + 1);
    const int step = Pressed(d, Key::RightArrow, GamepadButton::DpadRight) ? 1
                     : Pressed(d, Key::LeftArrow, GamepadButton::DpadLeft) ? -1
                                                                           : 0;
    const size_t at = static_cast<size_t>(std::max(selected_, 0));
    if (at == rows.size() + optionButtons.size()) {
        // DONE: Enter / pad A closes, as its Escape / B does.
        if (Pressed(d, Key::Enter, GamepadButton::South) && doneButton) doneButton->onClick.Invoke();
        return;
    }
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
        row.highlight =
            MakeFocusRing(card, def.object + "Row", {{0.5f, 1}, {kCardWidth - 24, kRowHeight - 6}, {0, y}});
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
        panel->optionHighlights.emplace_back(
            MakeFocusRing(card, "optionRow" + std::to_string(k),
                          rowPlace(defs.size() + k, {kCardWidth - 24, kRowHeight - 4})));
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
    const Place donePlace{{0.5f, 0}, {240, 72}, {0, 56}};
    panel->doneHighlight = MakeFocusRing(card, "closeSettingsFocus", donePlace);
    panel->doneButton = MakeButton(card, "closeSettingsButton", "DONE", donePlace, Palette::secondary,
                                   Key::Escape, GamepadButton::East, 32);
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
