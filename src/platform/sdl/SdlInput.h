#pragma once
#include "engine/input/GamepadButton.h"
#include "engine/input/Key.h"
#include "engine/math/Vector2.h"

#include <SDL.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace engine {
class InputDevices;
}

namespace platform::sdl {

// Turns SDL's device events into the engine's: keys by their position on the keyboard, the mouse
// (whose held left button the engine counts as a finger), touches as fingers, one game controller
// (hot-plugged; the first connected drives the game, the next takes over when it goes) and one
// other joystick. Positions become drawable pixels from the bottom left, y up.
class SdlInput {
public:
    explicit SdlInput(engine::InputDevices& devices);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Sizes of the window in points and in drawable pixels (they differ on HiDPI screens).
    void SetWindowSize(int width, int height, int drawableWidth, int drawableHeight);
    // Feeds one event; false for events that are not about input devices.
    bool Handle(const SDL_Event& e);
    // Releases every key, button and finger that is held (the window lost the focus, so their
    // releases would never come).
    void ReleaseAll();
    // Opens controllers that were plugged in before the game started.
    void OpenConnected();

    bool hasController() const { return active_ >= 0; }
    size_t fingersDown() const { return fingers_.size(); }

    // ---- mappings (no window needed) ----
    static std::optional<engine::Key> KeyOf(SDL_Scancode s);
    static std::optional<engine::GamepadButton> ButtonOf(SDL_GameControllerButton b);
    static std::optional<engine::GamepadAxis> AxisOf(SDL_GameControllerAxis a);
    // SDL axis value to the engine's range: sticks -1..1 with y up, triggers 0..1.
    static float AxisValue(SDL_GameControllerAxis a, Sint16 v);
    // A window point (origin top left, y down) to drawable pixels from the bottom left.
    static engine::Vector2 ToPixels(float x, float y, int width, int height, int drawableWidth,
                                    int drawableHeight);

private:
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID id);
    void OpenJoystick(int deviceIndex);
    void ReleasePad();
    int FingerId(SDL_TouchID touch, SDL_FingerID finger, bool create);

    engine::InputDevices& devices_;
    int width_ = 1, height_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_; // open, by instance id
    std::vector<SDL_JoystickID> order_;                         // in order of connection
    SDL_JoystickID active_ = -1;
    SDL_Joystick* joystick_ = nullptr; // a stick that is not a game controller
    SDL_JoystickID joystickId_ = -1;
    float joyX_ = 0, joyY_ = 0;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
    int nextFinger_ = 1;
    std::set<engine::Key> heldKeys_;
    std::set<int> heldMouse_;
    std::set<int> heldPad_;
};

} // namespace platform::sdl
