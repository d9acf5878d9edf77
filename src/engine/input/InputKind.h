#pragma once

namespace engine {

// What the player plays with, as far as the interface should speak of it: the keyboard (with or
// without the mouse), a gamepad, or the touchscreen. InputDevices::inUse says which was used last.
enum class InputKind : unsigned char { Keyboard, Gamepad, Touch };

} // namespace engine
