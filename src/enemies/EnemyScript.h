#pragma once
#include "combat/EnemyEvent.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace engine {
class Animator;
class AudioSource;
class CharacterController;
class ParticleSystem;
} // namespace engine

namespace rumbo {

class CombatScript;
class EnemyDetection;
class EnemyManager;

// One enemy of a group. It always faces the player; left alone it circles in short random
// side-steps; on the director's order it shows its warning, runs in and punches; on the retreat
// order it stands a moment, backs off past 4 units and circles again. It reacts to the player's
// dash (freezes), hit (stun and push-back, or knock-out) and counter-attack (drops its attack).
// There is no mode variable: the flags, the movement command and four routines are the state.
class EnemyScript : public engine::Component {
    RUMBO_COMPONENT(EnemyScript, engine::Component)
public:
    // Movement commands: not world directions, the per-frame step reads them relative to the player.
    static constexpr engine::Vector3 kStand{0, 0, 0};
    static constexpr engine::Vector3 kForward{0, 0, 1}; // run at the player at attackSpeed
    static constexpr engine::Vector3 kBack{0, 0, -1};   // walk away at kBackSpeed
    static constexpr engine::Vector3 kRight{1, 0, 0};   // side-step around the player
    static constexpr engine::Vector3 kLeft{-1, 0, 0};

    static constexpr float kWalkSpeed = 1.0f;        // units/s before the side-step divisor
    static constexpr float kBackSpeed = 2.0f;        // units/s
    static constexpr float kStrafeDivisor = 1.5f;    // side-steps run at kWalkSpeed / 1.5
    static constexpr float kStrikeDistance = 2.0f;   // the run ends closer than this
    static constexpr float kRetreatDistance = 4.0f;  // the back-off ends farther than this
    static constexpr float kWarningTime = 0.2f;      // s of warning before the run
    static constexpr float kRetreatStandTime = 1.4f; // s standing before backing off
    static constexpr float kStunTime = 0.5f;         // s
    static constexpr float kIdleCycleTime = 1.0f;    // s per idle choice
    static constexpr float kDampTime = 0.2f;         // s, animation parameter damping
    // A run that has not come this much nearer the player for kChargeStallTime gives up its turn.
    static constexpr float kChargeProgress = 0.25f; // units
    static constexpr float kChargeStallTime = 1.0f; // s of game time

    // ---- Scene settings
    // Remaining hits; knocked out at 0 or less.
    int32_t health = 3;
    // Units per second of the run at the player.
    float attackSpeed = 8;
    // The attack warning shown to the player: the cue to counter. Set by the scene.
    engine::Ref<engine::ParticleSystem> counterParticle;

    // Part of the idle ring and may circle; false from an attack order until the retreat ends.
    bool isWaiting = true;

    // Raised with this enemy on every hit it takes.
    EnemyEvent OnDamage;
    // Raised with this enemy when it starts backing away.
    EnemyEvent OnRetreat;

    // Starts circling (the director, at the start of play).
    void SetupMovement();
    // The director's attack order.
    void SetAttack();
    // The director's retreat order.
    void SetRetreat();
    // Halts the enemy's own movement at once (the velocity the mover reports drops to zero).
    void StopMoving();
    // The punch clip's moment of impact (animation event).
    void HitEvent();

    bool IsAttackable() const { return health > 0; }
    bool IsPreparingAttack() const { return isPreparingAttack; }
    bool IsRetreating() const { return isRetreating; }
    bool IsLockedTarget() const { return isLockedTarget; }
    bool IsStunned() const { return isStunned; }
    bool IsMoving() const { return isMoving; }
    engine::Vector3 MoveDirection() const { return moveDirection; }

    RUMBO_MESSAGES(RUMBO_MESSAGE(EnemyScript, HitEvent))

    void Start() override;
    void Update() override;

private:
    engine::Routine EnemyMovement();
    void MoveEnemy(engine::Vector3 direction);
    void Attack();
    void PrepareAttack(bool active);
    void StopEnemyRoutines();
    void Death();
    void OnPlayerTrajectory(EnemyScript* target);
    void OnPlayerHit(EnemyScript* target);
    void OnPlayerCounter(EnemyScript* target);
    engine::Routine PrepAttack();
    engine::Routine PrepRetreat();
    engine::Routine HitRoutine();
    float DistanceToPlayer() const;
    // One frame of a run at the player: blocked short of striking distance (other enemies in
    // the way), it ends its warning and the director sends it back as after a blow.
    void WatchCharge(float dt);

    engine::Animator* animator = nullptr;
    engine::Ref<CombatScript> playerCombat;
    engine::Ref<EnemyManager> enemyManager;
    engine::Ref<EnemyDetection> enemyDetection;
    engine::CharacterController* characterController = nullptr;
    float moveSpeed = 1;
    engine::Vector3 moveDirection{};
    bool isPreparingAttack = false;
    bool isMoving = false;
    bool isRetreating = false;
    bool isLockedTarget = false;
    bool isStunned = false;
    // The run's nearest approach so far and the game time since it last improved (a new run
    // starts with the clock below 0).
    float chargeBest_ = 0;
    float chargeClock_ = -1;
    engine::RoutineHandle PrepareAttackRoutine;
    engine::RoutineHandle RetreatRoutine;
    engine::RoutineHandle DamageRoutine;
    engine::RoutineHandle MovementRoutine;
};

} // namespace rumbo
