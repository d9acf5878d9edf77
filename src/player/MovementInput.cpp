#include "player/MovementInput.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/TouchField.h"
#include "game/GameManager.h"
#include "player/FollowPlayerRoot.h"

#include <limits>

namespace rumbo {

namespace {
constexpr int kInputMagnitude = engine::Animator::StringToHash("InputMagnitude");
constexpr float kInputDampTime = 0.1f;
constexpr float kMoveThreshold = 0.1f; // squared stick length below which the character stands

engine::Vector3 Flat(engine::Vector3 v) {
    v.y = 0;
    return v.normalized();
}
} // namespace

void MovementInput::Start() {
    anim = GetComponent<engine::Animator>();
    controller = GetComponent<engine::CharacterController>();
    engine::Engine& e = engine::Engine::Current();
    gameManager = e.FindFirstObjectOfType<GameManager>();
    if (!gameManager)
        engine::Log::Error(
            "MovementInput: no GameManager in the scene; the stick and camera drag do nothing");
    // Whatever the scene set, the camera root is the object the root follower sits on.
    if (FollowPlayerRoot* root = e.FindFirstObjectOfType<FollowPlayerRoot>())
        OrbicamCameraTarget = root->sceneObject();
    else
        OrbicamCameraTarget = nullptr;
}

void MovementInput::OnMove(engine::Vector2 value) {
    moveAxis = value;
}

engine::Vector2 MovementInput::JoystickAxis() const {
    if (!gameManager || !gameManager->joystick) return {};
    return gameManager->joystick->Direction();
}

engine::Vector2 MovementInput::TouchDrag() const {
    if (!gameManager || !gameManager->touch) return {};
    const engine::TouchField& field = *gameManager->touch;
    return field.Pressed ? field.TouchDist : engine::Vector2{};
}

void MovementInput::Update() {
    const float dt = engine::Time::deltaTime();

    moveAxis = JoystickAxis();

    // Squared length on purpose: the blend value grows with the square of the push.
    const float s = moveAxis.x * moveAxis.x + moveAxis.y * moveAxis.y;
    if (anim) anim->SetFloat(kInputMagnitude, s * acceleration, kInputDampTime, dt);

    if (s > kMoveThreshold) {
        engine::Vector3 forward{}, right{};
        if (engine::Camera* cam = engine::Camera::main()) {
            forward = Flat(cam->transform().forward());
            right = Flat(cam->transform().right());
        }
        desiredMoveDirection = forward * moveAxis.y + right * moveAxis.x;

        const float speed = movementSpeed * acceleration;
        if (!blockRotationPlayer) {
            // A camera looking straight down leaves no ground direction for a forward push:
            // there is nothing to face then, rather than a turn to the world's forward.
            if (desiredMoveDirection != engine::Vector3::zero())
                transform().SetRotation(engine::Quaternion::Slerp(
                    transform().rotation(),
                    engine::Quaternion::LookRotation(desiredMoveDirection, engine::Vector3::up()),
                    rotationSpeed * acceleration));
            if (controller) controller->Move(desiredMoveDirection * dt * speed);
        } else {
            engine::Log::Info("else");
            const engine::Vector3 own = transform().forward() * moveAxis.y + transform().right() * moveAxis.x;
            if (controller) controller->Move(own * dt * speed);
        }
    }

    // Frame-based fall: one unit of velocity per airborne frame, never reset on the ground.
    isGrounded = controller ? controller->isGrounded() : true;
    if (!isGrounded) verticalVel -= 1;
    moveVector = {0, verticalVel * fallSpeed * dt, 0};
    if (controller) controller->Move(moveVector);
}

void MovementInput::OnDisable() {
    if (anim) anim->SetFloat(kInputMagnitude, 0);
}

void MovementInput::CameraRotation() {
    if (!LockCameraPosition) {
        // A finger or a mouse moves the camera by the distance it travels, whatever the frame
        // rate and the screen's density; a stick's push is a rate, so it turns per second.
        const engine::Vector2 drag = TouchDrag();
        float perUnit = touchSpeed * engine::Time::deltaTime();
        const bool stick = gameManager && gameManager->touch && gameManager->touch->stickDriven();
        if (!stick) {
            const float dpi = engine::Engine::Current().device.dpi;
            perUnit = dragSpeed * 160.0f / (dpi > 0 ? dpi : 160.0f);
        }
        _orbicamTargetYaw += drag.x * perUnit;
        _orbicamTargetPitch -= drag.y * perUnit;
    }
    _orbicamTargetYaw = ClampAngle(_orbicamTargetYaw, std::numeric_limits<float>::lowest(),
                                   std::numeric_limits<float>::max());
    _orbicamTargetPitch = ClampAngle(_orbicamTargetPitch, BottomClamp, TopClamp);

    engine::SceneObject* root = OrbicamCameraTarget.get();
    if (root == nullptr) return;
    const engine::Quaternion target =
        engine::Quaternion::Euler(_orbicamTargetPitch + CameraAngleOverride, _orbicamTargetYaw, 0);
    root->transform().SetRotation(
        engine::Quaternion::Slerp(root->transform().rotation(), target, smoothTouch));
}

float MovementInput::ClampAngle(float angle, float min, float max) {
    // One wrap each way, not a loop: a yaw of 725 becomes 365 this frame.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

} // namespace rumbo
