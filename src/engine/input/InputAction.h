#pragma once
#include "engine/input/CallbackContext.h"
#include "engine/input/InputActionEvent.h"
#include "engine/input/InputControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class InputActionMap;
struct InputBinding;

// One logical input of an action map ("Move", "Counter"). Its value comes from the map's
// bindings to it; while the map is enabled the action goes through its phases once per frame, in
// the input step, and raises started / performed / canceled:
//  - Value: started then performed when a bound control leaves its resting value, performed on
//    every change, canceled when it rests again. The strongest bound control wins.
//  - Button: started when pressed at all, performed past the press point, canceled when released
//    (or let go before reaching the press point).
//  - PassThrough: performed on every change of any bound control, never started; canceled only
//    when the map is disabled.
// Without an initial state check, a control already held when the map is enabled is ignored until
// it is released (Button) or changes (Value, PassThrough).
class InputAction {
public:
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionType type() const { return type_; }
    const std::string& expectedControlType() const { return expectedControlType_; }
    const std::string& processors() const { return processors_; }
    const std::string& interactions() const { return interactions_; }
    bool initialStateCheck() const { return initialStateCheck_; }
    InputActionMap* actionMap() const { return map_; }
    // The bindings that feed this action, in stored order (composites and their parts included).
    std::vector<const InputBinding*> bindings() const;

    bool enabled() const;
    InputActionPhase phase() const { return phase_; }

    InputActionEvent started;
    InputActionEvent performed;
    InputActionEvent canceled;

    // The current value (zero while disabled or at rest); see CallbackContext::ReadValue.
    template <class T> T ReadValue() const {
        return CallbackContext(nullptr, phase_, value_, 0, 0, nullptr).ReadValue<T>();
    }
    const ControlValue& value() const { return value_; }
    // The binding whose control gave the value of the last update (none at rest or disabled), so
    // a reader can tell a stick from a pointer when one action carries both.
    const InputBinding* activeBinding() const { return activeBinding_; }
    bool IsPressed() const { return value_.magnitude() >= kButtonPressPoint; }
    // Crossed the press point / fell below the release point / performed, in this frame.
    bool WasPressedThisFrame() const;
    bool WasReleasedThisFrame() const;
    bool WasPerformedThisFrame() const;
    bool triggered() const { return WasPerformedThisFrame(); }

private:
    friend class InputActionMap;
    friend class InputActionAsset;
    friend struct InputActionAssetLoader;
    InputAction() = default;

    // One frame's step from the strongest value of the bindings.
    void Advance(ControlValue v, const InputBinding* from, double now, uint64_t frame);
    // A PassThrough action's control changed.
    void PassThrough(ControlValue v, const InputBinding* from, double now, uint64_t frame);
    // The map was enabled: note what is already held, for actions without initial state check.
    void OnEnabled(ControlValue current);
    void OnDisabled(double now);
    // Raises the phase event and tells whether the map is still enabled afterwards.
    bool Fire(InputActionPhase phase, const InputBinding* from, double now);

    InputActionMap* map_ = nullptr;
    std::string name_, id_, expectedControlType_, processors_, interactions_;
    InputActionType type_ = InputActionType::Value;
    bool initialStateCheck_ = false;
    std::vector<int> bindingIndices_; // into the map's bindings

    InputActionPhase phase_ = InputActionPhase::Disabled;
    ControlValue value_{};
    const InputBinding* activeBinding_ = nullptr;
    ControlValue baseline_{};
    bool waitForRelease_ = false; // Button held since enabling, or released past its release point only
    bool waitForChange_ = false;  // Value held since enabling, without initial state check
    bool vectorValued_ = false;
    double startTime_ = 0;
    uint64_t pressedFrame_ = 0, releasedFrame_ = 0, performedFrame_ = 0;
};

} // namespace engine
