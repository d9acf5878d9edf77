#pragma once
#include "engine/input/GamepadButton.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputKind.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"

#include <array>
#include <bitset>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Engine;

// The state of the input devices for this frame: keyboard, mouse, touchscreen, one gamepad and
// one generic joystick. Engine service (Engine::GetService<InputDevices>()).
//
// Platform layers queue raw events at any time before or during the frame's input step; the
// input pipeline applies them once per frame, before the input actions and the user interface
// read the state, so "went down this frame" holds for the whole of that frame.
//
// Every press is seen for at least one frame: when a control would change twice within one
// frame's events (a tap shorter than a frame, a key struck and released between two frames),
// the second change and the later events of that control wait for the next frame.
//
// Main thread only, like the rest of the frame.
// The windowed front-end must not feed the mouse events that the system synthesises from touches
// (SDL: SDL_TOUCH_MOUSEID), or one finger would count twice.
class InputDevices {
public:
    explicit InputDevices(Engine& engine);
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    // ---- feeding ----
    void Queue(const InputEvent& e) { queue_.push_back(e); }
    void QueueKey(Key k, bool down) { Queue(InputEvent::KeyChange(k, down)); }
    void QueueMouseMove(Vector2 p) { Queue(InputEvent::MouseMoveTo(p)); }
    void QueueMouseButton(MouseButton b, bool down) { Queue(InputEvent::MouseButtonChange(b, down)); }
    void QueueTouchDown(int fingerId, Vector2 p) {
        Queue(InputEvent::Touch(InputEvent::Type::TouchDown, fingerId, p));
    }
    void QueueTouchMove(int fingerId, Vector2 p) {
        Queue(InputEvent::Touch(InputEvent::Type::TouchMove, fingerId, p));
    }
    void QueueTouchUp(int fingerId, Vector2 p) {
        Queue(InputEvent::Touch(InputEvent::Type::TouchUp, fingerId, p));
    }
    size_t queuedEvents() const { return queue_.size(); }

    // Applies the queued events; the input pipeline calls it once per frame. `now` is the
    // unscaled time of the frame.
    void ProcessEvents(double now);

    // ---- keyboard ----
    bool GetKey(Key k) const { return keys_[Index(k)]; }
    bool GetKeyDown(Key k) const { return keysDown_[Index(k)]; }
    bool GetKeyUp(Key k) const { return keysUp_[Index(k)]; }
    bool anyKey() const { return keys_.any(); }
    bool anyKeyDown() const { return keysDown_.any(); }

    // ---- mouse ----
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseDelta() const { return mouseDelta_; }
    Vector2 mouseScroll() const { return mouseScroll_; }
    bool GetMouseButton(MouseButton b) const { return mouseHeld_[Index(b)]; }
    bool GetMouseButtonDown(MouseButton b) const { return mouseDown_[Index(b)]; }
    bool GetMouseButtonUp(MouseButton b) const { return mouseUp_[Index(b)]; }
    // Where the mouse was when the button last went down.
    Vector2 mousePressPosition(MouseButton b) const { return mousePress_[Index(b)]; }

    // ---- touchscreen ----
    // Fingers on the screen, plus those lifted during this frame (phase Ended or Canceled), in
    // the order they went down. The mouse is not among them.
    const std::vector<Touch>& touches() const { return touches_; }
    // Number of fingers touching the screen. On a desktop the held left mouse button counts as
    // one finger (see mouseCountsAsTouch).
    int touchCount() const;
    // The i-th finger on the screen (0 <= i < touchCount()); the mouse finger, if any, comes last
    // with id kMouseFingerId.
    Touch GetTouch(int index) const;
    // The oldest finger down (or lifted this frame), else null.
    const Touch* primaryTouch() const;
    const Touch* FindTouch(int fingerId) const;

    // ---- gamepad ----
    bool gamepadConnected() const { return gamepadConnected_; }
    bool GetGamepadButton(GamepadButton b) const { return padHeld_[Index(b)]; }
    bool GetGamepadButtonDown(GamepadButton b) const { return padDown_[Index(b)]; }
    bool GetGamepadButtonUp(GamepadButton b) const { return padUp_[Index(b)]; }
    // Sticks after the radial dead zone (length 0..1, y up); triggers 0..1.
    Vector2 leftStick() const {
        return DeadZoned(rawAxis(GamepadAxis::LeftStickX), rawAxis(GamepadAxis::LeftStickY));
    }
    Vector2 rightStick() const {
        return DeadZoned(rawAxis(GamepadAxis::RightStickX), rawAxis(GamepadAxis::RightStickY));
    }
    float leftTrigger() const { return rawAxis(GamepadAxis::LeftTrigger); }
    float rightTrigger() const { return rawAxis(GamepadAxis::RightTrigger); }
    float rawAxis(GamepadAxis a) const { return axes_[Index(a)]; }

    // ---- generic joystick (flight stick and the like) ----
    bool joystickConnected() const { return joystickConnected_; }
    Vector2 joystickStick() const { return DeadZoned(joystickStick_.x, joystickStick_.y); }
    bool joystickTrigger() const { return joystickTrigger_; }
    Vector2 joystickHat() const { return joystickHat_; }

    // ---- the device in use ----
    // The one the player used last: a key going down, a pad button going down or a pad stick
    // pushed well past its rest, a finger touching the screen. The mouse changes nothing: a
    // desktop player clicks beside the keys, and a phone's browser may make mouse events of taps.
    // Until something is used it is what the platform expects (SetInUse); the keyboard by default.
    InputKind inUse() const { return inUse_; }
    void SetInUse(InputKind k) { inUse_ = k; }

    // ---- settings ----
    // The held left mouse button counts as one finger for touchCount (desktop play).
    bool mouseCountsAsTouch = true;
    // A touch lifted within this time and radius of where it went down is a tap.
    float tapTime = 0.2f;   // seconds
    float tapRadiusDp = 10; // density-independent pixels (1/160 inch)
    // Stick dead zone: deflections below min read 0, above max read 1, linear between.
    float stickDeadZoneMin = 0.125f;
    float stickDeadZoneMax = 0.925f;

    static constexpr int kMouseFingerId = -1;

private:
    template <class E> static size_t Index(E e) { return static_cast<size_t>(e); }
    Vector2 DeadZoned(float x, float y) const;
    void BeginFrame();
    void NoteDeviceInUse();
    // False when the event must wait for the next frame.
    bool Apply(const InputEvent& e, double now);
    bool ApplyTouch(const InputEvent& e, double now);
    int TakeSlot();
    void ReleaseSlot(int slot);
    void IndexTouches();

    Engine& engine_;
    std::vector<InputEvent> queue_;

    std::bitset<kKeyCount> keys_, keysDown_, keysUp_, keysChanged_;
    Vector2 mousePosition_{}, mouseDelta_{}, mouseScroll_{};
    std::array<bool, kMouseButtonCount> mouseHeld_{}, mouseDown_{}, mouseUp_{}, mouseChanged_{};
    std::array<Vector2, kMouseButtonCount> mousePress_{};
    // A scripted burst may put a hundred thousand fingers down at once: every lookup below is
    // constant time, so a frame costs in proportion to its events.
    std::vector<Touch> touches_;
    std::unordered_map<int, size_t> touchIndex_; // finger id -> its place in touches_
    std::unordered_set<int> touchesChanged_;     // finger ids that went down or up in this frame's events
    std::set<int> freeSlots_;                    // slots below slotCount_ that no finger holds
    int slotCount_ = 0;
    bool gamepadConnected_ = false;
    std::bitset<kGamepadButtonCount> padHeld_, padDown_, padUp_, padChanged_;
    std::array<float, kGamepadAxisCount> axes_{};
    bool joystickConnected_ = false;
    Vector2 joystickStick_{}, joystickHat_{};
    bool joystickTrigger_ = false;
    InputKind inUse_ = InputKind::Keyboard;
    bool padStickPushed_ = false; // a pad stick was past kStickInUse at the end of the last frame
};

} // namespace engine
