#pragma once
#include "engine/math/Vector2.h"

#include <string_view>

namespace engine {

class InputDevices;

// The kinds of device a control path can name. This engine has one of each; the pen and the XR
// controller exist as layouts only (their controls parse and always read zero).
enum class InputDeviceKind : unsigned char {
    Keyboard,
    Mouse,
    Pen,
    Touchscreen,
    Gamepad,
    Joystick,
    XRController
};
std::string_view InputDeviceKindName(InputDeviceKind d); // the layout name: "Keyboard", "XRController"...

// What a control reads from the device state.
enum class ControlSource : unsigned char {
    None, // a control of a device this engine does not have
    Key,
    AnyKey,
    MouseButton,
    MousePosition,
    MouseDelta,
    MouseScroll,
    TouchPosition,
    TouchDelta,
    TouchPress,
    TouchTap,
    TouchStartPosition,
    GamepadButton,
    GamepadStick,   // index 0 left, 1 right
    GamepadTrigger, // index 0 left, 1 right
    GamepadDpad,
    JoystickStick,
    JoystickTrigger,
    JoystickHat,
};

// A sub-control of a 2-component control: "leftStick/up", "position/x".
enum class ControlPart : unsigned char { Whole, X, Y, Up, Down, Left, Right };

enum class ControlType : unsigned char { Button, Axis, Vector2, Vector3, Quaternion };

// The value of one control in one frame: buttons and axes in x, 2-vectors in x and y. Vector3 and
// quaternion controls (XR poses) only exist on devices this engine has not, and read zero.
struct ControlValue {
    Vector2 v{};
    bool isVector = false;
    float magnitude() const { return isVector ? v.magnitude() : (v.x < 0 ? -v.x : v.x); }
    // Same reading, whatever its kind (a resting button and a resting stick are both zero).
    bool operator==(const ControlValue& o) const { return v.x == o.v.x && v.y == o.v.y; }
};

// One resolved control: which device, what it reads, which part, and of which kind. Touch
// controls carry the touch slot in `index` (kPrimaryTouch for primaryTouch).
struct InputControlRef {
    static constexpr int kPrimaryTouch = -1;

    InputDeviceKind device = InputDeviceKind::Keyboard;
    ControlSource source = ControlSource::None;
    ControlPart part = ControlPart::Whole;
    int index = 0;
    ControlType type = ControlType::Button;

    ControlValue Read(const InputDevices& devices) const;
};

} // namespace engine
