#include "combat/CombatScript.h"

#include "combat/EnemyDetection.h"
#include "combat/ParticleSystemScript.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/ImpulseSource.h"
#include "game/GameManager.h"
#include "game/PlayerHealth.h"
#include "player/MovementInput.h"

#include <algorithm>
#include <cassert>

namespace rumbo {

namespace {
constexpr float kGroundPunchCooldown = 0.2f;
constexpr float kChainedDashDuration = 0.65f;
constexpr float kCloseRange = 15.0f;   // below this an attack dashes; from it on, a ground punch
constexpr float kFinalBlowHold = 1.5f; // game seconds the final blow blocks further attacks
constexpr float kFinalBlowRealSeconds = 2.0f;
constexpr float kFinalBlowTimeScale = 0.5f;
constexpr double kRealtimeSlack = 1e-4; // a clock summed frame by frame is a hair off
constexpr float kLevelCompleteDelay = 2.0f;
constexpr int kHitReward = 10;
constexpr float kFaceTargetSeconds = 0.2f;
constexpr float kRecoverSeconds = 0.2f; // movement returns this long after an attack's block ends
constexpr float kRampSeconds = 0.6f;
constexpr float kShieldSeconds = 0.5f;
constexpr float kStepBackSeconds = 2.0f;
constexpr float kCounterStepBackRange = 2.0f;
constexpr float kCounterSearchRange = 100.0f;
constexpr float kDamageFreezeSeconds = 0.5f;
constexpr float kMinimumShakeGain = 3.0f;
} // namespace

void CombatScript::Start() {
    FindReferences();
}

void CombatScript::FindReferences() {
    if (referencesFound_) return;
    referencesFound_ = true;
    engine::Engine& e = engine::Engine::Current();
    gameManager = e.FindFirstObjectOfType<GameManager>();
    playerHealth = GetComponent<PlayerHealth>();
    enemyManager = e.FindFirstObjectOfType<EnemyManager>();
    animator = GetComponent<engine::Animator>();
    enemyDetection = GetComponentInChildren<EnemyDetection>(true);
    movementInput = GetComponent<MovementInput>();
    impulseSource = GetComponentInChildren<engine::ImpulseSource>(true);
    // Always on the player's own rig. The director is missing when the environment had no group
    // to activate, so it stays looked at before each use.
    assert(playerHealth);
    assert(enemyDetection);
    // The scene's effects of the player.
    assert(punchPosition && punchParticle && playerCover && sheildSound);
    assert(lastHitCamera && lastHitFocusObject);
}

int CombatScript::AliveCount() const {
    return enemyManager ? enemyManager->AliveEnemyCount() : 0;
}

EnemyScript* CombatScript::RandomEnemy() const {
    return enemyManager ? enemyManager->RandomEnemy() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Attacks

void CombatScript::AttackCheck() {
    FindReferences();
    if (isAttackingEnemy) return; // dropped, not queued

    EnemyScript* detected = enemyDetection->CurrentTarget();
    if (detected == nullptr) {
        if (AliveCount() == 0) {
            Attack(nullptr, 0);
            return;
        }
        lockedTarget = RandomEnemy();
    }
    // With the stick held the attack goes where the player points, even into empty space.
    if (enemyDetection->InputMagnitude() > 0.2f) lockedTarget = enemyDetection->CurrentTarget();
    // The enemy kept from the last attack may have been knocked out by it.
    if (lockedTarget && !lockedTarget->IsAttackable()) lockedTarget = nullptr;
    if (lockedTarget == nullptr) lockedTarget = RandomEnemy();

    EnemyScript* target = lockedTarget.get();
    Attack(target, TargetDistance(target));
}

void CombatScript::Attack(EnemyScript* target, float distance) {
    FindReferences();
    for (size_t i = 0; i < attacks.size(); ++i)
        attacks[i] = kAttackTable[i];

    if (target == nullptr) {
        AttackType("GroundPunch", kGroundPunchCooldown, nullptr, 0);
        return;
    }
    if (distance < kCloseRange) {
        animationCount = (animationCount + 1) % static_cast<int>(attacks.size());
        const std::string trigger = isLastHit()
                                        ? attacks[engine::Random::Range(0, static_cast<int>(attacks.size()))]
                                        : attacks[animationCount];
        AttackType(trigger, attackCooldown, target, kChainedDashDuration);
    } else {
        lockedTarget = nullptr;
        AttackType("GroundPunch", kGroundPunchCooldown, nullptr, 0);
    }
    if (impulseSource) impulseSource->amplitudeGain = std::max(distance, kMinimumShakeGain);
}

void CombatScript::AttackType(const std::string& attackTrigger, float cooldown, EnemyScript* target,
                              float movementDuration) {
    FireTrigger(attackTrigger);

    attackRoutine.Stop();
    attackRoutine = StartRoutine(AttackCoroutine(isLastHit() ? kFinalBlowHold : cooldown));

    // Whether this blow is the last is only a forecast: the slow motion starts now, the win waits
    // for the knock-out to land (HitEvent), and a blow cut short ends it (DamageEvent).
    if (isLastHit() && !finalBlowRunning_ && !levelCompleteAsked_) {
        finalBlowRunning_ = true;
        finalBlowRoutine_ = StartRoutine(FinalBlowCoroutine());
    }

    if (target) {
        target->StopMoving();
        MoveTorwardsTarget(target, movementDuration);
    }
}

engine::Routine CombatScript::AttackCoroutine(float holdTime) {
    if (movementInput) movementInput->acceleration = 0;
    isAttackingEnemy = true;
    SetMovementEnabled(false);

    co_await engine::WaitForSeconds(holdTime);
    isAttackingEnemy = false;

    co_await engine::WaitForSeconds(kRecoverSeconds);
    SetMovementEnabled(true);
    LerpCharacterAcceleration();
}

engine::Routine CombatScript::FinalBlowCoroutine() {
    engine::Time::SetTimeScale(kFinalBlowTimeScale);
    lastHitCamera->SetActive(true);
    if (lockedTarget) lastHitFocusObject->transform().SetPosition(lockedTarget->transform().position());

    // Two real seconds of play: a pause stops the count, and on resuming the slow motion and its
    // camera go on for the rest (ending under the pause panel would run the fight and open the
    // result over it).
    // (The condition captures only `this`: a closure with a member to destroy, made in the co_await
    // expression, is destroyed twice by this compiler's coroutines.)
    finalBlowUntil_ = engine::Time::unscaledTime() + kFinalBlowRealSeconds;
    co_await engine::WaitUntil([this] {
        if (gameManager && gameManager->isPaused()) finalBlowUntil_ += engine::Time::unscaledDeltaTime();
        return engine::Time::unscaledTime() >= finalBlowUntil_ - kRealtimeSlack;
    });

    EndSlowMotion();
    // A blow that never landed (its impact came after the slow motion, or never) wins nothing:
    // play goes on, and the knock-out, when it lands, plays the final blow again.
    if (knockOutLanded_) CompleteLevel();
}

void CombatScript::EndSlowMotion() {
    finalBlowRunning_ = false;
    lastHitCamera->SetActive(false);
    if (!(gameManager && gameManager->isPaused())) engine::Time::SetTimeScale(1);
}

void CombatScript::CompleteLevel() {
    if (levelCompleteAsked_ || playerHealth->IsDead()) return;
    levelCompleteAsked_ = true;
    if (gameManager) gameManager->StartLevelComplete(kLevelCompleteDelay);
}

void CombatScript::MoveTorwardsTarget(EnemyScript* target, float duration) {
    OnTrajectory.Invoke(target);
    // The enemy's listener may have ended it; it still stands where it was.
    engine::Vector3 targetPosition = target->transform().position();
    engine::Vector3 end = TargetOffset(target->transform());

    // The tweens belong to this object, so the callback cannot outlive this component.
    engine::Tweens::LookAt(sceneObject(), targetPosition, kFaceTargetSeconds).OnComplete([this] {
        ResetXRotation();
    });
    engine::Tweens::Move(sceneObject(), end, duration);
}

engine::Vector3 CombatScript::TargetOffset(const engine::Transform& target) const {
    const engine::Vector3 t = target.position();
    const engine::Vector3 p = transform().position();
    const float d = engine::Vector3::Distance(p, t);
    if (d <= kDashStopDistance) return p;
    return t + (p - t) / d * kDashStopDistance;
}

float CombatScript::TargetDistance(EnemyScript* target) const {
    if (target == nullptr) return 0;
    return engine::Vector3::Distance(transform().position(), target->transform().position());
}

void CombatScript::ResetXRotation() {
    engine::Vector3 e = transform().eulerAngles();
    transform().SetEulerAngles({0, e.y, e.z});
}

bool CombatScript::isLastHit() const {
    return lockedTarget != nullptr && lockedTarget->IsAttackable() && AliveCount() == 1 &&
           lockedTarget->health < 2;
}

void CombatScript::HitEvent() {
    FindReferences();
    // A knocked-out enemy is no target: struck again it would pay and fall once more.
    if (lockedTarget == nullptr || !lockedTarget->IsAttackable() || AliveCount() == 0) return;

    OnHit.Invoke(lockedTarget.get());
    punchParticle->PlayParticleAtPosition(punchPosition->transform().position());
    if (auto* hitSound = GetComponent<engine::AudioSource>()) hitSound->Play();
    if (gameManager) gameManager->RewardHit(kHitReward);

    if (AliveCount() == 0 && !knockOutLanded_) {
        knockOutLanded_ = true;
        // Ordered while another enemy still stood, the blow had no slow motion: the last enemy
        // falls in it all the same, and the win follows it.
        if (!finalBlowRunning_) {
            finalBlowRunning_ = true;
            finalBlowRoutine_ = StartRoutine(FinalBlowCoroutine());
        }
    }
}

void CombatScript::LerpCharacterAcceleration() {
    if (!movementInput) return;
    movementInput->acceleration = 0;
    engine::Ref<MovementInput> mover = movementInput;
    // Not stopped by a newer ramp: while two run, both write the factor.
    engine::Tweens::Float(
        0, 1, kRampSeconds,
        [mover](float v) {
            if (mover) mover->acceleration = v;
        },
        this);
}

void CombatScript::OnAttack() {}

// ---------------------------------------------------------------------------------------------
// Counters and damage

EnemyScript* CombatScript::ClosestCounterEnemy() const {
    if (!enemyManager || enemyManager->allEnemies.empty()) return nullptr;
    const auto& roster = enemyManager->allEnemies;
    float best = kCounterSearchRange;
    size_t chosen = 0;
    const engine::Vector3 p = transform().position();
    for (size_t i = 0; i < roster.size(); ++i) {
        EnemyScript* e = roster[i].enemyScript.get();
        if (e == nullptr || !e->IsPreparingAttack()) continue;
        float d = engine::Vector3::Distance(e->transform().position(), p);
        if (d < best) {
            best = d;
            chosen = i;
        }
    }
    return roster[chosen].enemyScript.get();
}

void CombatScript::MyCounter() {
    FindReferences();
    if (isCountering || isAttackingEnemy) return;

    lockedTarget = ClosestCounterEnemy();
    FireTrigger("Dodge");
    // With an empty roster there is nobody to face; the shield still goes up.
    if (lockedTarget)
        engine::Tweens::LookAt(sceneObject(), lockedTarget->transform().position(), kFaceTargetSeconds);

    counterRoutine.Stop();
    counterRoutine = StartRoutine(ShieldCoroutine(kShieldSeconds));
}

engine::Routine CombatScript::ShieldCoroutine(float duration) {
    isCountering = true;
    SetMovementEnabled(false);
    playerCover->SetActive(true);
    if (!sheildSound->isPlaying()) sheildSound->Play();

    co_await engine::WaitForSeconds(duration);

    playerCover->SetActive(false);
    isCountering = false;
    SetMovementEnabled(true);
}

void CombatScript::OnCounter() {
    CounterCheck();
}

void CombatScript::CounterCheck() {
    FindReferences();
    if (isCountering || isAttackingEnemy || !enemyManager || !enemyManager->AnEnemyIsPreparingAttack())
        return;

    lockedTarget = ClosestCounterEnemy();
    if (lockedTarget == nullptr) return;
    OnCounterAttack.Invoke(lockedTarget.get());
    if (lockedTarget == nullptr) return; // a listener ended it

    EnemyScript* target = lockedTarget.get();
    if (TargetDistance(target) > kCounterStepBackRange) {
        Attack(target, TargetDistance(target));
        return;
    }

    FireTrigger("Dodge");
    engine::Tweens::LookAt(sceneObject(), target->transform().position(), kFaceTargetSeconds);
    // Enemies face the player, so their forward is a step straight back from them.
    engine::Tweens::Move(sceneObject(), transform().position() + target->transform().forward(),
                         kStepBackSeconds);

    counterRoutine.Stop();
    counterRoutine = StartRoutine(CounterAttackCoroutine(kStepBackSeconds));
}

engine::Routine CombatScript::CounterAttackCoroutine(float duration) {
    isCountering = true;
    SetMovementEnabled(false);

    co_await engine::WaitForSeconds(duration);

    // An attack ordered meanwhile may have dropped a far target: then a ground punch.
    if (EnemyScript* target = lockedTarget.get())
        Attack(target, TargetDistance(target));
    else
        Attack(nullptr, 0);

    isCountering = false;
    SetMovementEnabled(true);
}

void CombatScript::DamageEvent() {
    FindReferences();
    playerHealth->TakeDamage(enemyBlowDamage);
    if (!AnimationStop) FireTrigger("Hit");
    // The "Hit" reaction (or the fall) cuts the attack clip before its impact: a final blow not
    // landed yet never will, so its slow motion ends and play goes on.
    if (finalBlowRunning_ && !knockOutLanded_) {
        finalBlowRoutine_.Stop();
        EndSlowMotion();
    }

    damageRoutine.Stop();
    damageRoutine = StartRoutine(DamageCoroutine());
}

engine::Routine CombatScript::DamageCoroutine() {
    SetMovementEnabled(false);
    co_await engine::WaitForSeconds(kDamageFreezeSeconds);
    SetMovementEnabled(true);
    LerpCharacterAcceleration();
}

// ---------------------------------------------------------------------------------------------

void CombatScript::SetMovementEnabled(bool on) {
    if (movementInput) movementInput->SetEnabled(on);
}

void CombatScript::FireTrigger(const std::string& trigger) {
    if (animator) animator->SetTrigger(trigger);
}

} // namespace rumbo
