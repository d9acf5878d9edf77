#pragma once
#include "engine/camera/VirtualCamera.h"

namespace engine {

// Third-person follow: rides behind `follow` (the camera root) along its rotation. The camera
// root's yaw swings the rig around the player, its pitch raises and lowers the arm, and the
// camera looks the way the root does:
//   shoulder = root + (root's heading) × shoulderOffset (x mirrored by cameraSide)
//   hand     = shoulder + (root's rotation) × (0, verticalArmLength, 0)
//   camera   = hand − (root's forward) × cameraDistance
// `damping` (seconds per axis of the root's frame: x sideways, y up, z along the view) is the time
// the rig takes to make up 99% of a move of the root; 0 follows rigidly. Rotation is not damped:
// the camera root is already smoothed by the input code. No collision with the scenery (the arenas
// are open).
class OrbitCamera : public VirtualCamera {
    RUMBO_COMPONENT(OrbitCamera, VirtualCamera)
public:
    Vector3 shoulderOffset{0.5f, -0.4f, 0};
    float verticalArmLength = 0.4f;
    float cameraSide = 1; // 0 left shoulder .. 1 right shoulder
    float cameraDistance = 2;
    Vector3 damping{0.1f, 0.5f, 0.3f};
    // The narrowest view across, in degrees, the rig keeps on any screen (0: no such floor). An
    // upright screen too narrow for it at fieldOfView widens the view, up to maxFieldOfView, and
    // makes up the rest by pulling back, so as much of the ground around the root is in view
    // across as on a wide screen.
    float minHorizontalFieldOfView = 0;
    float maxFieldOfView = 80;

    CameraState ComputeState(float dt) override;
    void OnBecameLive() override { hasRoot_ = false; }

    // The fraction of a remaining distance made up in dt seconds by a damper of dampTime seconds.
    static float DampFraction(float dampTime, float dt);
    // The vertical field of view and the distance behind the hand for a screen of this aspect
    // (width over height).
    struct Framing {
        float fieldOfView, distance;
    };
    Framing FramingFor(float aspect) const;

private:
    Vector3 root_;
    bool hasRoot_ = false;
};

} // namespace engine
