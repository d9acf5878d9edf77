#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Where a camera stands, where it looks and how wide.
struct CameraState {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60; // vertical, degrees

    static CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
        return {Vector3::LerpUnclamped(a.position, b.position, t),
                Quaternion::Slerp(a.rotation, b.rotation, t),
                a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t};
    }
};

} // namespace engine
