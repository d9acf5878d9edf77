/*
 * Computes the plain camera's pose, writes it back to the transform, and keeps the camera listed
 * in the rig between OnEnable and OnDisable.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/Engine.h"
#include "engine/camera/CameraRig.h"

namespace engine {

CameraState VirtualCamera::ComputeState(float) {
    Transform& t = transform();
    Vector3 p = follow ? follow->transform().position() + followOffset : t.position();
    // Reads the rotation before it is overwritten, so without a target to look at the camera keeps
    // its own.
    CameraState s{p, Aim(p, t.rotation()), fieldOfView};
    t.SetPositionAndRotation(s.position, s.rotation);
    return s;
}

Quaternion VirtualCamera::Aim(Vector3 from, Quaternion fallback) const {
    if (!lookAt) return fallback;
    Vector3 d = lookAt->transform().position() - from;
    // Closer than about 0.00001 units, the direction is too short to aim by.
    if (d.sqrMagnitude() < 1e-10f) return fallback;
    return Quaternion::LookRotation(d, Vector3::up());
}

bool VirtualCamera::IsLive() const {
    auto* rig = Engine::Current().FindService<CameraRig>();
    return rig && rig->IsLive(this);
}

void VirtualCamera::OnEnable() {
    Engine::Current().GetService<CameraRig>().AddCamera(this);
}

void VirtualCamera::OnDisable() {
    // Does nothing if there is no rig to leave.
    if (auto* rig = Engine::Current().FindService<CameraRig>()) rig->RemoveCamera(this);
}

} // namespace engine
