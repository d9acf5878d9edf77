/*
 * Runs timed value changes. The factories in Tweens build a TweenState whose apply function writes
 * the eased value, and add it to the current engine's TweenManager. Step then advances each state
 * on its chosen clock, waits out the delay, captures a start value if the tween needs one, applies
 * progress and fires the callbacks. Handle and manager share the state, so settings and Kill act
 * on the running tween, and the done flag ends it from either side.
 */
#include "engine/Tween.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kEndSlack = 1e-5f; // seconds
} // namespace

// Expects t in 0..1 and does not clamp it. At t = 0.5 InQuad gives 0.25 and OutQuad 0.75. OutBack
// gives about 1.09 there, passing the end before settling on 1, so its callers need an unclamped
// lerp.
float Evaluate(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return -t * (t - 2);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        float u = t - 1;
        return u * u * u + 1;
    }
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case Ease::OutBack: {
        const float c1 = 1.70158f, c3 = c1 + 1;
        float u = t - 1;
        return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InSine:
        return 1 - std::cos(t * Mathf::PI / 2);
    case Ease::OutSine:
        return std::sin(t * Mathf::PI / 2);
    case Ease::InOutSine:
        return -(std::cos(Mathf::PI * t) - 1) / 2;
    }
    return t;
}

// Elapsed time includes the delay, so a change while running shifts progress: at 0.8 s elapsed,
// raising the delay from 0 to 0.5 leaves 0.3 s of run.
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (s_) s_->delay = std::max(0.0f, seconds);
    return *this;
}
TweenHandle& TweenHandle::SetEase(Ease e) {
    if (s_) s_->ease = e;
    return *this;
}
TweenHandle& TweenHandle::SetRealTime(bool on) {
    if (s_) s_->realTime = on;
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> f) {
    if (s_) s_->onUpdate = std::move(f);
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> f) {
    if (s_) s_->onComplete = std::move(f);
    return *this;
}

bool TweenHandle::IsActive() const {
    // A lost target makes the tween inactive at once, even before Step marks it done.
    return s_ && !s_->done && (!s_->hasTarget || (s_->targetLife && s_->targetLife->ptr));
}

void TweenHandle::Kill(bool complete) {
    if (!s_ || s_->done) return;
    // A tween whose target is gone ends without completing, whatever was asked.
    const bool targetAlive = IsActive();
    // Set before the callbacks, so a Kill made from inside them returns at once. IsActive also
    // reads this flag, which is why the target was checked first.
    s_->done = true;
    if (complete && targetAlive) {
        // A tween killed during its delay has not captured yet. LookAt works out its end rotation
        // there, so apply(1) would otherwise have no real end to use.
        if (!s_->started && s_->capture) s_->capture();
        s_->started = true;
        s_->completed = true;
        if (s_->apply) s_->apply(1.0f);
        if (s_->onComplete) s_->onComplete();
    }
}

TweenHandle TweenManager::Add(std::shared_ptr<TweenState> s) {
    tweens_.push_back(s);
    return TweenHandle(std::move(s));
}

void TweenManager::Step(float scaledDt, float unscaledDt) {
    // Index loop: completion callbacks may create tweens, which then run in this same pass.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // The copied pointer keeps the state alive if a callback grows the list or clears it
        // through KillAll.
        auto s = tweens_[i];
        if (s->done) continue;
        if (s->hasTarget && !(s->targetLife && s->targetLife->ptr)) {
            s->done = true;
            continue;
        }
        // Delay and run share one clock. With delay 0.5 and duration 1, elapsed 0.75 gives run
        // 0.25, which OutQuad eases to 0.4375.
        s->elapsed += s->realTime ? unscaledDt : scaledDt;
        if (s->elapsed < s->delay) continue;
        if (!s->started) {
            s->started = true;
            if (s->capture) s->capture();
        }
        const float run = s->elapsed - s->delay;
        // Frame times summed in a float fall a hair short of the exact total; a tween as long as
        // N frames still ends on the Nth.
        const bool finished = run >= s->duration - kEndSlack;
        // The last update applies exactly 1 without easing. A zero duration is finished at once,
        // so the division is not reached.
        float e = finished ? 1.0f : Evaluate(s->ease, Mathf::Clamp01(run / s->duration));
        if (s->apply) s->apply(e);
        if (s->onUpdate) s->onUpdate();
        if (s->done) continue; // killed from its own update: no completion
        if (finished) {
            // Marked before the callback, so the handle already reads as complete inside it and a
            // Kill there does nothing.
            s->done = true;
            s->completed = true;
            if (s->onComplete) s->onComplete();
        }
    }
    // Removal waits until the loop is over, so indices hold during the pass, and the survivors
    // keep their creation order.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return s->done; }),
                  tweens_.end());
}

void TweenManager::KillAll() {
    // Handles may outlive the list, so each state is marked done for them to read as inactive. No
    // completion is called.
    for (auto& s : tweens_)
        s->done = true;
    tweens_.clear();
}

namespace Tweens {
namespace {

std::shared_ptr<TweenState> NewState(Object* owner, float duration) {
    auto s = std::make_shared<TweenState>();
    // Negative, infinite and NaN durations become 0, so such a tween finishes on its first update
    // past the delay.
    s->duration = std::max(0.0f, std::isfinite(duration) ? duration : 0.0f);
    if (owner) {
        s->hasTarget = true;
        s->targetLife = owner->life();
    }
    return s;
}

template <class T, class Lerp>
TweenHandle ToImpl(Object* owner, std::function<T()> get, std::function<void(T)> set, T end, float duration,
                   Lerp lerp) {
    auto s = NewState(owner, duration);
    // Shared by the two closures: capture writes the start value and apply reads it. Each update
    // interpolates from that fixed start, so outside changes to the value are overwritten, not
    // added to.
    auto start = std::make_shared<T>();
    s->capture = [get, start] { *start = get(); };
    s->apply = [set, start, end, lerp](float e) { set(lerp(*start, end, e)); };
    return Engine::Current().tweens.Add(std::move(s));
}

} // namespace

TweenHandle Move(SceneObject* target, Vector3 worldEnd, float duration) {
    // The closures hold a raw transform pointer. It stays usable because Step and Kill check that
    // the target is alive before calling them.
    Transform* t = &target->transform();
    return ToImpl<Vector3>(
        target, [t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, worldEnd, duration,
        Vector3::LerpUnclamped);
}

TweenHandle LocalMove(SceneObject* target, Vector3 localEnd, float duration) {
    Transform* t = &target->transform();
    return ToImpl<Vector3>(
        target, [t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, localEnd,
        duration, Vector3::LerpUnclamped);
}

TweenHandle Rotate(SceneObject* target, Quaternion worldEnd, float duration) {
    Transform* t = &target->transform();
    return ToImpl<Quaternion>(
        target, [t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, worldEnd, duration,
        Quaternion::SlerpUnclamped);
}

TweenHandle LookAt(SceneObject* target, Vector3 worldPoint, float duration, Vector3 up) {
    Transform* t = &target->transform();
    auto s = NewState(target, duration);
    auto start = std::make_shared<Quaternion>();
    auto end = std::make_shared<Quaternion>();
    // The end rotation is worked out when the tween starts, from where the target stands then.
    s->capture = [t, start, end, worldPoint, up] {
        *start = t->rotation();
        // A target standing on the point has no direction to face, so it keeps its starting
        // rotation.
        Vector3 d = worldPoint - t->position();
        *end = d.sqrMagnitude() > 1e-12f ? Quaternion::LookRotation(d, up) : *start;
    };
    s->apply = [t, start, end](float e) { t->SetRotation(Quaternion::SlerpUnclamped(*start, *end, e)); };
    return Engine::Current().tweens.Add(std::move(s));
}

TweenHandle Scale(SceneObject* target, Vector3 end, float duration) {
    Transform* t = &target->transform();
    return ToImpl<Vector3>(
        target, [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, duration,
        Vector3::LerpUnclamped);
}

// The start is given, so there is no capture. Without an owner the tween runs until it finishes or
// is killed.
TweenHandle Float(float from, float to, float duration, std::function<void(float)> onValue, Object* owner) {
    auto s = NewState(owner, duration);
    s->apply = [from, to, onValue = std::move(onValue)](float e) {
        onValue(Mathf::LerpUnclamped(from, to, e));
    };
    return Engine::Current().tweens.Add(std::move(s));
}

// The owner only decides when the tween ends early. Whatever get and set reach must stay valid for
// as long as the tween can run, in the overloads below too.
TweenHandle To(Object* owner, std::function<float()> get, std::function<void(float)> set, float end,
               float duration) {
    return ToImpl<float>(owner, std::move(get), std::move(set), end, duration, Mathf::LerpUnclamped);
}

TweenHandle To(Object* owner, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
               float duration) {
    return ToImpl<Vector3>(owner, std::move(get), std::move(set), end, duration, Vector3::LerpUnclamped);
}

TweenHandle To(Object* owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
               float duration) {
    return ToImpl<Color>(owner, std::move(get), std::move(set), end, duration, Color::LerpUnclamped);
}

} // namespace Tweens
} // namespace engine
