#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/camera/CameraState.h"

#include <cstdint>

namespace engine {

// A camera set-up that the main camera can take: while enabled on an active object it is a
// candidate, and the CameraBrain shows the candidate with the highest priority (of equal ones,
// the one enabled last). Activating a set-up object with a higher priority than the gameplay
// camera (the final-blow camera) therefore takes the view, and deactivating it gives the view back.
//
// This plain one stands at its own transform, or at `follow`'s position plus `followOffset`
// (world axes); with `lookAt` it aims at that object. Its transform follows the state it computes.
class VirtualCamera : public Component {
    RUMBO_COMPONENT(VirtualCamera, Component)
public:
    int priority = 10;
    float fieldOfView = 60; // vertical, degrees
    Ref<SceneObject> follow;
    Ref<SceneObject> lookAt;
    Vector3 followOffset{0, 0, 0};

    // The state for this frame; `dt` is scaled seconds (damping follows the game's time).
    virtual CameraState ComputeState(float dt);
    // The brain is about to show this camera after showing another (or none): forget damping.
    virtual void OnBecameLive() {}

    uint64_t enableStamp() const { return enableStamp_; }
    bool IsLive() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Aims at `lookAt` if set, else keeps `fallback`.
    Quaternion Aim(Vector3 from, Quaternion fallback) const;

private:
    friend class CameraRig;
    uint64_t enableStamp_ = 0;
};

} // namespace engine
