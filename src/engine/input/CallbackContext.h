#pragma once
#include "engine/input/InputControl.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <type_traits>

namespace engine {

class InputAction;
struct InputBinding;

enum class InputActionType { Value, Button, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

// Press threshold of button-like controls and the level a pressed button must fall below to count
// as released again.
inline constexpr float kButtonPressPoint = 0.5f;
inline constexpr float kButtonReleasePoint = 0.375f;

// What an action's started, performed and canceled callbacks receive: the action, the phase and
// the value at that moment (a 2-vector for stick-like actions, a number for buttons).
class CallbackContext {
public:
    CallbackContext() = default;
    CallbackContext(InputAction* action, InputActionPhase phase, ControlValue value, double time,
                    double startTime, const InputBinding* binding)
        : action_(action), phase_(phase), value_(value), time_(time), startTime_(startTime),
          binding_(binding) {}

    InputAction* action() const { return action_; }
    InputActionPhase phase() const { return phase_; }
    bool started() const { return phase_ == InputActionPhase::Started; }
    bool performed() const { return phase_ == InputActionPhase::Performed; }
    bool canceled() const { return phase_ == InputActionPhase::Canceled; }
    double time() const { return time_; }           // unscaled seconds
    double startTime() const { return startTime_; } // when the action started
    // The binding whose control gave the value (null on a cancel by disabling).
    const InputBinding* binding() const { return binding_; }
    const ControlValue& value() const { return value_; }

    // Vector2: the 2-vector ((v, 0) for a button); float: the number (the length for a
    // 2-vector); bool: pressed past the press point; Vector3 / Quaternion: tracked poses, which
    // no device of this engine has (zero / identity).
    template <class T> T ReadValue() const {
        if constexpr (std::is_same_v<T, Vector2>) {
            return value_.v;
        } else if constexpr (std::is_same_v<T, float>) {
            return value_.isVector ? value_.magnitude() : value_.v.x;
        } else if constexpr (std::is_same_v<T, bool>) {
            return ReadValueAsButton();
        } else if constexpr (std::is_same_v<T, Vector3>) {
            return Vector3{value_.v.x, value_.v.y, 0};
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            return Quaternion::identity();
        } else {
            static_assert(sizeof(T) == 0, "unsupported action value type");
        }
    }
    bool ReadValueAsButton() const { return value_.magnitude() >= kButtonPressPoint; }

private:
    InputAction* action_ = nullptr;
    InputActionPhase phase_ = InputActionPhase::Waiting;
    ControlValue value_{};
    double time_ = 0;
    double startTime_ = 0;
    const InputBinding* binding_ = nullptr;
};

} // namespace engine
