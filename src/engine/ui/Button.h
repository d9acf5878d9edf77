#pragma once
#include "engine/UIEvent.h"
#include "engine/input/GamepadButton.h"
#include "engine/input/InputKind.h"
#include "engine/input/Key.h"
#include "engine/math/Color.h"
#include "engine/ui/PointerTarget.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

// A push button. It clicks when a pointer that went down on it is lifted inside its touch area,
// and when its keyboard or gamepad shortcut goes down (desktop and gamepad play) while a finger
// could reach it (nothing drawn over its centre, and no modal panel open that it is not part of);
// a shortcut click runs after every control's per-frame call of that frame. Its image (on
// the same object) is drawn darker while held and faded while not interactable.
class Button : public PointerTarget {
    RUMBO_COMPONENT(Button, PointerTarget)
public:
    UIEvent<> onClick;
    std::optional<Key> keyboardShortcut;
    std::optional<GamepadButton> gamepadShortcut;
    // Further keys and pad buttons that click it too, not shown beside it (Space as well as
    // Enter starts the fight; Start as well as B resumes it).
    std::vector<Key> moreKeys;
    std::vector<GamepadButton> moreGamepadButtons;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    // What to show beside the button for the device in use (InputDevices::inUse): its key ("E")
    // for the keyboard, its pad button ("Y") for a pad, nothing for a finger or a shortcut the
    // device lacks.
    std::string shortcutLabel() const;
    std::string shortcutLabel(InputKind device) const;
    // Held by a pointer (still inside) or by its shortcut.
    bool isPressed() const;

protected:
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerCancel(int pointerId) override;
    void OnInputFrame() override;

private:
    struct Press {
        int pointerId;
        bool inside;
    };
    std::vector<Press> presses_;
    bool shortcutHeld_ = false;
};

} // namespace engine
