#include "enemies/EnemyScript.h"

#include "combat/CombatScript.h"
#include "combat/EnemyDetection.h"
#include "enemies/EnemyManager.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/ParticleSystem.h"

#include <cassert>

namespace rumbo {

using engine::Vector3;

void EnemyScript::Start() {
    enemyManager = GetComponentInParent<EnemyManager>();
    animator = GetComponent<engine::Animator>();
    characterController = GetComponent<engine::CharacterController>();
    playerCombat = engine::Engine::Current().FindFirstObjectOfType<CombatScript>();
    // An enemy stands in its group, on its own rig, facing a player who is there for the whole
    // level.
    assert(enemyManager);
    assert(animator);
    assert(characterController);
    assert(playerCombat);
    enemyDetection = playerCombat->sceneObject()->GetComponentInChildren<EnemyDetection>();
    assert(enemyDetection);
    // Never removed: a knocked-out enemy keeps listening (and ignores what is not aimed at it).
    // Bound to this component, so a destroyed enemy is skipped rather than called.
    playerCombat->OnHit.AddListener(this, [this](EnemyScript* t) { OnPlayerHit(t); });
    playerCombat->OnCounterAttack.AddListener(this, [this](EnemyScript* t) { OnPlayerCounter(t); });
    playerCombat->OnTrajectory.AddListener(this, [this](EnemyScript* t) { OnPlayerTrajectory(t); });
}

float EnemyScript::DistanceToPlayer() const {
    return Vector3::Distance(transform().position(), playerCombat->transform().position());
}

void EnemyScript::Update() {
    Vector3 p = playerCombat->transform().position();
    // The point looked at has the enemy's own height, so the enemy stays upright when the player
    // is higher or lower. Turning comes before MoveEnemy because the back-off moves along
    // -forward, which must already point away from the player.
    transform().LookAt(Vector3(p.x, transform().position().y, p.z), Vector3::up());
    MoveEnemy(moveDirection);
}

void EnemyScript::MoveEnemy(Vector3 direction) {
    const float dt = engine::Time::deltaTime();

    moveSpeed = kWalkSpeed;
    if (direction == kForward) moveSpeed = attackSpeed;
    if (direction == kBack) moveSpeed = kBackSpeed;

    const bool strafing = direction == kRight || direction == kLeft;
    const float moving = characterController->velocity().normalized().magnitude();
    // By id: every enemy sets these every frame.
    static constexpr int kInputMagnitude = engine::Animator::StringToHash("InputMagnitude");
    static constexpr int kStrafe = engine::Animator::StringToHash("Strafe");
    static constexpr int kStrafeDirection = engine::Animator::StringToHash("StrafeDirection");
    animator->SetFloat(kInputMagnitude, direction.z * moving / (5.0f / moveSpeed), kDampTime, dt);
    animator->SetBool(kStrafe, strafing);
    animator->SetFloat(kStrafeDirection, direction.normalized().x, kDampTime, dt);

    if (!isMoving) return;

    const Vector3 toPlayer = (playerCombat->transform().position() - transform().position()).normalized();
    Vector3 side = engine::Quaternion::AngleAxis(90, Vector3::up()) * toPlayer;
    Vector3 step{};
    if (direction == kForward) step = toPlayer;
    if (strafing) step = side * direction.normalized().x;
    if (direction == kBack) step = -transform().forward();
    if (strafing) moveSpeed /= kStrafeDivisor;
    characterController->Move(step * moveSpeed * dt);

    if (isPreparingAttack && DistanceToPlayer() < kStrikeDistance) {
        StopMoving();
        if (playerCombat->isCountering) {
            PrepareAttack(false);
            playerCombat->OnBlock.Invoke(this);
        } else {
            Attack();
        }
        return;
    }
    if (isPreparingAttack && direction == kForward) WatchCharge(dt);
}

void EnemyScript::WatchCharge(float dt) {
    const float d = DistanceToPlayer();
    if (chargeClock_ < 0 || d <= chargeBest_ - kChargeProgress) {
        chargeBest_ = d;
        chargeClock_ = 0;
        return;
    }
    chargeClock_ += dt;
    // The director waits for the attack to be over; one that can never arrive would hold the
    // whole fight (and a permanent warning) for good.
    if (chargeClock_ >= kChargeStallTime) PrepareAttack(false);
}

void EnemyScript::SetupMovement() {
    MovementRoutine = StartRoutine(EnemyMovement());
}

engine::Routine EnemyScript::EnemyMovement() {
    // The flag is read only at the start of a cycle. An attack order during the one-second wait
    // lets that wait finish, and the next cycle then holds here.
    if (!isWaiting) co_await engine::WaitUntil([this] { return isWaiting; });
    if (engine::Random::Range(0, 2) == 1) {
        moveDirection = engine::Random::Range(0, 2) == 1 ? kRight : kLeft;
        isMoving = true;
    } else {
        StopMoving();
    }
    co_await engine::WaitForSeconds(kIdleCycleTime);
    // Repeats by starting a new copy instead of looping; storing its handle lets StopEnemyRoutines
    // reach the current copy.
    MovementRoutine = StartRoutine(EnemyMovement());
}

void EnemyScript::SetAttack() {
    // An order that comes while its own retreat is still standing or backing off (the last enemy
    // is given the turn again at once): that retreat would turn the new run around.
    RetreatRoutine.Stop();
    if (isRetreating) {
        isRetreating = false;
        StopMoving();
    }
    isWaiting = false;
    PrepareAttackRoutine = StartRoutine(PrepAttack());
}

engine::Routine EnemyScript::PrepAttack() {
    isPreparingAttack = true;
    if (counterParticle) counterParticle->Play();
    co_await engine::WaitForSeconds(kWarningTime);
    moveDirection = kForward;
    isMoving = true;
    chargeClock_ = -1;
}

// Starts only the lunge, one unit forward, and the clip. Damage waits for HitEvent.
void EnemyScript::Attack() {
    engine::Tweens::Move(sceneObject(), transform().position() + transform().forward(), 0.5f);
    animator->SetTrigger("AirPunch");
}

void EnemyScript::HitEvent() {
    const bool blocked = playerCombat->isCountering;
    if (!blocked) playerCombat->DamageEvent();
    PrepareAttack(false);
    if (blocked) playerCombat->OnBlock.Invoke(this);
    if (auto* punch = GetComponent<engine::AudioSource>()) punch->Play();
}

void EnemyScript::PrepareAttack(bool active) {
    isPreparingAttack = active;
    if (active) {
        if (counterParticle) counterParticle->Play();
        return;
    }
    // Switching the preparation off also ends the run, and Clear removes the warning particles
    // already on screen.
    StopMoving();
    if (counterParticle) {
        counterParticle->Clear();
        counterParticle->Stop();
    }
}

void EnemyScript::StopMoving() {
    isMoving = false;
    moveDirection = kStand;
    // A zero move makes the mover report zero velocity; a knocked-out enemy has no collision left.
    if (characterController->enabled()) characterController->Move(Vector3::zero());
}

void EnemyScript::SetRetreat() {
    // Ends a pending attack or idle cycle, either of which could overwrite kBack later.
    StopEnemyRoutines();
    RetreatRoutine = StartRoutine(PrepRetreat());
}

engine::Routine EnemyScript::PrepRetreat() {
    co_await engine::WaitForSeconds(kRetreatStandTime);
    OnRetreat.Invoke(this);
    isRetreating = true;
    moveDirection = kBack;
    isMoving = true;
    // An enemy already 5 units away skips the wait and goes straight back to idling.
    if (DistanceToPlayer() <= kRetreatDistance)
        co_await engine::WaitUntil([this] { return DistanceToPlayer() > kRetreatDistance; });
    isRetreating = false;
    StopMoving();
    // Must be set before the idle routine starts: its first step runs at once and would otherwise
    // wait.
    isWaiting = true;
    MovementRoutine = StartRoutine(EnemyMovement());
}

void EnemyScript::StopEnemyRoutines() {
    PrepareAttack(false);
    // During its first wait a retreat has not set isRetreating yet, and survives this call.
    if (isRetreating) RetreatRoutine.Stop();
    PrepareAttackRoutine.Stop();
    DamageRoutine.Stop();
    // Idle circling does not resume by itself; SetupMovement or the end of a retreat starts it
    // again.
    MovementRoutine.Stop();
}

void EnemyScript::OnPlayerTrajectory(EnemyScript* target) {
    if (target != this) return;
    StopEnemyRoutines();
    // Stays set until a hit on this enemy clears it.
    isLockedTarget = true;
    PrepareAttack(false);
    StopMoving();
}

void EnemyScript::OnPlayerHit(EnemyScript* target) {
    if (target != this) return;
    StopEnemyRoutines();
    // Must follow StopEnemyRoutines, which would cancel this new stun. A second hit 0.3 s after
    // the first restarts the wait, so the stun ends 0.8 s after the first hit.
    DamageRoutine = StartRoutine(HitRoutine());
    enemyDetection->SetCurrentTarget(nullptr);
    isLockedTarget = false;
    // Raised before the health drops: on the first of three hits the count still reads 3.
    OnDamage.Invoke(this);
    health -= 1;
    if (health <= 0) {
        Death();
        return;
    }
    animator->SetTrigger("Hit");
    engine::Tweens::Move(sceneObject(), transform().position() - transform().forward() * 0.5f, 0.3f)
        .SetDelay(0.1f);
    StopMoving();
}

engine::Routine EnemyScript::HitRoutine() {
    isStunned = true;
    co_await engine::WaitForSeconds(kStunTime);
    isStunned = false;
}

void EnemyScript::OnPlayerCounter(EnemyScript* target) {
    if (target != this) return;
    PrepareAttack(false);
}

void EnemyScript::Death() {
    // Also stops the stun routine the knocking-out hit just started, so isStunned stays set.
    StopEnemyRoutines();
    // Disabling ends the per-frame calls, so the body no longer turns to the player. It follows
    // StopEnemyRoutines, whose zero move needs the mover still enabled.
    SetEnabled(false);
    // The mover's enabled flag is its collision switch.
    characterController->SetEnabled(false);
    animator->SetTrigger("Death");
    enemyManager->SetEnemyAvailiability(this, false);
}

} // namespace rumbo
