#pragma once
#include "engine/input/Input.h"

namespace engine {

// The touchscreen in the words of the action system's device API.
struct Touchscreen {
    // Fingers touching the screen; on a desktop the held left mouse button is one.
    static int TouchCount() { return Input::touchCount(); }
    static Touch GetTouch(int index) { return Input::GetTouch(index); }
};

} // namespace engine
