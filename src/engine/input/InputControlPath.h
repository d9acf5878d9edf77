#pragma once
#include "engine/input/InputControl.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Control paths of the action-asset format: "<Layout>/control[/part]", a usage in braces in place
// of a control ("*/{Submit}", "<Joystick>/{Hatswitch}"), "*" for any device, "touch*" for every
// touch. Layouts: Keyboard, Mouse, Pointer (mouse and touchscreen), Pen, Touchscreen, Gamepad,
// Joystick, XRController. Names compare without regard to case.
struct InputControlPath {
    // Appends the controls the path names to `out`. Returns a description of what is wrong when
    // the path names no control this engine knows, and then appends nothing.
    static std::optional<std::string> Resolve(std::string_view path, std::vector<InputControlRef>& out);
    // The layout a path starts with ("<Gamepad>/buttonSouth" -> "Gamepad"), empty for "*" or none.
    static std::string_view LayoutOf(std::string_view path);
    static std::optional<InputDeviceKind> DeviceFromLayout(std::string_view layout);
};

} // namespace engine
