/*
 * Computes a follow camera's position, rotation and field of view for one frame. ComputeState
 * moves a remembered root point toward the followed object by DampFraction on each axis, builds
 * shoulder, hand and camera position from it, and takes view angle and distance from FramingFor.
 * The root point carries over between frames until hasRoot_ is cleared, after which the next call
 * snaps to the target.
 */
#include "engine/camera/OrbitCamera.h"

#include "engine/Engine.h"
#include "engine/math/Mathf.h"

#include <algorithm>

#include <cmath>

namespace engine {

float OrbitCamera::DampFraction(float dampTime, float dt) {
    // Written as negated comparisons so that NaN also takes the early return.
    if (!(dt > 0)) return 0;
    if (!(dampTime > 0)) return 1;
    constexpr float kLogResidual = -4.605170186f; // ln(0.01): 1% is left after dampTime
    // Exponential decay makes the result independent of frame rate: two half steps leave the same
    // remainder as one whole step.
    return 1 - std::exp(kLogResidual * dt / dampTime);
}

OrbitCamera::Framing OrbitCamera::FramingFor(float aspect) const {
    Framing f{fieldOfView, cameraDistance};
    if (!(minHorizontalFieldOfView > 0) || !(aspect > 0)) return f;
    constexpr float kHalfRad = 3.14159265f / 360.0f; // degrees of a full angle to radians of its half
    const float tanWanted = std::tan(minHorizontalFieldOfView * kHalfRad); // tan of half the width
    const float tanHave = std::tan(fieldOfView * kHalfRad) * aspect;
    if (tanHave >= tanWanted) return f;
    // The outer max keeps a low maxFieldOfView from narrowing the set view.
    const float widest = std::max(fieldOfView, std::min(maxFieldOfView, 170.0f));
    // With both angles 60, a maximum of 80 and aspect 0.5, 1.155 is capped to 0.839, so distance 2
    // becomes about 2.75.
    const float tanVertical = std::min(tanWanted / aspect, std::tan(widest * kHalfRad));
    f.fieldOfView = std::atan(tanVertical) / kHalfRad;
    // Seen across at the root: distance × tan(half width). The same width as wanted at the set
    // distance, with the view this screen gets.
    f.distance = cameraDistance * tanWanted / (tanVertical * aspect);
    return f;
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
        // The gap is taken into the target's frame so each axis gets its own damping time, then
        // rotated back.
        Vector3 local = Quaternion::Inverse(targetRot) * (targetPos - root_);
        local = {local.x * DampFraction(damping.x, dt), local.y * DampFraction(damping.y, dt),
                 local.z * DampFraction(damping.z, dt)};
        root_ += targetRot * local;
    }
    Quaternion heading = Quaternion::Euler(0, targetRot.eulerAngles().y, 0);
    Vector3 shoulder = shoulderOffset;
    // Side 0 gives -x, 0.5 centres the rig, 1 gives +x.
    shoulder.x = Mathf::LerpUnclamped(-shoulder.x, shoulder.x, Mathf::Clamp01(cameraSide));
    Vector3 shoulderPos = root_ + heading * shoulder;
    Vector3 hand = shoulderPos + targetRot * Vector3{0, verticalArmLength, 0};
    const Device& device = Engine::Current().device;
    // A zero screen height passes aspect 0, which leaves the framing unadjusted.
    const Framing framing =
        FramingFor(device.screenHeight > 0 ? float(device.screenWidth) / float(device.screenHeight) : 0);
    Vector3 pos = hand - (targetRot * Vector3::forward()) * framing.distance;
    CameraState s{pos, Aim(pos, targetRot), framing.fieldOfView};
    transform().SetPositionAndRotation(s.position, s.rotation);
    return s;
}

} // namespace engine
