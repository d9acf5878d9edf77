#pragma once
#include "engine/animation/AnimationClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Bool, Trigger };
// The type's name as a warning about a parameter spells it.
const char* TypeName(AnimatorParameterType t);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode {
    If,      // bool true, or trigger set
    IfNot,   // bool false
    Greater, // float > threshold
    Less,    // float < threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1; // index into parameters()
    float threshold = 0;
};

// One clip of a state's motion. A plain state has one; a 1D blend tree has several, sorted by
// threshold, weighted by the value of the state's blend parameter.
struct AnimatorMotion {
    std::shared_ptr<const AnimationClip> clip;
    float threshold = 0;
    std::vector<int> curveSlots; // curve i of the clip drives bone slot curveSlots[i]
    // First of this motion's two entries per curve (position, rotation) in an animator's table
    // of the keys it found last (AnimatorController::keyHintCount entries in all).
    int hintBase = 0;
};

struct AnimatorState {
    std::string name;
    std::vector<AnimatorMotion> motions;
    int blendParameter = -1;      // float parameter of a 1D blend tree; -1 for a plain clip
    float speed = 1;              // playback rate, >= 0
    std::vector<int> transitions; // indices into transitions(), in the order they are tested
};

struct AnimatorTransition {
    int from = -1; // state index; -1 for "any state"
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1; // normalized time of the source state at which the transition may fire
    float duration = 0; // crossfade, seconds of the animator's clock
    float offset = 0;   // normalized time at which the destination starts
    // Any-state transitions only: whether it may restart the state already playing.
    bool canTransitionToSelf = true;
    bool valid = true; // false when it refers to something that does not exist; never fires
};

class AnimatorController;

// Fluent set-up of one transition, returned by AddTransition / AddAnyStateTransition.
class TransitionBuilder {
public:
    TransitionBuilder(AnimatorController* c, int index) : c_(c), index_(index) {}
    TransitionBuilder& If(std::string_view parameter);
    TransitionBuilder& IfNot(std::string_view parameter);
    TransitionBuilder& Greater(std::string_view parameter, float threshold);
    TransitionBuilder& Less(std::string_view parameter, float threshold);
    TransitionBuilder& ExitTime(float normalizedTime);
    TransitionBuilder& Duration(float seconds);
    TransitionBuilder& Offset(float normalizedTime);
    TransitionBuilder& CanTransitionToSelf(bool on);
    int index() const { return index_; }

private:
    TransitionBuilder& Add(AnimatorConditionMode mode, std::string_view parameter, float threshold);
    AnimatorController* c_;
    int index_;
};

// The definition of a state machine: parameters, states with their clips or blend trees, and
// transitions. It is data built in code and shared by every animator that uses it (one per kind
// of character), so nothing of a running animator lives here. Build it completely before handing
// it to animators: declare parameters first, then states, then transitions. Mistakes (unknown
// names, wrong parameter types) are logged when made, and the faulty piece never takes effect.
class AnimatorController {
public:
    // The id of a parameter name: a 32-bit FNV-1a hash of its bytes, the same in every build.
    static constexpr int StringToHash(std::string_view name) {
        uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    explicit AnimatorController(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    void AddFloat(std::string_view name, float defaultValue = 0);
    void AddBool(std::string_view name, bool defaultValue = false);
    void AddTrigger(std::string_view name);

    // Returns the state's index, or -1 when it cannot be added (duplicate name, no clip).
    int AddState(std::string_view name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
    struct BlendChild {
        std::shared_ptr<const AnimationClip> clip;
        float threshold;
    };
    int AddBlendTree(std::string_view name, std::string_view floatParameter, std::vector<BlendChild> children,
                     float speed = 1);
    // The state an animator starts in; the first state added unless set.
    void SetDefaultState(std::string_view name);

    TransitionBuilder AddTransition(std::string_view from, std::string_view to);
    TransitionBuilder AddAnyStateTransition(std::string_view to);

    int FindParameter(std::string_view name) const;
    // By the parameter's id (Animator::StringToHash of its name): no string compares, for the
    // values game code sets every frame.
    int FindParameter(int id) const;
    int FindState(std::string_view name) const;
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    const std::vector<int>& anyStateTransitions() const { return anyState_; }
    int defaultState() const { return defaultState_; }
    // Every bone any clip animates; the animator binds each to a descendant of the same name.
    const std::vector<std::string>& boneNames() const { return bones_; }
    int keyHintCount() const { return keyHints_; }

private:
    friend class TransitionBuilder;
    void AddParameter(std::string_view name, AnimatorParameterType type, float f, bool b);
    bool PrepareMotion(AnimatorMotion& m, std::string_view state);
    int BoneSlot(const std::string& bone);
    TransitionBuilder NewTransition(int from, std::string_view fromName, std::string_view to);

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<int> parameterIds_; // StringToHash of each parameter's name
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<int> anyState_;
    std::vector<std::string> bones_;
    int defaultState_ = -1;
    int keyHints_ = 0;
};

} // namespace engine
