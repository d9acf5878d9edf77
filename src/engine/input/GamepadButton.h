#pragma once
#include <optional>
#include <string_view>

namespace engine {

// Gamepad buttons by position (south is A on an Xbox pad, cross on a PlayStation pad).
enum class GamepadButton : unsigned char {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Start,
    Select,
    LeftStickPress,
    RightStickPress,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);

// Analogue gamepad inputs: sticks -1..1 with y up, triggers 0..1.
enum class GamepadAxis : unsigned char {
    LeftStickX,
    LeftStickY,
    RightStickX,
    RightStickY,
    LeftTrigger,
    RightTrigger,
    Count
};
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);

enum class MouseButton : unsigned char { Left, Right, Middle, Forward, Back, Count };
inline constexpr int kMouseButtonCount = static_cast<int>(MouseButton::Count);

// The control-path name ("buttonSouth", "leftShoulder"...).
std::string_view GamepadButtonName(GamepadButton b);
// Path names and their common aliases ("a" and "cross" for south), without regard to case.
std::optional<GamepadButton> GamepadButtonFromPathName(std::string_view name);
// What a button shows for its gamepad shortcut, in Xbox letters ("A", "Y", "LB").
std::string_view GamepadButtonLabel(GamepadButton b);

} // namespace engine
