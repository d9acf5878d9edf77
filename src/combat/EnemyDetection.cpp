/*
 * Turns the stick into a ground direction each frame and picks the enemy it points at. Enemies
 * already close are tested directly first, and a match there ends the update; otherwise a sphere
 * sweep along the same direction decides. Both paths write the one current target, and a frame
 * that finds nobody leaves it alone, so combat code can read it between updates.
 */
#include "combat/EnemyDetection.h"

#include "combat/CombatScript.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "player/MovementInput.h"

#include <algorithm>
#include <cmath>

namespace rumbo {

namespace {
// Dropping the height before normalising keeps the camera's pitch out of the result: a forward of
// (0, -0.8, 0.6) becomes (0, 0, 1), not a shortened step.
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
    // With no main camera both axes stay zero, so the stick gives no direction and the close
    // search returns none.
    if (engine::Camera* cam = engine::Camera::main()) {
        forward = Flat(cam->transform().forward());
        right = Flat(cam->transform().right());
    }
    const engine::Vector2 axis = movementInput ? movementInput->moveAxis : engine::Vector2{};
    // Normalised: any push, however small, points with full strength.
    inputDirection = (forward * axis.y + right * axis.x).normalized();

    // The sweep starts inside an enemy two or three units straight ahead and never meets it; the
    // player points at that one, not at whoever the sweep meets farther on.
    if (EnemyScript* close = CloseEnemyInStickDirection()) {
        currentTarget = close;
        return;
    }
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

EnemyScript* EnemyDetection::CloseEnemyInStickDirection() {
    if (inputDirection == engine::Vector3::zero()) return nullptr;
    if (!enemyManager) enemyManager = engine::Engine::Current().FindFirstObjectOfType<EnemyManager>();
    if (!enemyManager) return nullptr;
    const engine::Vector3 origin = transform().position();
    const float minCos = std::cos(kCloseConeDegrees * engine::Mathf::Deg2Rad);
    EnemyScript* best = nullptr;
    // -2 lies below every cosine, so the first enemy to pass the filters is taken whatever its
    // distance.
    float bestCos = -2, bestDistance = 0;
    for (const EnemyStruct& entry : enemyManager->allEnemies) {
        EnemyScript* enemy = entry.enemyScript.get();
        if (!enemy || enemy->health < 1 || !enemy->sceneObject()->activeInHierarchy()) continue;
        if ((layerMask & (1u << enemy->sceneObject()->layer)) == 0) continue;
        auto* capsule = enemy->GetComponent<engine::CharacterController>();
        if (!capsule || !capsule->enabled()) continue;
        // The upright capsule as the physics world places it: a segment and a radius, scaled.
        const engine::Transform& t = enemy->transform();
        const engine::Vector3 scale = t.lossyScale();
        const engine::Vector3 centre = t.position() + engine::Vector3::Scale(capsule->center, scale);
        const float radius = capsule->radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
        // Half the segment between the cap centres: height 2 and radius 0.5 at scale 1 give 0.5.
        // The floor of 0 turns a squat capsule into a sphere and keeps the clamp's bounds in
        // order.
        const float half = std::max(0.0f, capsule->height * std::fabs(scale.y) * 0.5f - radius);
        const float y = std::clamp(origin.y, centre.y - half, centre.y + half);
        const engine::Vector3 nearest{centre.x, y, centre.z};
        const float distance = engine::Vector3::Distance(origin, nearest);
        // For radius 0.5 the axis must be nearer than 3.5; mere touching does not count as
        // overlap.
        if (distance >= kSweepRadius + radius) continue;
        engine::Vector3 flat = t.position() - origin;
        flat.y = 0;
        flat = flat.normalized();
        // An enemy straight above or below has no ground direction to compare with the stick.
        if (flat == engine::Vector3::zero()) continue;
        const float c = engine::Vector3::Dot(flat, inputDirection);
        if (c < minCos - 1e-6f) continue;
        // The smaller angle wins; distance decides only between cosines within 1e-6, so rounding
        // does not choose between two enemies in one line.
        if (c > bestCos + 1e-6f || (std::fabs(c - bestCos) <= 1e-6f && distance < bestDistance)) {
            best = enemy;
            bestCos = c;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace rumbo
