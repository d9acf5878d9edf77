#pragma once
#include "engine/input/GamepadButton.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"

namespace engine {

class InputDevices;

// Device queries for game code, over the current engine's device state (InputDevices). The
// values hold for the whole frame: they change only in the frame's input step.
struct Input {
    static InputDevices& devices();

    static bool GetKey(Key k);
    static bool GetKeyDown(Key k); // went down in this frame
    static bool GetKeyUp(Key k);
    static bool anyKey();
    static bool anyKeyDown();

    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition(); // pixels from the bottom-left, y up
    static Vector2 mouseScrollDelta();

    // Fingers touching the screen; on a desktop the held left mouse button is one.
    static int touchCount();
    static Touch GetTouch(int index);

    static bool GetGamepadButton(GamepadButton b);
    static bool GetGamepadButtonDown(GamepadButton b);
};

} // namespace engine
