#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Animator;
class Engine;

// Engine service that advances every enabled animator on an active object once per frame, in the
// animation phase (after routines, before LateUpdate). Animators join when enabled and leave when
// disabled; one that joins during the phase (from an event) first moves in the next frame.
class AnimationSystem {
public:
    explicit AnimationSystem(Engine& engine);
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void Add(Animator* a);
    void Remove(Animator* a);
    // One animation phase; the engine's hook calls it with the frame's deltas.
    void Tick(float scaledDt, float unscaledDt);
    size_t count() const;

private:
    Engine& engine_;
    std::vector<Animator*> animators_; // null where one left during a tick
    bool ticking_ = false;
    bool holes_ = false;
};

} // namespace engine
