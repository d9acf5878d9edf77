/*
 * Turns the object's movement into a queue of timed points, dropping expired ones from the front
 * and adding new ones at the back. FollowPose() keeps one pose reader on the animator found for
 * the object, so the reader added there must be removed when the animator changes or the trail is
 * disabled.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void TrailRenderer::OnEnable() {
    Engine::Current().GetService<RenderSystem>().AddTrail(this);
    FollowPose();
}

void TrailRenderer::OnDisable() {
    if (auto* s = Engine::Current().FindService<RenderSystem>()) s->RemoveTrail(this);
    if (Animator* a = posedBy_.get()) a->RemovePoseReader();
    posedBy_ = nullptr;
    posedUnder_ = nullptr;
}

void TrailRenderer::FollowPose() {
    const SceneObject* parent = sceneObject()->parent();
    Animator* a = Animator::PosingOf(sceneObject());
    posedUnder_ = parent;
    if (a == posedBy_.get()) return;
    if (Animator* old = posedBy_.get()) old->RemovePoseReader();
    posedBy_ = a;
    if (a) a->AddPoseReader();
}

float TrailRenderer::WidthAt(float age) const {
    // A `time` of zero or less counts as fully aged, which avoids a division by zero. With time 5,
    // age 2.5 gives 0.5.
    float f = time > 0 ? Mathf::Clamp01(age / time) : 1.0f;
    return Mathf::LerpUnclamped(startWidth, endWidth, f);
}

Color TrailRenderer::ColorAt(float age) const {
    float f = time > 0 ? Mathf::Clamp01(age / time) : 1.0f;
    return Color::LerpUnclamped(startColor, endColor, f);
}

void TrailRenderer::Simulate(double now) {
    // Points are in time order, so the loop stops at the first live one. It runs before the
    // emitting test so that a stopped trail still ages away.
    while (!points_.empty() && now - points_.front().time >= time)
        points_.pop_front();
    if (!emitting) return;
    // Moved to another limb since the last step (the attack clips move it), or made before the
    // animator of its rig.
    if (sceneObject()->parent() != posedUnder_ || !posedBy_) FollowPose();
    Vector3 p = transform().position();
    float minD = minVertexDistance > 0 ? minVertexDistance : 0.0f;
    // With a minimum distance of 0 the first test passes even at rest; the second then keeps out
    // repeated points.
    if (points_.empty() || (p - points_.back().position).sqrMagnitude() >= minD * minD)
        if (points_.empty() || p != points_.back().position) points_.push_back({p, now});
}

} // namespace engine
