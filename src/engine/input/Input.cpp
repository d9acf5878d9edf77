/*
 * Forwards static queries to the device service of the current engine and holds no state itself.
 * Mouse buttons arrive as plain ints, so they are checked first, and a number out of range reads
 * as not pressed.
 */
#include "engine/input/Input.h"

#include "engine/Engine.h"
#include "engine/input/InputDevices.h"

namespace engine {
namespace {
// Accepts 0 to 4, the values of MouseButton before Count.
bool ValidMouse(int b) {
    return b >= 0 && b < kMouseButtonCount;
}
} // namespace

// Looked up on every call rather than cached, so queries follow whichever engine is current.
InputDevices& Input::devices() {
    return Engine::Current().GetService<InputDevices>();
}

bool Input::GetKey(Key k) {
    return devices().GetKey(k);
}
bool Input::GetKeyDown(Key k) {
    return devices().GetKeyDown(k);
}
bool Input::GetKeyUp(Key k) {
    return devices().GetKeyUp(k);
}
bool Input::anyKey() {
    return devices().anyKey();
}
bool Input::anyKeyDown() {
    return devices().anyKeyDown();
}

bool Input::GetMouseButton(int b) {
    // The check must come before the cast: MouseButton is an unsigned char, so 256 would wrap to 0
    // and read as Left.
    return ValidMouse(b) && devices().GetMouseButton(static_cast<MouseButton>(b));
}
bool Input::GetMouseButtonDown(int b) {
    return ValidMouse(b) && devices().GetMouseButtonDown(static_cast<MouseButton>(b));
}
bool Input::GetMouseButtonUp(int b) {
    return ValidMouse(b) && devices().GetMouseButtonUp(static_cast<MouseButton>(b));
}
Vector2 Input::mousePosition() {
    return devices().mousePosition();
}
Vector2 Input::mouseScrollDelta() {
    return devices().mouseScroll();
}

int Input::touchCount() {
    return devices().touchCount();
}
Touch Input::GetTouch(int index) {
    return devices().GetTouch(index);
}

bool Input::GetGamepadButton(GamepadButton b) {
    return devices().GetGamepadButton(b);
}
bool Input::GetGamepadButtonDown(GamepadButton b) {
    return devices().GetGamepadButtonDown(b);
}

} // namespace engine
