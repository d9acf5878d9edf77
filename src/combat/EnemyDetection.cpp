#include "combat/EnemyDetection.h"

#include "combat/CombatScript.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "player/MovementInput.h"

namespace rumbo {

namespace {
engine::Vector3 Flat(engine::Vector3 v) {
    v.y = 0;
    return v.normalized();
}
} // namespace

void EnemyDetection::Start() {
    movementInput = GetComponentInParent<MovementInput>();
    combatScript = GetComponentInParent<CombatScript>();
}

EnemyScript* EnemyDetection::CurrentTarget() const {
    return currentTarget.get();
}

void EnemyDetection::SetCurrentTarget(EnemyScript* target) {
    currentTarget = target;
}

float EnemyDetection::InputMagnitude() const {
    return inputDirection.magnitude();
}

void EnemyDetection::Update() {
    engine::Vector3 forward{}, right{};
    if (engine::Camera* cam = engine::Camera::main()) {
        forward = Flat(cam->transform().forward());
        right = Flat(cam->transform().right());
    }
    const engine::Vector2 axis = movementInput ? movementInput->moveAxis : engine::Vector2{};
    // Normalised: any push, however small, points with full strength.
    inputDirection = (forward * axis.y + right * axis.x).normalized();

    engine::RaycastHit hit;
    auto& physics = engine::Engine::Current().GetService<engine::PhysicsWorld>();
    if (!physics.SphereCast(transform().position(), kSweepRadius, inputDirection, hit, kSweepDistance,
                            layerMask))
        return;
    engine::SceneObject* o = hit.sceneObject();
    EnemyScript* enemy = o ? o->GetComponent<EnemyScript>() : nullptr;
    // Knocked-out enemies and other objects leave the target as it was.
    if (enemy && enemy->health >= 1) currentTarget = enemy;
}

} // namespace rumbo
