/*
 * Keeps the camera registered with the render system while enabled and converts between world
 * points and screen pixels. WorldToScreenPoint and ScreenToWorldPoint are inverses built on the
 * same size, aspect and field of view, so a change to one must be mirrored in the other.
 * ScreenPointToRay is derived from the second.
 */
#include "engine/render/Camera.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    auto* sys = Engine::Current().FindService<RenderSystem>();
    if (!sys) return nullptr;
    for (Camera* c : sys->cameras())
        if (c->isActiveAndEnabled() && c->sceneObject()->tag == "MainCamera" &&
            !c->sceneObject()->destroyPending())
            return c;
    return nullptr;
}

void Camera::OnEnable() {
    Engine::Current().GetService<RenderSystem>().AddCamera(this);
}

void Camera::OnDisable() {
    if (auto* s = Engine::Current().FindService<RenderSystem>()) s->RemoveCamera(this);
}

// At least 1 by 1, so that a zero-sized screen cannot cause a division by zero.
Vector2 Camera::pixelSize() const {
    const Device& d = Engine::Current().device;
    return {static_cast<float>(std::max(1, d.screenWidth)), static_cast<float>(std::max(1, d.screenHeight))};
}

float Camera::aspect() const {
    Vector2 s = pixelSize();
    return s.x / s.y;
}

float Camera::TanHalfFov() const {
    // NaN would pass through the clamp, so it is replaced first; the limits keep the tangent
    // finite and positive.
    float fov = std::clamp(std::isfinite(fieldOfView) ? fieldOfView : 60.0f, 1.0f, 179.0f);
    return std::tan(fov * 0.5f * Mathf::Deg2Rad);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform& t = transform();
    Vector3 p = Quaternion::Inverse(t.rotation()) * (world - t.position());
    Vector2 size = pixelSize();
    float th = TanHalfFov();
    // Only the divisor is adjusted; the returned depth is the real one.
    float z = std::fabs(p.z) > 1e-6f ? p.z : 1e-6f;
    float nx = p.x / (z * th * aspect());
    float ny = p.y / (z * th);
    // Maps -1..1 to pixels: nx 0.5 on a 1920-wide screen gives 1440.
    return {(nx + 1) * 0.5f * size.x, (ny + 1) * 0.5f * size.y, p.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 size = pixelSize();
    float th = TanHalfFov();
    float nx = screen.x / size.x * 2 - 1, ny = screen.y / size.y * 2 - 1;
    Vector3 p{nx * screen.z * th * aspect(), ny * screen.z * th, screen.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * p;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // One unit deeper through the same pixel, which gives the direction.
    Vector3 far = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
    return {nearPoint, (far - nearPoint).normalized()};
}

} // namespace engine
