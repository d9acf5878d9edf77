#pragma once
#include "engine/input/Input.h"

namespace engine {

// The keyboard in the words of the action system's device API, for code that reads one key.
struct Keyboard {
    static bool IsPressed(Key k) { return Input::GetKey(k); }
    static bool WasPressedThisFrame(Key k) { return Input::GetKeyDown(k); }
    static bool WasReleasedThisFrame(Key k) { return Input::GetKeyUp(k); }
};

} // namespace engine
