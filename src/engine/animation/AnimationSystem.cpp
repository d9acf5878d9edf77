#include "engine/animation/AnimationSystem.h"

#include "engine/Engine.h"
#include "engine/animation/Animator.h"

#include <algorithm>

namespace engine {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
    engine_.AddHook(Phase::Animation,
                    [this] { Tick(engine_.time.deltaTime, engine_.time.unscaledDeltaTime); });
}

// Slots instead of searches: a stress level switches thousands of animators on and off at once.
void AnimationSystem::Add(Animator* a) {
    if (a->systemSlot_ < animators_.size() && animators_[a->systemSlot_] == a) return;
    a->systemSlot_ = animators_.size();
    animators_.push_back(a);
    ++live_;
}

void AnimationSystem::Remove(Animator* a) {
    if (a->systemSlot_ >= animators_.size() || animators_[a->systemSlot_] != a) return;
    animators_[a->systemSlot_] = nullptr;
    a->systemSlot_ = static_cast<size_t>(-1);
    holes_ = true;
    --live_;
}

// Closes the holes keeping the order, so that animators tick (and send their events) in the
// order they joined.
void AnimationSystem::Compact() {
    size_t out = 0;
    for (Animator* a : animators_)
        if (a) {
            a->systemSlot_ = out;
            animators_[out++] = a;
        }
    animators_.resize(out);
    holes_ = false;
}

void AnimationSystem::Tick(float scaledDt, float unscaledDt) {
    if (holes_) Compact();
    // Index loop over the count at the start: events may enable or disable animators.
    for (size_t i = 0, n = animators_.size(); i < n; ++i)
        if (Animator* a = animators_[i]; a && a->isActiveAndEnabled()) a->Tick(scaledDt, unscaledDt, drawn_);
    if (holes_) Compact();
}

} // namespace engine
