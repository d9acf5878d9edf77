#pragma once
#include "engine/input/GamepadButton.h"
#include "engine/input/Key.h"
#include "engine/math/Vector2.h"

namespace engine {

// One raw device event, as a platform layer (SDL window, scripted input) reports it. Events are
// queued and applied together at the start of the frame's input step, so every system of the
// frame sees the same device state. Positions are screen pixels from the bottom-left, y up.
struct InputEvent {
    enum class Type : unsigned char {
        Key,                // code = Key, down
        MouseMove,          // position
        MouseButton,        // code = MouseButton, down
        MouseScroll,        // position = scroll amount (x right, y up) in notches
        TouchDown,          // code = finger id, position
        TouchMove,          // code = finger id, position
        TouchUp,            // code = finger id, position
        TouchCancel,        // code = finger id (the system took the touch away)
        GamepadConnection,  // down = connected
        GamepadButton,      // code = GamepadButton, down
        GamepadAxis,        // code = GamepadAxis, value
        JoystickConnection, // down = connected
        JoystickStick,      // position = stick deflection, -1..1 each
        JoystickTrigger,    // down
        JoystickHat,        // position = hat direction, each -1, 0 or 1
    };

    Type type = Type::Key;
    int code = 0;
    bool down = false;
    Vector2 position{};
    float value = 0;

    static InputEvent KeyChange(engine::Key k, bool isDown) {
        return {Type::Key, static_cast<int>(k), isDown, {}, 0};
    }
    static InputEvent MouseMoveTo(Vector2 p) { return {Type::MouseMove, 0, false, p, 0}; }
    static InputEvent MouseButtonChange(engine::MouseButton b, bool isDown) {
        return {Type::MouseButton, static_cast<int>(b), isDown, {}, 0};
    }
    static InputEvent Scroll(Vector2 amount) { return {Type::MouseScroll, 0, false, amount, 0}; }
    static InputEvent Touch(Type t, int fingerId, Vector2 p) { return {t, fingerId, false, p, 0}; }
    static InputEvent GamepadConnected(bool on) { return {Type::GamepadConnection, 0, on, {}, 0}; }
    static InputEvent GamepadButtonChange(engine::GamepadButton b, bool isDown) {
        return {Type::GamepadButton, static_cast<int>(b), isDown, {}, 0};
    }
    static InputEvent GamepadAxisChange(engine::GamepadAxis a, float v) {
        return {Type::GamepadAxis, static_cast<int>(a), false, {}, v};
    }
};

} // namespace engine
