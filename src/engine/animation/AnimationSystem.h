#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Animator;
class Engine;

// Engine service that advances every enabled animator on an active object once per frame, in the
// animation phase (after routines, before LateUpdate). Animators join when enabled and leave when
// disabled; one that joins during the phase (from an event) first moves in the next frame. They
// tick in the order they joined.
//
// Poses are for the eye. While a front-end draws the bones (the default), every animator writes
// its pose each frame. A front-end that draws nothing (the headless run) says so with
// SetDrawn(false): then an animator writes its pose only while something below its bones reads
// it (a trail, an effect: Animator::AddPoseReader), and its state machine, clock and events run
// exactly as before. No game rule reads a bone.
class AnimationSystem {
public:
    explicit AnimationSystem(Engine& engine);
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void Add(Animator* a);
    void Remove(Animator* a);
    // One animation phase; the engine's hook calls it with the frame's deltas.
    void Tick(float scaledDt, float unscaledDt);
    size_t count() const { return live_; }

    bool drawn() const { return drawn_; }
    void SetDrawn(bool drawn) { drawn_ = drawn; }

private:
    void Compact();

    Engine& engine_;
    std::vector<Animator*> animators_; // null where one left; each knows its slot
    size_t live_ = 0;
    bool holes_ = false;
    bool drawn_ = true;
};

} // namespace engine
