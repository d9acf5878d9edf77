#pragma once
#include "engine/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction; // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor };

// A perspective view from this object's transform, looking along its forward. The screen is the
// device's (pixels, origin bottom-left). Where it looks is set by the camera rig (CameraBrain) on
// the main camera, or by hand.
class Camera : public Component {
    RUMBO_COMPONENT(Camera, Component)
public:
    float fieldOfView = 60;     // vertical, degrees
    float nearClipPlane = 0.3f; // world units
    float farClipPlane = 1000;
    float depth = 0; // cameras draw in increasing depth
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // The first enabled camera on an active object tagged "MainCamera" (in order of enabling),
    // or none.
    static Camera* main();

    // Width over height of the device screen.
    float aspect() const;
    Vector2 pixelSize() const;
    // Pixels from the bottom-left corner; z is the distance in front of the camera (negative
    // behind it, where x and y mean nothing).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // `screen.z` is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the near plane through the pixel.
    Ray ScreenPointToRay(Vector2 screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float TanHalfFov() const;
};

} // namespace engine
