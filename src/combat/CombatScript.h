#pragma once
#include "combat/EnemyEvent.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/math/Vector3.h"

#include <array>
#include <string>

namespace engine {
class Animator;
class AudioSource;
class ImpulseSource;
class SceneObject;
} // namespace engine

namespace rumbo {

class EnemyDetection;
class EnemyManager;
class EnemyScript;
class GameManager;
class MovementInput;
class ParticleSystemScript;
class PlayerHealth;

// The player's combat: chained attacks with a dash at the chosen enemy, the final blow in slow
// motion, the two counters and the damage the player takes. It has no per-frame work: the hit
// and counter buttons, the "Counter" action, the attack clips' impact events and the enemies'
// blows drive it. GameManager switches it on when play starts and off on pause.
class CombatScript : public engine::Component {
    RUMBO_COMPONENT(CombatScript, engine::Component)
public:
    // ---- Found on the first frame.
    engine::Ref<EnemyManager> enemyManager;
    engine::Ref<EnemyDetection> enemyDetection;
    engine::Ref<MovementInput> movementInput;
    engine::Animator* animator = nullptr;
    engine::ImpulseSource* impulseSource = nullptr;

    // ---- Target
    // The enemy the current attack or counter is aimed at; kept between attacks.
    engine::Ref<EnemyScript> lockedTarget;

    // ---- Combat Settings
    // Seconds a close-range attack blocks the next one. No built-in default: the scene sets it.
    float attackCooldown = 0;
    // Health an enemy blow takes (the difficulty sets it; 5 by default).
    int enemyBlowDamage = 5;

    // ---- States
    // True while an attack blocks further attacks and counters.
    bool isAttackingEnemy = false;
    // True while a counter is in progress; enemy blows do no damage then.
    bool isCountering = false;

    // ---- Public References (scene)
    engine::Ref<engine::SceneObject> punchPosition; // where the punch effect shows (a hand)
    engine::Ref<ParticleSystemScript> punchParticle;
    engine::Ref<engine::SceneObject> lastHitCamera;      // shown during the final blow only
    engine::Ref<engine::SceneObject> lastHitFocusObject; // moved onto the last enemy

    engine::RoutineHandle counterRoutine;
    engine::RoutineHandle attackRoutine;
    engine::RoutineHandle damageRoutine;

    // Raised when the player starts a dash at an enemy.
    EnemyEvent OnTrajectory;
    // Raised at the moment of impact, with the enemy struck.
    EnemyEvent OnHit;
    // Raised when the counter-attack picks the nearest attacker.
    EnemyEvent OnCounterAttack;
    // Raised when the shield turns an enemy's attack away, with that enemy.
    EnemyEvent OnBlock;

    // Combo position in `attacks`, 0..3. Never reset: the first close-range attack uses index 1.
    int animationCount = 0;
    std::array<std::string, 4> attacks{};

    engine::Ref<GameManager> gameManager;
    engine::Ref<PlayerHealth> playerHealth;

    // Set by PlayerHealth on death: no more "Hit" reactions.
    bool AnimationStop = false;

    // ---- My Settings (scene)
    engine::Ref<engine::SceneObject> playerCover; // the shield, normally inactive
    engine::Ref<engine::AudioSource> sheildSound;

    // The attack table, by combo position.
    static constexpr std::array<const char*, 4> kAttackTable{"AirKick", "AirKick2", "AirPunch", "AirKick3"};
    // Distance from the enemy at which a dash ends.
    static constexpr float kDashStopDistance = 0.95f;

    // Hit button: choose the target and order one attack; dropped while an attack blocks.
    void AttackCheck();
    // Orders one attack on `target` (may be none) at `distance` from the player.
    void Attack(EnemyScript* target, float distance);
    // Dash end point: 0.95 units from the target on the line towards the player (heights
    // included), or the player's own position when already that close.
    engine::Vector3 TargetOffset(const engine::Transform& target) const;
    // The attack clip's moment of impact (animation event).
    void HitEvent();

    // Counter button: dodge, face the nearest attacker and hold the shield for 0.5 s.
    void MyCounter();
    // An enemy blow landed (the enemy checks isCountering first).
    void DamageEvent();

    RUMBO_MESSAGES(RUMBO_MESSAGE(CombatScript, HitEvent), RUMBO_MESSAGE(CombatScript, OnAttack),
                   RUMBO_MESSAGE(CombatScript, OnCounter), RUMBO_MESSAGE(CombatScript, AttackCheck),
                   RUMBO_MESSAGE(CombatScript, MyCounter))

    void Start() override;

private:
    void AttackType(const std::string& attackTrigger, float cooldown, EnemyScript* target,
                    float movementDuration);
    void MoveTorwardsTarget(EnemyScript* target, float duration);
    float TargetDistance(EnemyScript* target) const;
    void ResetXRotation();
    bool isLastHit() const;
    void LerpCharacterAcceleration();
    // The "Attack" action: attacks come only from the on-screen hit button.
    void OnAttack();
    // The "Counter" action.
    void OnCounter();
    void CounterCheck();
    EnemyScript* ClosestCounterEnemy() const;

    engine::Routine AttackCoroutine(float holdTime);
    engine::Routine FinalBlowCoroutine();
    engine::Routine ShieldCoroutine(float duration);
    engine::Routine CounterAttackCoroutine(float duration);
    engine::Routine DamageCoroutine();

    void SetMovementEnabled(bool on);
    void FireTrigger(const std::string& trigger);
    // The first-frame lookups; also made by the first operation called before the first frame
    // (the buttons work before play starts and the operations do not test the switch).
    void FindReferences();
    int AliveCount() const;
    EnemyScript* RandomEnemy() const;

    // The final blow's slow motion is over (its routine ended or was stopped); the time scale goes
    // back to 1 unless the game is paused.
    void EndSlowMotion();
    // The last enemy is down and the player stands: GameManager runs the win sequence, once.
    void CompleteLevel();

    bool referencesFound_ = false;
    engine::RoutineHandle finalBlowRoutine_;
    bool finalBlowRunning_ = false;
    double finalBlowUntil_ = 0; // real seconds; a pause pushes it on
    // The knock-out of the last enemy landed: the level is won when the slow motion ends.
    bool knockOutLanded_ = false;
    bool levelCompleteAsked_ = false;
};

} // namespace rumbo
