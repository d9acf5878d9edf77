#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Animator;
class CharacterController;
class SceneObject;
} // namespace engine

namespace rumbo {

class GameManager;

// Camera-relative walking and running from the on-screen stick, a simple fall, the locomotion
// blend value, and the camera orbit from touch drags (CameraRotation, driven by FixRotations after
// all per-frame updates). CombatScript switches it off during attacks and drives `acceleration`.
class MovementInput : public engine::Component {
    RUMBO_COMPONENT(MovementInput, engine::Component)
public:
    // ---- Written by others
    // Current move input: x right, y forward, length at most 1. EnemyDetection reads it.
    engine::Vector2 moveAxis{};
    // Factor on speed, turn fraction and the blend value; 0 freezes locomotion (the fall goes on).
    float acceleration = 1.0f;

    // ---- Scene settings
    float movementSpeed = 0;          // world units per second at full input
    float rotationSpeed = 0.1f;       // fraction of the remaining turn closed per frame
    float fallSpeed = 0.2f;           // scale of the fall displacement
    bool blockRotationPlayer = false; // move along the character's own axes without turning
    float touchSpeed = 0;             // degrees per pixel of a stick's drag per second
    float dragSpeed = 0;              // degrees per point (1/160 inch) a finger or mouse drags

    // ---- Camera orbit
    float _orbicamTargetYaw = 0;   // degrees
    float _orbicamTargetPitch = 0; // degrees
    bool LockCameraPosition = false;
    float TopClamp = 70.0f;
    float BottomClamp = -30.0f;
    // Added to the pitch when the rotation is built; not stored in the pitch.
    float CameraAngleOverride = 0;
    // The camera root; replaced on the first frame by the object carrying FollowPlayerRoot.
    engine::Ref<engine::SceneObject> OrbicamCameraTarget;
    float smoothTouch = 0; // per-frame interpolation fraction of the camera root's rotation

    // The "Move" action's value.
    void OnMove(engine::Vector2 value);
    // Turns the camera root from this frame's drag. Runs even while this component is disabled.
    void CameraRotation();

    // Fall velocity accumulated so far (never reset); for inspection.
    float verticalVelocity() const { return verticalVel; }

    RUMBO_MESSAGES(RUMBO_MESSAGE(MovementInput, OnMove))

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    static float ClampAngle(float angle, float min, float max);
    engine::Vector2 JoystickAxis() const;
    engine::Vector2 TouchDrag() const;

    engine::Animator* anim = nullptr;
    engine::CharacterController* controller = nullptr;
    engine::Vector3 desiredMoveDirection{};
    engine::Vector3 moveVector{};
    float verticalVel = 0;
    bool isGrounded = false;
    engine::Ref<GameManager> gameManager;
};

} // namespace rumbo
