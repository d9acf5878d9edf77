#pragma once
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Object;
class SceneObject;
struct ObjectLife;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,
    InSine,
    OutSine,
    InOutSine
};
float Evaluate(Ease ease, float t);

struct TweenState {
    std::shared_ptr<ObjectLife> targetLife; // none: the tween has no target and never ends early
    bool hasTarget = false;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;
    Ease ease = Ease::OutQuad;
    bool realTime = false;
    bool started = false;
    bool done = false;
    bool completed = false;           // reached its end (by time or by Kill(true)), as opposed to killed
    std::function<void()> capture;    // reads the start value, on the first update past the delay
    std::function<void(float)> apply; // eased progress 0..1
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

// Fluent handle to a running tween. Settings made in the same frame the tween was created take
// effect before its first update.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}

    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease e);
    // Real time: advances on unscaled time, so it runs during a pause.
    TweenHandle& SetRealTime(bool on = true);
    TweenHandle& OnUpdate(std::function<void()> f);
    TweenHandle& OnComplete(std::function<void()> f);

    bool IsActive() const;
    bool IsComplete() const { return s_ && s_->completed; }
    // Ends the tween where it stands; with complete, jumps to the end and calls its completion.
    void Kill(bool complete = false);

private:
    std::shared_ptr<TweenState> s_;
};

// Advances every tween once a frame, in creation order, so a newer tween on the same value wins.
class TweenManager {
public:
    TweenHandle Add(std::shared_ptr<TweenState> s);
    void Step(float scaledDt, float unscaledDt);
    size_t ActiveCount() const { return tweens_.size(); }
    void KillAll();

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

// Tween factory. Every tween with a target ends (without completing) when the target's scene
// object is destroyed. Default easing is out-quadratic.
namespace Tweens {

TweenHandle Move(SceneObject* target, Vector3 worldEnd, float duration);
TweenHandle LocalMove(SceneObject* target, Vector3 localEnd, float duration);
TweenHandle Rotate(SceneObject* target, Quaternion worldEnd, float duration);
// Turns the target so that its forward points at worldPoint, free on all axes.
TweenHandle LookAt(SceneObject* target, Vector3 worldPoint, float duration, Vector3 up = Vector3::up());
TweenHandle Scale(SceneObject* target, Vector3 end, float duration);
// A plain number from `from` to `to`, handed to onValue at every update.
TweenHandle Float(float from, float to, float duration, std::function<void(float)> onValue,
                  Object* owner = nullptr);
// Any value through a getter and setter; the start value is read on the first update.
TweenHandle To(Object* owner, std::function<float()> get, std::function<void(float)> set, float end,
               float duration);
TweenHandle To(Object* owner, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
               float duration);
TweenHandle To(Object* owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
               float duration);

} // namespace Tweens

} // namespace engine
