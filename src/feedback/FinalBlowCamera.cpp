/*
 * Builds a side view of two fighters from their current positions on each call. Only the chosen
 * side is remembered, from the first call after going live until the next time.
 */
#include "feedback/FinalBlowCamera.h"

#include "engine/SceneObject.h"
#include "engine/render/Camera.h"

namespace rumbo::feedback {

using engine::Vector3;

engine::CameraState FinalBlowCamera::ComputeState(float dt) {
    if (!player || !focus) return VirtualCamera::ComputeState(dt);
    const Vector3 p = player->transform().position(), f = focus->transform().position();
    Vector3 along = f - p;
    along.y = 0;
    along = along.normalized();
    // With both on the same ground spot there is no line between them, so the player's facing
    // stands in.
    if (along == Vector3::zero()) along = player->transform().forward();
    const Vector3 across = Vector3::Cross(Vector3::up(), along).normalized();
    if (sideSign_ == 0) {
        sideSign_ = 1;
        if (engine::Camera* main = engine::Camera::main()) {
            const Vector3 c = main->transform().position();
            if (Vector3::Dot(c - p, across) < 0) sideSign_ = -1;
        }
    }
    const Vector3 middle = (p + f) * 0.5f + Vector3{0, height, 0};
    // With the player at the origin and the enemy 2 units along z, the middle is (0, 1.1, 1) and
    // the camera stands at x = 3.4 or -3.4, z = -0.2.
    const Vector3 at = middle + across * (side * sideSign_) - along * pullBack;
    engine::CameraState s{at, engine::Quaternion::LookRotation(middle - at, Vector3::up()), fieldOfView};
    transform().SetPositionAndRotation(s.position, s.rotation);
    return s;
}

} // namespace rumbo::feedback
