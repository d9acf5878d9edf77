#pragma once
#include "engine/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

#include <deque>

namespace engine {

class Animator;

// A streak behind its moving object: the world positions the object passed through, each kept
// for `time` seconds of scaled time. While emitting, a point is added whenever the object has
// moved `minVertexDistance` from the newest one; the streak is drawn from the oldest point to the
// object's current position, narrowing and fading with age from the start to the end values.
class TrailRenderer : public Renderer {
    RUMBO_COMPONENT(TrailRenderer, Renderer)
public:
    struct Point {
        Vector3 position;
        double time; // scaled seconds when it was laid
    };

    float time = 5; // seconds a point lives
    float minVertexDistance = 0.1f;
    float startWidth = 1; // at the newest end
    float endWidth = 0;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    bool emitting = true;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int i) const { return points_[static_cast<size_t>(i)].position; }
    const std::deque<Point>& points() const { return points_; }
    // Width and colour of the streak for a point of this age (seconds).
    float WidthAt(float age) const;
    Color ColorAt(float age) const;

    // One step (the render system calls it every frame with the scaled clock).
    void Simulate(double now);

    void OnEnable() override;
    void OnDisable() override;

private:
    // Keeps the pose of the animator whose bones carry the trail written (see
    // AnimationSystem): the trail follows a limb, and a limb moves only when posed.
    void FollowPose();

    std::deque<Point> points_; // oldest first
    Ref<Animator> posedBy_;
    const SceneObject* posedUnder_ = nullptr; // the parent posedBy_ was found from
};

} // namespace engine
