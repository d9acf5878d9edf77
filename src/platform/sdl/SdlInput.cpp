/*
 * Turns SDL events into engine input events queued on devices_. Handle is the way in: it
 * translates codes and positions with the static helpers, notes what is held and queues the
 * change. The held sets let ReleaseAll and ReleasePad send releases that SDL itself may not
 * deliver. Several controllers can be open at once, but just the one in active_ is heard; a plain
 * joystick takes a separate path with its own events. Pointer positions depend on the sizes last
 * given to SetWindowSize.
 */
#include "platform/sdl/SdlInput.h"

#include "engine/Log.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputEvent.h"

#include <algorithm>

namespace platform::sdl {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::InputEvent;
using engine::Key;

SdlInput::SdlInput(engine::InputDevices& devices) : devices_(devices) {}

SdlInput::~SdlInput() {
    for (auto& [id, c] : controllers_)
        SDL_GameControllerClose(c);
    if (joystick_) SDL_JoystickClose(joystick_);
}

// Window units and drawable pixels differ on high-density displays, so both sizes are kept. At
// least 1 each, so a window reported as 0 wide or high cannot cause a division by zero.
void SdlInput::SetWindowSize(int width, int height, int drawableWidth, int drawableHeight) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    drawableWidth_ = std::max(1, drawableWidth);
    drawableHeight_ = std::max(1, drawableHeight);
}

// Scales to drawable pixels and moves the origin from top left to bottom left. In an 800x600
// window with a 1600x1200 drawable, (100, 50) becomes (100 * 2, (600 - 50) * 2) = (200, 1100).
engine::Vector2 SdlInput::ToPixels(float x, float y, int width, int height, int dw, int dh) {
    float sx = float(dw) / float(std::max(1, width)), sy = float(dh) / float(std::max(1, height));
    return {x * sx, (float(height) - y) * sy};
}

// Scancodes name the place of a key, not its letter, so bindings stay put on other keyboard
// layouts.
std::optional<Key> SdlInput::KeyOf(SDL_Scancode s) {
    // These ranges map by offset: SDL_SCANCODE_C is A + 2 and gives Key::A + 2. The engine's Key
    // must therefore keep the letters, the digits 1 to 9, F1 to F12 and the keypad's 1 to 9 in
    // unbroken runs.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return Key(int(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return Key(int(Key::Digit1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (s - SDL_SCANCODE_F1));
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return Key(int(Key::Numpad1) + (s - SDL_SCANCODE_KP_1));
    switch (s) {
    // SDL places 0 after 9, on the top row and on the keypad alike, so both zeros fall outside the
    // ranges above.
    case SDL_SCANCODE_0:
        return Key::Digit0;
    case SDL_SCANCODE_KP_0:
        return Key::Numpad0;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
        return Key::Enter;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_GRAVE:
        return Key::Backquote;
    case SDL_SCANCODE_APOSTROPHE:
        return Key::Quote;
    case SDL_SCANCODE_SEMICOLON:
        return Key::Semicolon;
    case SDL_SCANCODE_COMMA:
        return Key::Comma;
    case SDL_SCANCODE_PERIOD:
        return Key::Period;
    case SDL_SCANCODE_SLASH:
        return Key::Slash;
    case SDL_SCANCODE_BACKSLASH:
        return Key::Backslash;
    case SDL_SCANCODE_LEFTBRACKET:
        return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET:
        return Key::RightBracket;
    case SDL_SCANCODE_MINUS:
        return Key::Minus;
    case SDL_SCANCODE_EQUALS:
        return Key::Equals;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightCtrl;
    case SDL_SCANCODE_LGUI:
        return Key::LeftMeta;
    case SDL_SCANCODE_RGUI:
        return Key::RightMeta;
    case SDL_SCANCODE_APPLICATION:
        return Key::ContextMenu;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_LEFT:
        return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return Key::RightArrow;
    case SDL_SCANCODE_UP:
        return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
        return Key::DownArrow;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_PAGEDOWN:
        return Key::PageDown;
    case SDL_SCANCODE_PAGEUP:
        return Key::PageUp;
    case SDL_SCANCODE_HOME:
        return Key::Home;
    case SDL_SCANCODE_END:
        return Key::End;
    case SDL_SCANCODE_INSERT:
        return Key::Insert;
    case SDL_SCANCODE_DELETE:
        return Key::Delete;
    case SDL_SCANCODE_CAPSLOCK:
        return Key::CapsLock;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return Key::NumLock;
    case SDL_SCANCODE_PRINTSCREEN:
        return Key::PrintScreen;
    case SDL_SCANCODE_SCROLLLOCK:
        return Key::ScrollLock;
    case SDL_SCANCODE_PAUSE:
        return Key::Pause;
    case SDL_SCANCODE_KP_ENTER:
        return Key::NumpadEnter;
    case SDL_SCANCODE_KP_DIVIDE:
        return Key::NumpadDivide;
    case SDL_SCANCODE_KP_MULTIPLY:
        return Key::NumpadMultiply;
    case SDL_SCANCODE_KP_PLUS:
        return Key::NumpadPlus;
    case SDL_SCANCODE_KP_MINUS:
        return Key::NumpadMinus;
    case SDL_SCANCODE_KP_PERIOD:
        return Key::NumpadPeriod;
    case SDL_SCANCODE_KP_EQUALS:
        return Key::NumpadEquals;
    // Handle swallows a key without a counterpart and queues nothing.
    default:
        return std::nullopt;
    }
}

// Face buttons go by position: SDL's names follow the Xbox layout, where A is the lowest, hence
// South.
std::optional<GamepadButton> SdlInput::ButtonOf(SDL_GameControllerButton b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
        return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
        return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
        return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_START:
        return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
        return GamepadButton::Select;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return GamepadButton::LeftStickPress;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return GamepadButton::RightStickPress;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return GamepadButton::DpadRight;
    // Others, such as the guide button, have no counterpart and are dropped by Handle.
    default:
        return std::nullopt;
    }
}

// Picks the engine's axis only; the sign and range of the value are settled by AxisValue, from
// SDL's own axis code.
std::optional<GamepadAxis> SdlInput::AxisOf(SDL_GameControllerAxis a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return GamepadAxis::LeftStickX;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return GamepadAxis::LeftStickY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return GamepadAxis::RightStickX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return GamepadAxis::RightStickY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return GamepadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return GamepadAxis::RightTrigger;
    default:
        return std::nullopt;
    }
}

// Sticks end up in -1..1 with up positive, triggers in 0..1. A raw 16384 gives about 0.5 on a
// trigger or a horizontal axis and about -0.5 on a vertical one.
float SdlInput::AxisValue(SDL_GameControllerAxis a, Sint16 v) {
    // -32768 would overshoot -1 by a hair; the two halves are scaled alike.
    float f = std::max(-1.0f, float(v) / 32767.0f);
    if (a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return std::max(0.0f, f);
    if (a == SDL_CONTROLLER_AXIS_LEFTY || a == SDL_CONTROLLER_AXIS_RIGHTY) return -f; // SDL's y points down
    return f;
}

// SDL may also send added events for devices present at the start; OpenController and OpenJoystick
// ignore the repeat.
void SdlInput::OpenConnected() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i))
            OpenController(i);
        else
            OpenJoystick(i);
    }
}

// A device index shifts as devices come and go, while the instance id stays with the device until
// it is unplugged, so the tables are keyed by the id.
void SdlInput::OpenController(int deviceIndex) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || controllers_.count(id)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        engine::Log::Warningf("input: cannot open controller ({})", SDL_GetError());
        return;
    }
    controllers_[id] = c;
    order_.push_back(id);
    engine::Log::Infof("input: controller connected: {}",
                       SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
    // The first controller becomes the active one. Later ones are opened and wait in order_
    // without being heard.
    if (active_ < 0) {
        active_ = id;
        devices_.Queue(InputEvent::GamepadConnected(true));
    }
}

void SdlInput::ReleasePad() {
    for (int b : heldPad_)
        devices_.Queue(InputEvent::GamepadButtonChange(GamepadButton(b), false));
    heldPad_.clear();
    // Stick and trigger positions are not recorded, so every axis is sent back to 0.
    for (int a = 0; a < engine::kGamepadAxisCount; ++a)
        devices_.Queue(InputEvent::GamepadAxisChange(GamepadAxis(a), 0));
}

// Takes an instance id, not a device index. An id that was never opened is ignored.
void SdlInput::CloseController(SDL_JoystickID id) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    engine::Log::Info("input: controller disconnected");
    // A waiting controller has queued nothing, so there is nothing to let go.
    if (active_ != id) return;
    // Before the change of pad: later events of the old one are ignored, and its held buttons
    // would stay down for good.
    ReleasePad();
    if (order_.empty()) {
        active_ = -1;
        devices_.Queue(InputEvent::GamepadConnected(false));
    } else {
        // The controller connected longest takes over. No connection event is queued, as the
        // engine sees one gamepad that stays connected.
        active_ = order_.front();
    }
}

// One plain joystick at a time; further ones are ignored while it is open.
void SdlInput::OpenJoystick(int deviceIndex) {
    if (joystick_) return;
    joystick_ = SDL_JoystickOpen(deviceIndex);
    if (!joystick_) return;
    joystickId_ = SDL_JoystickInstanceID(joystick_);
    devices_.Queue({InputEvent::Type::JoystickConnection, 0, true, {}, 0});
}

// Maps SDL's finger to a number of our own. The touch device is part of the key because two
// devices may use the same finger id. Without create, an unknown finger gives 0, so real ids must
// never be 0.
int SdlInput::FingerId(SDL_TouchID touch, SDL_FingerID finger, bool create) {
    auto key = std::make_pair(touch, finger);
    auto it = fingers_.find(key);
    if (it != fingers_.end()) return it->second;
    if (!create) return 0;
    int id = nextFinger_++;
    fingers_[key] = id;
    return id;
}

// Queues a release for each held key and mouse button, cancels the touches and resets the active
// pad, so nothing stays pressed when the real release does not arrive. With fingers_ emptied,
// later motion of a cancelled finger finds no id and is dropped.
void SdlInput::ReleaseAll() {
    for (Key k : heldKeys_)
        devices_.QueueKey(k, false);
    heldKeys_.clear();
    for (int b : heldMouse_)
        devices_.QueueMouseButton(engine::MouseButton(b), false);
    heldMouse_.clear();
    for (auto& [key, id] : fingers_)
        devices_.Queue(InputEvent::Touch(InputEvent::Type::TouchCancel, id, {}));
    fingers_.clear();
    if (active_ >= 0) ReleasePad();
}

// Returns true for every event type handled here, even when nothing is queued for it (a repeat, an
// unmapped key, a waiting pad), and false for the types it does not know.
bool SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // The system's auto-repeat is not a new press.
        if (e.key.repeat) return true;
        auto k = KeyOf(e.key.keysym.scancode);
        if (!k) return true;
        bool down = e.type == SDL_KEYDOWN;
        if (down)
            heldKeys_.insert(*k);
        else
            heldKeys_.erase(*k);
        devices_.QueueKey(*k, down);
        return true;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true; // the touch itself comes as a finger
        devices_.QueueMouseMove(
            ToPixels(float(e.motion.x), float(e.motion.y), width_, height_, drawableWidth_, drawableHeight_));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL also makes mouse events out of touches; taking them would count a tap twice.
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        int b = -1;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT:
            b = int(engine::MouseButton::Left);
            break;
        case SDL_BUTTON_RIGHT:
            b = int(engine::MouseButton::Right);
            break;
        case SDL_BUTTON_MIDDLE:
            b = int(engine::MouseButton::Middle);
            break;
        case SDL_BUTTON_X1:
            b = int(engine::MouseButton::Back);
            break;
        case SDL_BUTTON_X2:
            b = int(engine::MouseButton::Forward);
            break;
        // Buttons beyond these five are swallowed before the pointer is moved.
        default:
            return true;
        }
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Where the press happened first, so a click lands on the button under it.
        devices_.QueueMouseMove(
            ToPixels(float(e.button.x), float(e.button.y), width_, height_, drawableWidth_, drawableHeight_));
        if (down)
            heldMouse_.insert(b);
        else
            heldMouse_.erase(b);
        devices_.QueueMouseButton(engine::MouseButton(b), down);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        float sx = float(e.wheel.x), sy = float(e.wheel.y);
        // Flipped means SDL reports the values reversed (natural scrolling); negating them gives
        // the same direction on every system.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            sx = -sx;
            sy = -sy;
        }
        devices_.Queue(InputEvent::Scroll({sx, sy}));
        return true;
    }
    // Scaled straight to drawable pixels with y turned upwards: at 1920x1080, a finger at (0.25,
    // 0.25) is at (480, 810).
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are 0..1 of the window, origin top left.
        engine::Vector2 p{e.tfinger.x * float(drawableWidth_), (1.0f - e.tfinger.y) * float(drawableHeight_)};
        if (e.type == SDL_FINGERDOWN) {
            devices_.QueueTouchDown(FingerId(e.tfinger.touchId, e.tfinger.fingerId, true), p);
        } else if (e.type == SDL_FINGERMOTION) {
            // Motion does not create an id, so a finger cancelled by ReleaseAll stays silent until
            // it is put down again.
            int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, false);
            if (id) devices_.QueueTouchMove(id, p);
        } else {
            int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, false);
            if (id) devices_.QueueTouchUp(id, p);
            // SDL may use the same finger id for the next touch, which must count as a new one.
            fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
        }
        return true;
    }
    // The which field is a device index when a controller is added but an instance id when it is
    // removed, as the two functions expect.
    case SDL_CONTROLLERDEVICEADDED:
        OpenController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (e.cbutton.which != active_) return true;
        auto b = ButtonOf(SDL_GameControllerButton(e.cbutton.button));
        if (!b) return true;
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        // Kept for ReleasePad, which sends the missing releases if the pad goes away with buttons
        // down.
        if (down)
            heldPad_.insert(int(*b));
        else
            heldPad_.erase(int(*b));
        devices_.Queue(InputEvent::GamepadButtonChange(*b, down));
        return true;
    }
    // Passed on without a dead zone, so small drift of a resting stick reaches the engine.
    case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.which != active_) return true;
        auto a = AxisOf(SDL_GameControllerAxis(e.caxis.axis));
        if (a)
            devices_.Queue(InputEvent::GamepadAxisChange(
                *a, AxisValue(SDL_GameControllerAxis(e.caxis.axis), e.caxis.value)));
        return true;
    }
    case SDL_JOYDEVICEADDED:
        // SDL announces game controllers as joysticks too; without this test one pad would drive
        // both paths.
        if (!SDL_IsGameController(e.jdevice.which)) OpenJoystick(e.jdevice.which);
        return true;
    case SDL_JOYDEVICEREMOVED:
        if (joystick_ && e.jdevice.which == joystickId_) {
            SDL_JoystickClose(joystick_);
            joystick_ = nullptr;
            joystickId_ = -1;
            // Axis events update one half at a time, so an old value would otherwise leak into the
            // next joystick's first position.
            joyX_ = joyY_ = 0;
            devices_.Queue({InputEvent::Type::JoystickConnection, 0, false, {}, 0});
        }
        return true;
    case SDL_JOYAXISMOTION:
        // Only the first two axes form the stick. Each event carries one of them, and the other
        // comes from the last value kept in joyX_ or joyY_.
        if (e.jaxis.which != joystickId_ || e.jaxis.axis > 1) return true;
        (e.jaxis.axis == 0 ? joyX_ : joyY_) = std::max(-1.0f, float(e.jaxis.value) / 32767.0f);
        // SDL's y points down here as well: pushed fully up, axis 1 reads -32768, is clamped to -1
        // and goes out as +1.
        devices_.Queue({InputEvent::Type::JoystickStick, 0, false, {joyX_, -joyY_}, 0});
        return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        // Button 0 alone serves as the trigger.
        if (e.jbutton.which != joystickId_ || e.jbutton.button != 0) return true;
        devices_.Queue({InputEvent::Type::JoystickTrigger, 0, e.type == SDL_JOYBUTTONDOWN, {}, 0});
        return true;
    case SDL_JOYHATMOTION: {
        if (e.jhat.which != joystickId_ || e.jhat.hat != 0) return true;
        // The hat is a bit mask, and a diagonal sets two bits: right and up together give (1, 1).
        // Up is already positive, so y is not negated as it is for the stick.
        float x = (e.jhat.value & SDL_HAT_RIGHT) ? 1.0f : (e.jhat.value & SDL_HAT_LEFT) ? -1.0f : 0.0f;
        float y = (e.jhat.value & SDL_HAT_UP) ? 1.0f : (e.jhat.value & SDL_HAT_DOWN) ? -1.0f : 0.0f;
        devices_.Queue({InputEvent::Type::JoystickHat, 0, false, {x, y}, 0});
        return true;
    }
    default:
        return false;
    }
}

} // namespace platform::sdl
