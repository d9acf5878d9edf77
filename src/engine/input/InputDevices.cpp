/*
 * Turns the queue of raw events into the state that the getters report for one frame. The
 * pipeline's Devices stage calls ProcessEvents, which first clears what belonged to the last
 * frame, then applies the queue in order, and last notes the device in use. Keys, buttons and
 * fingers carry a "changed" mark for the frame; an event that would change a marked one again is
 * refused and stays queued. Held state carries over between frames, while edges, deltas and lifted
 * touches last for one.
 */
#include "engine/input/InputDevices.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/InputPipeline.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The stage callback keeps `this`, so the object must stay at its address for as long as the
// pipeline can call it.
InputDevices::InputDevices(Engine& engine) : engine_(engine) {
    engine.GetService<InputPipeline>().Add(InputStage::Devices,
                                           [this] { ProcessEvents(engine_.time.unscaledTime); });
}

// Rescales the length and keeps the direction. With the default limits (0.525, 0) has length
// 0.525, which becomes (0.525 - 0.125) / 0.8 = 0.5, so the result is (0.5, 0). A corner such as
// (1, 1) is clamped to length 1.
Vector2 InputDevices::DeadZoned(float x, float y) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return {};
    Vector2 v{x, y};
    float m = v.magnitude();
    // The second test matters when the minimum is set to 0: a centred stick would otherwise divide
    // by zero below.
    if (m < stickDeadZoneMin || m <= 1e-5f) return {};
    float span = stickDeadZoneMax - stickDeadZoneMin;
    // With no span between the limits the stick acts as a switch: anything that got past the
    // minimum reads full length.
    float scaled = span > 0 ? Mathf::Clamp01((m - stickDeadZoneMin) / span) : 1.0f;
    return v * (scaled / m);
}

void InputDevices::BeginFrame() {
    keysDown_.reset();
    keysUp_.reset();
    keysChanged_.reset();
    mouseDelta_ = {};
    mouseScroll_ = {};
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    mouseChanged_.fill(false);
    padDown_.reset();
    padUp_.reset();
    padChanged_.reset();
    touchesChanged_.clear();
    // Slots go back first, because the erase below destroys the only record of which slot a lifted
    // finger held.
    for (const Touch& t : touches_)
        if (!t.onScreen()) ReleaseSlot(t.slot);
    touches_.erase(
        std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return !t.onScreen(); }),
        touches_.end());
    // The erase moved the remaining touches forward, so their stored places are stale until this
    // runs.
    IndexTouches();
    // A finger without events this frame keeps these values, so Began is reported for one frame
    // only.
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        t.tap = false;
    }
}

namespace {

// Which control an event belongs to, for keeping each control's events in order when some of
// them wait for the next frame. The mouse is one control: a move after a deferred click must not
// overtake it, or the click would land where the mouse went afterwards.
std::pair<int, int> ControlOf(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::Key:
        return {0, e.code};
    case T::MouseMove:
    case T::MouseButton:
    case T::MouseScroll:
        return {1, 0};
    case T::TouchDown:
    case T::TouchMove:
    case T::TouchUp:
    case T::TouchCancel:
        return {2, e.code};
    case T::GamepadButton:
        return {3, e.code};
    // Axes, joystick controls and connection changes overwrite their state and are accepted at
    // once, so they need no place in the waiting order.
    default:
        return {-1, 0};
    }
}

} // namespace

void InputDevices::ProcessEvents(double now) {
    BeginFrame();
    std::vector<InputEvent> later;
    std::set<std::pair<int, int>> waiting;
    for (const InputEvent& e : queue_) {
        auto control = ControlOf(e);
        // For down, up, down of one key in a frame, the first is applied and the up is refused.
        // The last down must then wait untried: Apply would take it for an auto-repeat and drop
        // it.
        bool wait = control.first >= 0 && waiting.count(control) > 0;
        if (!wait && Apply(e, now)) continue;
        if (control.first >= 0 && !wait) waiting.insert(control);
        later.push_back(e);
    }
    // The events held back become the head of the queue, ahead of whatever is queued before the
    // next frame.
    queue_.swap(later);
    NoteDeviceInUse();
}

// Later checks override earlier ones, so within one frame a new touch beats a key, and a key beats
// the pad.
void InputDevices::NoteDeviceInUse() {
    // A stick counts when pushed past this; one that drifts near its rest is not a player.
    constexpr float kStickInUse = 0.5f;
    const bool pushed = leftStick().magnitude() > kStickInUse || rightStick().magnitude() > kStickInUse;
    // The stick counts only on the frame it crosses the threshold; one held over would otherwise
    // take the device back from the keyboard every frame.
    if (padDown_.any() || (pushed && !padStickPushed_)) inUse_ = InputKind::Gamepad;
    padStickPushed_ = pushed;
    if (keysDown_.any()) inUse_ = InputKind::Keyboard;
    for (const Touch& t : touches_)
        if (t.phase == TouchPhase::Began) inUse_ = InputKind::Touch;
}

// True means the event is finished with, whether it was applied or ignored as out of range, not
// finite or redundant.
bool InputDevices::Apply(const InputEvent& e, double now) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::Key: {
        if (e.code < 0 || e.code >= kKeyCount) return true;
        size_t k = static_cast<size_t>(e.code);
        if (keys_[k] == e.down) return true; // auto-repeat, or a release we never saw pressed
        // Tested after the redundancy check, so a repeat of the current state is dropped instead
        // of being queued again.
        if (keysChanged_[k]) return false;
        keysChanged_[k] = true;
        keys_[k] = e.down;
        (e.down ? keysDown_ : keysUp_)[k] = true;
        return true;
    }
    case T::MouseMove:
        if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) return true;
        // Deltas add up over the frame: moves from x = 0 to 3 and then to 5 give 5.
        mouseDelta_ += e.position - mousePosition_;
        mousePosition_ = e.position;
        return true;
    case T::MouseButton: {
        if (e.code < 0 || e.code >= kMouseButtonCount) return true;
        size_t b = static_cast<size_t>(e.code);
        if (mouseHeld_[b] == e.down) return true;
        if (mouseChanged_[b]) return false;
        mouseChanged_[b] = true;
        mouseHeld_[b] = e.down;
        (e.down ? mouseDown_ : mouseUp_)[b] = true;
        if (e.down) mousePress_[b] = mousePosition_;
        return true;
    }
    case T::MouseScroll:
        if (std::isfinite(e.position.x) && std::isfinite(e.position.y)) mouseScroll_ += e.position;
        return true;
    case T::TouchDown:
    case T::TouchMove:
    case T::TouchUp:
    case T::TouchCancel:
        return ApplyTouch(e, now);
    case T::GamepadConnection:
        if (!e.down && gamepadConnected_) {
            // Pulling the pad out releases whatever was held on it.
            padUp_ |= padHeld_;
            // Cleared only after the held buttons were copied into the up edges, or their releases
            // would go unreported.
            padHeld_.reset();
            axes_.fill(0);
        }
        gamepadConnected_ = e.down;
        return true;
    case T::GamepadButton: {
        if (e.code < 0 || e.code >= kGamepadButtonCount) return true;
        size_t b = static_cast<size_t>(e.code);
        if (padHeld_[b] == e.down) return true;
        if (padChanged_[b]) return false;
        padChanged_[b] = true;
        padHeld_[b] = e.down;
        (e.down ? padDown_ : padUp_)[b] = true;
        // Input from the pad is proof enough of its presence, so a platform need not send a
        // connection event first.
        gamepadConnected_ = true;
        return true;
    }
    case T::GamepadAxis:
        if (e.code < 0 || e.code >= kGamepadAxisCount || !std::isfinite(e.value)) return true;
        axes_[static_cast<size_t>(e.code)] = Mathf::Clamp(e.value, -1.0f, 1.0f);
        gamepadConnected_ = true;
        return true;
    case T::JoystickConnection:
        if (!e.down) {
            joystickStick_ = joystickHat_ = {};
            joystickTrigger_ = false;
        }
        joystickConnected_ = e.down;
        return true;
    case T::JoystickStick:
        if (std::isfinite(e.position.x) && std::isfinite(e.position.y))
            joystickStick_ = {Mathf::Clamp(e.position.x, -1.0f, 1.0f),
                              Mathf::Clamp(e.position.y, -1.0f, 1.0f)};
        joystickConnected_ = true;
        return true;
    case T::JoystickTrigger:
        joystickTrigger_ = e.down;
        joystickConnected_ = true;
        return true;
    case T::JoystickHat:
        // Rounding leaves -1, 0 or 1 on each axis: 0.7 reads 1 and 0.3 reads 0.
        joystickHat_ = {Mathf::Clamp(std::round(e.position.x), -1.0f, 1.0f),
                        Mathf::Clamp(std::round(e.position.y), -1.0f, 1.0f)};
        joystickConnected_ = true;
        return true;
    }
    return true;
}

// Hands out the lowest free slot, so slot numbers stay small and a finger keeps its number while
// others lift.
int InputDevices::TakeSlot() {
    if (freeSlots_.empty()) return slotCount_++;
    const int s = *freeSlots_.begin();
    freeSlots_.erase(freeSlots_.begin());
    return s;
}

void InputDevices::ReleaseSlot(int slot) {
    freeSlots_.insert(slot);
    // Trims free slots off the top. With slots 0 to 2 taken, releasing 1 leaves it in the set;
    // releasing 2 then drops both, and slotCount_ becomes 1.
    while (slotCount_ > 0 && freeSlots_.erase(slotCount_ - 1) > 0)
        --slotCount_;
}

void InputDevices::IndexTouches() {
    touchIndex_.clear();
    for (size_t i = 0; i < touches_.size(); ++i)
        touchIndex_[touches_[i].fingerId] = i;
}

bool InputDevices::ApplyTouch(const InputEvent& e, double now) {
    using T = InputEvent::Type;
    if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) return true;
    const int id = e.code;
    const auto found = touchIndex_.find(id);
    auto it = found == touchIndex_.end() ? touches_.end()
                                         : touches_.begin() + static_cast<ptrdiff_t>(found->second);
    const bool changed = touchesChanged_.count(id) > 0;

    if (e.type == T::TouchDown) {
        if (it != touches_.end() && it->onScreen()) {
            // A second "down" for a finger we already track: the platform lost an "up". Treat
            // it as movement rather than inventing a new finger.
            it->deltaPosition += e.position - it->position;
            it->position = e.position;
            // A finger that lands and moves within one frame must still be reported as Began, or
            // readers would miss the press.
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            return true;
        }
        if (changed) return false; // lifted earlier in this frame: the new press is next frame's
        if (it != touches_.end()) {
            ReleaseSlot(it->slot);
            touches_.erase(it);
            IndexTouches();
        }
        Touch t;
        t.fingerId = id;
        t.position = t.startPosition = e.position;
        t.startTime = now;
        t.phase = TouchPhase::Began;
        t.slot = TakeSlot();
        // Taken before the push, the size is the place the new touch will have.
        touchIndex_[id] = touches_.size();
        touches_.push_back(t);
        touchesChanged_.insert(id);
        return true;
    }

    if (it == touches_.end() || !it->onScreen()) return true; // a finger we never saw go down
    if (e.type == T::TouchMove) {
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        return true;
    }
    if (changed) return false; // went down earlier in this frame: it lifts next frame
    touchesChanged_.insert(id);
    // Position and delta stay as they were, and tap stays false, so a canceled touch does not act
    // as a tap.
    if (e.type == T::TouchCancel) {
        it->phase = TouchPhase::Canceled;
        return true;
    }
    it->deltaPosition += e.position - it->position;
    it->position = e.position;
    it->phase = TouchPhase::Ended;
    const float dpi = engine_.device.dpi > 0 ? engine_.device.dpi : 160.0f;
    // At 320 dpi the default 10 dp makes 20 pixels; an unknown dpi counts as 160, where one dp is
    // one pixel.
    const float radiusPx = tapRadiusDp * dpi / 160.0f;
    // Times are those of the frames that applied the events, and the small tolerance absorbs
    // rounding at the limit. Distance is from press to lift point, so a finger that strayed and
    // came back can still tap.
    it->tap = now - it->startTime <= tapTime + 1e-6 &&
              Vector2::Distance(it->position, it->startPosition) <= radiusPx;
    return true;
}

int InputDevices::touchCount() const {
    int n = static_cast<int>(
        std::count_if(touches_.begin(), touches_.end(), [](const Touch& t) { return t.onScreen(); }));
    if (mouseCountsAsTouch && GetMouseButton(MouseButton::Left)) ++n;
    return n;
}

Touch InputDevices::GetTouch(int index) const {
    int i = 0;
    for (const auto& t : touches_) {
        if (!t.onScreen()) continue;
        if (i++ == index) return t;
    }
    // After the loop `i` is the number of fingers on the screen, so the mouse answers only to the
    // index just past them.
    if (mouseCountsAsTouch && GetMouseButton(MouseButton::Left) && i == index) {
        Touch m;
        m.fingerId = kMouseFingerId;
        m.position = mousePosition_;
        m.deltaPosition = mouseDelta_;
        m.startPosition = mousePress_[0];
        m.phase = GetMouseButtonDown(MouseButton::Left)
                      ? TouchPhase::Began
                      : (mouseDelta_.sqrMagnitude() > 0 ? TouchPhase::Moved : TouchPhase::Stationary);
        return m;
    }
    // Any other index, negative ones included, is logged and gets a default Touch.
    Log::Errorf("GetTouch({}) with only {} fingers on the screen", index, touchCount());
    return {};
}

const Touch* InputDevices::primaryTouch() const {
    // New touches are appended and erasing keeps the order, so the front is the oldest. The
    // pointer leads into touches_ and must not be kept beyond the frame.
    return touches_.empty() ? nullptr : &touches_.front();
}

const Touch* InputDevices::FindTouch(int fingerId) const {
    const auto found = touchIndex_.find(fingerId);
    return found == touchIndex_.end() ? nullptr : &touches_[found->second];
}

} // namespace engine
