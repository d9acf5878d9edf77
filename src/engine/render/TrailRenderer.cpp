#include "engine/render/TrailRenderer.h"

#include "engine/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void TrailRenderer::Awake() {
    Engine::Current().GetService<RenderSystem>().AddTrail(this);
}

void TrailRenderer::OnDestroy() {
    if (auto* s = Engine::Current().FindService<RenderSystem>()) s->RemoveTrail(this);
}

float TrailRenderer::WidthAt(float age) const {
    float f = time > 0 ? Mathf::Clamp01(age / time) : 1.0f;
    return Mathf::LerpUnclamped(startWidth, endWidth, f);
}

Color TrailRenderer::ColorAt(float age) const {
    float f = time > 0 ? Mathf::Clamp01(age / time) : 1.0f;
    return Color::LerpUnclamped(startColor, endColor, f);
}

void TrailRenderer::Simulate(double now) {
    while (!points_.empty() && now - points_.front().time >= time)
        points_.pop_front();
    if (!emitting) return;
    Vector3 p = transform().position();
    float minD = minVertexDistance > 0 ? minVertexDistance : 0.0f;
    if (points_.empty() || (p - points_.back().position).sqrMagnitude() >= minD * minD)
        if (points_.empty() || p != points_.back().position) points_.push_back({p, now});
}

} // namespace engine
