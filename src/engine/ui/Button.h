#pragma once
#include "engine/input/GamepadButton.h"
#include "engine/input/Key.h"
#include "engine/math/Color.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/UIEvent.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

// A push button. It clicks when a pointer that went down on it is lifted inside its touch area,
// and when its keyboard or gamepad shortcut goes down (desktop and gamepad play) while a finger
// could reach it (nothing drawn over its centre). Its image (on
// the same object) is drawn darker while held and faded while not interactable.
class Button : public PointerTarget {
    RUMBO_COMPONENT(Button, PointerTarget)
public:
    UIEvent<> onClick;
    std::optional<Key> keyboardShortcut;
    std::optional<GamepadButton> gamepadShortcut;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    // What to show beside the button: "E", "E / Y", or empty.
    std::string shortcutLabel() const;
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
