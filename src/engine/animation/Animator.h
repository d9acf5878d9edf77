#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/animation/AnimatorController.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Runs one AnimatorController on a rig of bones below this object. Parameters are set by game
// code at any time; the state machine advances once per frame in the animation phase, on scaled
// time (unscaled with `unscaledTime`):
//  1. at most one transition is taken, tested on the values as they stand: any-state transitions
//     first, then those of the current state (not while a crossfade runs). Triggers named by the
//     transition taken are consumed; a trigger no transition takes stays set until it is taken or
//     reset.
//  2. the playheads advance; the pose (crossfaded, and blended for 1D blend trees) is written to
//     the bones' local position and rotation. Bones no clip animates are left alone.
//  3. the events of the current state's clip that the playhead crossed this frame are sent, in
//     time order, as messages to the components of this object. An event at time t fires in the
//     frame whose playhead reaches t (a few microseconds of rounding count as reached), once per
//     pass over it; a state that does not move (time scale 0) fires nothing. Only the state being
//     played sends events: a state fading out is silent, and of a blend tree only its heaviest
//     clip speaks, so a locomotion blend never doubles its footsteps.
// A transition with neither conditions nor exit time waits for the end of the clip (exit time 1).
class Animator : public Component {
    RUMBO_COMPONENT(Animator, Component)
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller) {
        SetController(std::move(controller));
    }

    float speed = 1;           // multiplier on every state's rate; >= 0
    bool unscaledTime = false; // advance on real time (menus that animate while the game is paused)

    // Starts over in the controller's default state with its default parameter values.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // Parameters by name, or by id (StringToHash of the name, worked out once by the caller):
    // the forms for values set every frame.
    static constexpr int StringToHash(std::string_view name) {
        return AnimatorController::StringToHash(name);
    }
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    // Moves the parameter toward `value` as a critically damped spring that gets there in about
    // `dampTime` seconds; a zero `deltaTime` leaves it where it is, a zero `dampTime` sets it.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Switches to the state at once, without a crossfade, at the given normalized time; the
    // playhead moves from there in this frame's animation phase. An unknown name is logged and
    // changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0);

    bool HasState(std::string_view name) const;
    // The state being played (the destination during a crossfade); empty without a controller.
    std::string_view currentStateName() const;
    bool IsInState(std::string_view name) const { return !name.empty() && currentStateName() == name; }
    // Time in the current state over its length; goes past 1 (2.5 = halfway through the third loop).
    float normalizedTime() const { return static_cast<float>(current_.normalized); }
    bool isInTransition() const { return fadeDuration_ > 0; }

    // The bone of that name bound by this animator, or none.
    SceneObject* GetBone(std::string_view name) const;
    // Binds the controller's bones again (after the rig below this object changed).
    void Rebind();

    // The animation phase (called by the AnimationSystem service; public for benchmarks). The
    // pose is written when `drawn` (a front-end draws the bones) or a reader is registered.
    void Tick(float scaledDt, float unscaledDt, bool drawn = true);

    // Something below this animator's bones reads where they are (a trail, an effect) and needs
    // the pose of every frame even when nothing draws. Counted; each Add needs its Remove.
    void AddPoseReader() { ++poseReaders_; }
    void RemovePoseReader() {
        if (poseReaders_ > 0) --poseReaders_;
    }
    int poseReaders() const { return poseReaders_; }
    // The animator whose bones carry `o` (o is one of its bound bones or below one), or none.
    static Animator* PosingOf(const SceneObject* o);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    struct Playing {
        int state = -1;
        double normalized = 0;
        bool fresh = true; // no advance yet: an event at time 0 is still ahead
    };
    struct Binding {
        Ref<SceneObject> bone;
        Transform* transform = nullptr;
        Vector3 bindPosition;
        Quaternion bindRotation;
        bool alive = false; // `bone` tested live when aliveCheckedAt_ was taken
    };
    int Param(std::string_view name, AnimatorParameterType type) const;
    int Param(int id, AnimatorParameterType type) const;
    // The index found for a parameter (-1: none) checked for its type, with a warning once.
    int Checked(int index, std::string_view name, AnimatorParameterType type) const;
    void SetFloatAt(int i, std::string_view name, float value);
    void DampFloatAt(int i, std::string_view name, float target, float dampTime, float dt);
    void Enter(int state, float normalizedTime);
    bool TryTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Take(const AnimatorTransition& t);
    float Weight(const AnimatorState& s, size_t motion) const;
    float StateLength(const AnimatorState& s) const;
    void Advance(Playing& p, float dt, bool collectEvents);
    void CollectEvents(const AnimatorState& s, double n0, double n1, bool fresh);
    void WritePose();
    void AccumulateState(const Playing& p, float weight);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> floats_;   // per parameter
    std::vector<float> velocity_; // of damped floats
    std::vector<char> flags_;     // bools and triggers
    Playing current_;
    Playing previous_; // the state fading out
    float fadeElapsed_ = 0;
    float fadeDuration_ = 0;
    std::vector<Binding> bindings_;
    bool bound_ = false;
    // Object::destroyedCount() when the bindings' `alive` were last refreshed.
    unsigned long long aliveCheckedAt_ = 0;
    // Scratch of the pose pass, kept to avoid allocating every frame.
    std::vector<Vector3> pos_, samplePos_;
    std::vector<Quaternion> rot_, sampleRot_;
    std::vector<unsigned char> animated_; // bit 1: position written, bit 2: rotation
    struct RotationSample {
        size_t slot;
        Quaternion a, b; // the keys around the playhead
        float f;         // blend from a to b; 0: a as it is
    };
    std::vector<RotationSample> rotationSamples_; // of one clip
    std::vector<uint32_t> keyHints_;              // the key each curve found last (AnimatorMotion::hintBase)
    std::vector<const AnimationEvent*> events_;
    mutable std::vector<std::string> warned_;
    int poseReaders_ = 0;
    size_t systemSlot_ = static_cast<size_t>(-1); // in the AnimationSystem's list
};

} // namespace engine
