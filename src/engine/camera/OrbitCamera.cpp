/*
 * Computes a third-person pose each frame from a damped copy of the target's position and its
 * undamped rotation. The copy persists between calls, so the result depends on earlier frames
 * until the camera becomes live again.
 */
#include "engine/camera/OrbitCamera.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

float OrbitCamera::DampFraction(float dampTime, float dt) {
    // The negated tests also catch NaN: no time passed moves nothing, no damping moves everything.
    if (!(dt > 0)) return 0;
    if (!(dampTime > 0)) return 1;
    constexpr float kLogResidual = -4.605170186f; // ln(0.01): 1% is left after dampTime
    // With dampTime 0.5 and dt 0.25 this gives 1 − 0.01^0.5 = 0.9.
    return 1 - std::exp(kLogResidual * dt / dampTime);
}

CameraState OrbitCamera::ComputeState(float dt) {
    if (!follow) return VirtualCamera::ComputeState(dt);
    const Transform& target = follow->transform();
    Vector3 targetPos = target.position();
    Quaternion targetRot = target.rotation();
    if (!hasRoot_) {
        root_ = targetPos;
        hasRoot_ = true;
    } else {
        // Damping is per axis of the target's frame, so the gap is turned into that frame and
        // back.
        Vector3 local = Quaternion::Inverse(targetRot) * (targetPos - root_);
        local = {local.x * DampFraction(damping.x, dt), local.y * DampFraction(damping.y, dt),
                 local.z * DampFraction(damping.z, dt)};
        root_ += targetRot * local;
    }
    Quaternion heading = Quaternion::Euler(0, targetRot.eulerAngles().y, 0);
    Vector3 shoulder = shoulderOffset;
    // An x of 0.5 becomes −0.5 at side 0, 0 at 0.5 and 0.5 at 1.
    shoulder.x = Mathf::LerpUnclamped(-shoulder.x, shoulder.x, Mathf::Clamp01(cameraSide));
    Vector3 shoulderPos = root_ + heading * shoulder;
    Vector3 hand = shoulderPos + targetRot * Vector3{0, verticalArmLength, 0};
    Vector3 pos = hand - (targetRot * Vector3::forward()) * cameraDistance;
    CameraState s{pos, Aim(pos, targetRot), fieldOfView};
    transform().SetPositionAndRotation(s.position, s.rotation);
    return s;
}

} // namespace engine
