/*
 * Runs an action's phase machine: the map supplies a control value, Advance or PassThrough
 * compares it with the stored phase and value, and Fire raises the matching event. State is
 * written before each event, so callbacks that query the action see the new phase and value. A
 * callback may disable the map, so a step that still has phase changes to make checks Fire's
 * result first. Presses, releases and performs are remembered as frame numbers, with 0 meaning
 * never.
 */
#include "engine/input/InputAction.h"

#include "engine/Engine.h"
#include "engine/input/InputActionMap.h"

namespace engine {
namespace {
uint64_t CurrentFrame() {
    return Engine::HasCurrent() ? Engine::Current().time.frameCount : 0;
}
} // namespace

std::vector<const InputBinding*> InputAction::bindings() const {
    std::vector<const InputBinding*> out;
    // The pointers refer to the map's own bindings, so they must not be kept beyond a change to
    // that list.
    for (int i : bindingIndices_)
        out.push_back(&map_->bindings()[static_cast<size_t>(i)]);
    return out;
}

bool InputAction::enabled() const {
    return map_ && map_->enabled();
}

bool InputAction::WasPressedThisFrame() const {
    return pressedFrame_ != 0 && pressedFrame_ == CurrentFrame();
}
bool InputAction::WasReleasedThisFrame() const {
    return releasedFrame_ != 0 && releasedFrame_ == CurrentFrame();
}
bool InputAction::WasPerformedThisFrame() const {
    return performedFrame_ != 0 && performedFrame_ == CurrentFrame();
}

// On false the phase belongs to OnDisabled, and a caller must not overwrite it.
bool InputAction::Fire(InputActionPhase phase, const InputBinding* from, double now) {
    CallbackContext ctx(this, phase, value_, now, startTime_, from);
    switch (phase) {
    case InputActionPhase::Started:
        started.Invoke(ctx);
        break;
    case InputActionPhase::Performed:
        performed.Invoke(ctx);
        break;
    case InputActionPhase::Canceled:
        canceled.Invoke(ctx);
        break;
    default:
        break;
    }
    return map_->enabled();
}

void InputAction::OnEnabled(ControlValue current) {
    phase_ = InputActionPhase::Waiting;
    value_ = {};
    value_.isVector = vectorValued_;
    waitForRelease_ = waitForChange_ = false;
    // With the check on, a control already held starts the action at the next Advance.
    if (initialStateCheck_) return;
    if (type_ == InputActionType::Button) {
        waitForRelease_ = current.magnitude() > 0;
    } else if (type_ == InputActionType::Value) {
        waitForChange_ = current.magnitude() > 0;
        baseline_ = current;
    }
}

void InputAction::OnDisabled(double now) {
    const bool inProgress = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    // Cleared first, so the canceled callback reads zero.
    value_ = {};
    value_.isVector = vectorValued_;
    if (inProgress) {
        phase_ = InputActionPhase::Canceled;
        CallbackContext ctx(this, InputActionPhase::Canceled, value_, now, startTime_, nullptr);
        canceled.Invoke(ctx);
    }
    // Set after the event, so during the callback the phase is still Canceled.
    phase_ = InputActionPhase::Disabled;
    activeBinding_ = nullptr;
    waitForRelease_ = waitForChange_ = false;
}

void InputAction::Advance(ControlValue v, const InputBinding* from, double now, uint64_t frame) {
    // Fits the value to the action's shape: 0.7 becomes (0.7, 0), and below, (0.6, 0.8) becomes
    // its length, 1.
    if (vectorValued_ && !v.isVector) v = {{v.v.x, 0}, true};
    if (!vectorValued_ && v.isVector) v = {{v.magnitude(), 0}, false};
    const float m = v.magnitude();
    activeBinding_ = m > 0 ? from : nullptr;

    if (type_ == InputActionType::Value) {
        if (waitForChange_) {
            // A control held at 0.4 since enabling stays silent until its value differs from 0.4.
            if (v == baseline_) return;
            waitForChange_ = false;
        }
        if (phase_ == InputActionPhase::Waiting) {
            if (m <= 0) return;
            value_ = v;
            startTime_ = now;
            phase_ = InputActionPhase::Started;
            if (!Fire(InputActionPhase::Started, from, now)) return;
            // Leaving rest raises both started and performed within the same step.
            phase_ = InputActionPhase::Performed;
            performedFrame_ = frame;
            Fire(InputActionPhase::Performed, from, now);
            return;
        }
        if (m <= 0) {
            value_ = v;
            phase_ = InputActionPhase::Canceled;
            // Returning here keeps a disabled action from being put back to Waiting.
            if (!Fire(InputActionPhase::Canceled, from, now)) return;
            phase_ = InputActionPhase::Waiting;
        } else if (!(v == value_)) {
            value_ = v;
            performedFrame_ = frame;
            Fire(InputActionPhase::Performed, from, now);
        }
        return;
    }

    // Button.
    value_ = v;
    // value_ is already updated, so reads show the held control while its events are held back.
    if (waitForRelease_) {
        if (m > 0) return;
        waitForRelease_ = false;
    }
    // A trigger going 0.3, 0.6, 0.4, 0.3 is started, performed, left alone, then canceled; the gap
    // between the press and release points stops flicker around 0.5.
    switch (phase_) {
    case InputActionPhase::Waiting:
        if (m <= 0) return;
        startTime_ = now;
        phase_ = InputActionPhase::Started;
        if (!Fire(InputActionPhase::Started, from, now)) return;
        // A full press within one frame is performed at once instead of a frame later.
        [[fallthrough]];
    case InputActionPhase::Started:
        if (m >= kButtonPressPoint) {
            phase_ = InputActionPhase::Performed;
            pressedFrame_ = performedFrame_ = frame;
            Fire(InputActionPhase::Performed, from, now);
        } else if (m <= 0) {
            phase_ = InputActionPhase::Canceled;
            if (!Fire(InputActionPhase::Canceled, from, now)) return;
            phase_ = InputActionPhase::Waiting;
        }
        return;
    case InputActionPhase::Performed:
        if (m >= kButtonReleasePoint) return;
        releasedFrame_ = frame;
        phase_ = InputActionPhase::Canceled;
        if (!Fire(InputActionPhase::Canceled, from, now)) return;
        phase_ = InputActionPhase::Waiting;
        // Still partly held (an analogue trigger easing off): a new press starts from rest.
        waitForRelease_ = m > 0;
        return;
    default:
        return;
    }
}

void InputAction::PassThrough(ControlValue v, const InputBinding* from, double now, uint64_t frame) {
    if (vectorValued_ && !v.isVector) v = {{v.v.x, 0}, true};
    value_ = v;
    activeBinding_ = v.magnitude() > 0 ? from : nullptr;
    // The phase stays Performed until the map is disabled, so only the first change after enabling
    // sets the start time.
    if (phase_ == InputActionPhase::Waiting) startTime_ = now;
    phase_ = InputActionPhase::Performed;
    performedFrame_ = frame;
    // Any change that ends at or above the press point counts as a press in that frame, even from
    // 0.6 to 0.7.
    if (v.magnitude() >= kButtonPressPoint && pressedFrame_ != frame) pressedFrame_ = frame;
    Fire(InputActionPhase::Performed, from, now);
}

} // namespace engine
