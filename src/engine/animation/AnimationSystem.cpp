#include "engine/animation/AnimationSystem.h"

#include "engine/Engine.h"
#include "engine/animation/Animator.h"

#include <algorithm>

namespace engine {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
    engine_.AddHook(Phase::Animation,
                    [this] { Tick(engine_.time.deltaTime, engine_.time.unscaledDeltaTime); });
}

void AnimationSystem::Add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    if (ticking_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

size_t AnimationSystem::count() const {
    return static_cast<size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::Tick(float scaledDt, float unscaledDt) {
    ticking_ = true;
    // Index loop over the count at the start: events may enable or disable animators.
    for (size_t i = 0, n = animators_.size(); i < n; ++i)
        if (Animator* a = animators_[i]; a && a->isActiveAndEnabled()) a->Tick(scaledDt, unscaledDt);
    ticking_ = false;
    if (holes_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        holes_ = false;
    }
}

} // namespace engine
