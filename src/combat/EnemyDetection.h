#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace engine {
class SceneObject;
}

namespace rumbo {

class CombatScript;
class EnemyManager;
class EnemyScript;
class MovementInput;

// Which enemy the player points at: every frame the stick, seen from the main camera, becomes a
// ground direction along which a sphere is swept; the first attackable enemy met becomes the
// current target. The target stays until another is found or someone clears it (a landed hit,
// a knock-out): releasing the stick keeps it.
class EnemyDetection : public engine::Component {
    RUMBO_COMPONENT(EnemyDetection, engine::Component)
public:
    // The group whose enemies the close-range fallback looks at; found when first needed if unset.
    engine::Ref<EnemyManager> enemyManager;
    engine::Ref<MovementInput> movementInput;
    engine::Ref<CombatScript> combatScript;
    // Physics layers the sweep considers: the enemies' layer.
    uint32_t layerMask = 0;
    // The stick direction in the world: unit length, or zero with the stick released.
    engine::Vector3 inputDirection{};
    engine::Ref<EnemyScript> currentTarget;
    engine::Ref<engine::SceneObject> cam; // scene reference; the main camera is what is used

    static constexpr float kSweepRadius = 3.0f;
    static constexpr float kSweepDistance = 10.0f;
    // An enemy already inside the sweep's starting sphere is never met by the sweep; such an enemy
    // within this many degrees of the stick direction is the target, before any the sweep meets.
    static constexpr float kCloseConeDegrees = 45.0f;

    EnemyScript* CurrentTarget() const;
    // Other components call it with none to clear the target.
    void SetCurrentTarget(EnemyScript* target);
    // Length of inputDirection: 1 with any stick input, 0 without.
    float InputMagnitude() const;

    void Start() override;
    void Update() override;

private:
    // The attackable enemy on `layerMask` whose capsule overlaps the sweep's starting sphere and
    // lies closest in angle to the stick direction (within the cone), or none.
    EnemyScript* CloseEnemyInStickDirection();
};

} // namespace rumbo
