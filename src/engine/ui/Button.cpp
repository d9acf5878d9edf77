/*
 * Turns pointer events and polled shortcuts into clicks on onClick. Each pointer that goes down
 * gets an entry in presses_, drags update its inside flag, and a lift or cancel removes it.
 * Shortcuts take a separate path: OnInputFrame refreshes shortcutHeld_, then clicks at once or
 * through the UI event system's queue. isPressed() combines both states.
 */
#include "engine/ui/Button.h"

#include "engine/Engine.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

#include <algorithm>

namespace engine {

std::string Button::shortcutLabel() const {
    return shortcutLabel(Engine::Current().GetService<InputDevices>().inUse());
}

std::string Button::shortcutLabel(InputKind device) const {
    switch (device) {
    case InputKind::Keyboard:
        return keyboardShortcut ? std::string(KeyLabel(*keyboardShortcut)) : std::string();
    case InputKind::Gamepad:
        return gamepadShortcut ? std::string(GamepadButtonLabel(*gamepadShortcut)) : std::string();
    case InputKind::Touch:
        break;
    }
    return {};
}

bool Button::isPressed() const {
    // One pointer inside is enough: with two fingers down and one slid off, the button still
    // counts as pressed.
    return shortcutHeld_ ||
           std::any_of(presses_.begin(), presses_.end(), [](const Press& p) { return p.inside; });
}

void Button::OnPointerDown(const PointerEventData& e) {
    presses_.push_back({e.pointerId, true});
}

void Button::OnPointerDrag(const PointerEventData& e) {
    // Leaving the area keeps the entry, so sliding back in presses the button again.
    for (auto& p : presses_)
        if (p.pointerId == e.pointerId) p.inside = HitRect().Contains(e.position);
}

void Button::OnPointerUp(const PointerEventData& e) {
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [&](const Press& p) { return p.pointerId == e.pointerId; });
    if (it == presses_.end()) return;
    // Removed before the handlers run, so isPressed() no longer counts this pointer inside them,
    // and even when no click follows.
    presses_.erase(it);
    if (interactable && isActiveAndEnabled() && HitRect().Contains(e.position)) onClick.Invoke();
}

void Button::OnPointerCancel(int pointerId) {
    presses_.erase(std::remove_if(presses_.begin(), presses_.end(),
                                  [&](const Press& p) { return p.pointerId == pointerId; }),
                   presses_.end());
}

void Button::OnInputFrame() {
    const InputDevices& d = Engine::Current().GetService<InputDevices>();
    bool held = false, fired = false;
    // Results accumulate over all bindings, so two keys going down in one frame still give one
    // click.
    auto key = [&](Key k) {
        held = held || d.GetKey(k);
        fired = fired || d.GetKeyDown(k);
    };
    auto pad = [&](GamepadButton b) {
        held = held || d.GetGamepadButton(b);
        fired = fired || d.GetGamepadButtonDown(b);
    };
    if (keyboardShortcut) key(*keyboardShortcut);
    if (gamepadShortcut) pad(*gamepadShortcut);
    for (Key k : moreKeys)
        key(k);
    for (GamepadButton b : moreGamepadButtons)
        pad(b);
    // Stored before the early return, so a release is noticed even while the button is not
    // interactable.
    shortcutHeld_ = held;
    if (!interactable || !fired) return;
    // Only a button a finger could reach: a panel drawn over it (the pause menu) also keeps its
    // shortcut from working.
    const RectTransform* rt = rectTransform();
    auto* ui = Engine::Current().FindService<UIEventSystem>();
    if (!ui) {
        onClick.Invoke();
        return;
    }
    // (While a modal panel is open, only its own buttons are reached.)
    if (rt && ui->Raycast(rt->ScreenRect().center()) != this) return;
    ui->QueueShortcutClick(this);
}

} // namespace engine
