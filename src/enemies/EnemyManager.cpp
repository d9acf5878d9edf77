#include "enemies/EnemyManager.h"

#include "combat/EnemyDetection.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

#include <string>

namespace rumbo {

namespace {

// An enemy that can no longer take its turn: gone, knocked out, or stopped with the player's death.
bool OutOfPlay(const engine::Ref<EnemyScript>& e) {
    return !e || !e->IsAttackable() || !e->isActiveAndEnabled();
}

} // namespace

void EnemyManager::Start() {
    BuildRoster();
}

void EnemyManager::BuildRoster() {
    if (rosterBuilt_) return;
    rosterBuilt_ = true;
    std::vector<EnemyScript*> found;
    sceneObject()->GetComponentsInChildren<EnemyScript>(found, false);
    enemies.assign(found.begin(), found.end());
    allEnemies.clear();
    allEnemies.reserve(enemies.size());
    for (auto& e : enemies)
        allEnemies.push_back(EnemyStruct{e, true});
}

// The debug log: file, trace and captures get it, the console is spared sixty lines a second.
void EnemyManager::Update() {
    engine::Log::Debug(std::to_string(AliveEnemyCount()));
}

void EnemyManager::StartAI() {
    // The roster is normally built before the first frame; an order that comes earlier (the
    // director's first frame has not run yet) must still find the enemies.
    BuildRoster();
    StartRoutine(AI_Loop(nullptr));
    for (auto& entry : allEnemies)
        if (entry.enemyScript) entry.enemyScript->SetupMovement();
}

void EnemyManager::StopAllEnemy() {
    for (auto& entry : allEnemies) {
        if (!entry.enemyScript) continue;
        entry.enemyScript->isWaiting = true;
        entry.enemyScript->SetEnabled(false);
    }
}

EnemyScript* EnemyManager::RandomEnemy() {
    return RandomEnemyExcludingOne(nullptr);
}

EnemyScript* EnemyManager::RandomEnemyExcludingOne(EnemyScript* exclude) {
    enemyIndexes = {};
    for (int32_t i = 0; i < static_cast<int32_t>(allEnemies.size()); ++i) {
        const EnemyStruct& entry = allEnemies[i];
        if (!entry.enemyAvailability) continue;
        if (exclude && entry.enemyScript == exclude) continue;
        enemyIndexes.push_back(i);
    }
    if (enemyIndexes.empty()) return nullptr;
    int k = engine::Random::Range(0, static_cast<int>(enemyIndexes.size()));
    return allEnemies[enemyIndexes[k]].enemyScript.get();
}

int32_t EnemyManager::AliveEnemyCount() {
    int32_t n = 0;
    for (auto& entry : allEnemies)
        if (entry.enemyScript && entry.enemyScript->isActiveAndEnabled()) ++n;
    aliveEnemyCount = n;
    return n;
}

int32_t EnemyManager::AvailableEnemyCount() const {
    int32_t n = 0;
    for (auto& entry : allEnemies)
        if (entry.enemyAvailability) ++n;
    return n;
}

bool EnemyManager::AnEnemyIsPreparingAttack() const {
    for (auto& entry : allEnemies)
        if (entry.enemyScript && entry.enemyScript->IsPreparingAttack()) return true;
    return false;
}

void EnemyManager::SetEnemyAvailiability(EnemyScript* enemy, bool state) {
    for (auto& entry : allEnemies)
        if (entry.enemyScript == enemy) entry.enemyAvailability = state;
    auto* detection = engine::Engine::Current().FindFirstObjectOfType<EnemyDetection>();
    if (detection && detection->CurrentTarget() == enemy) detection->SetCurrentTarget(nullptr);
}

EnemyScript* EnemyManager::ChooseAttacker(EnemyScript* previous) {
    EnemyScript* next = RandomEnemyExcludingOne(previous);
    if (!next) next = RandomEnemy();
    return next;
}

engine::Routine EnemyManager::AI_Loop(engine::Ref<EnemyScript> enemy) {
    if (AliveEnemyCount() == 0) co_return;
    co_await engine::WaitForSeconds(engine::Random::Range(1.0f, 2.0f) * attackPauseScale);

    // The chosen enemy must be free (not being dashed at, not stunned) before its order. If it is
    // knocked out meanwhile its stun never clears, so the turn goes to the next attacker instead
    // of waiting for good.
    for (;;) {
        attackingEnemy = ChooseAttacker(enemy.get());
        if (!attackingEnemy) co_return;
        if (attackingEnemy->IsLockedTarget() && !OutOfPlay(attackingEnemy))
            co_await engine::WaitUntil(
                [this] { return OutOfPlay(attackingEnemy) || !attackingEnemy->IsLockedTarget(); });
        if (attackingEnemy && attackingEnemy->IsStunned() && !OutOfPlay(attackingEnemy))
            co_await engine::WaitUntil(
                [this] { return OutOfPlay(attackingEnemy) || !attackingEnemy->IsStunned(); });
        if (!OutOfPlay(attackingEnemy)) break;
        if (AliveEnemyCount() == 0) co_return;
        // Choose again next frame, so an enemy that is out of play but still marked available can
        // never spin the chain within one frame.
        co_await engine::WaitForNextFrame{};
    }

    attackingEnemy->SetAttack();
    if (attackingEnemy && attackingEnemy->IsPreparingAttack())
        co_await engine::WaitUntil(
            [this] { return !attackingEnemy || !attackingEnemy->IsPreparingAttack(); });
    if (!attackingEnemy) co_return;

    attackingEnemy->SetRetreat();
    co_await engine::WaitForSeconds(engine::Random::Range(0.0f, 0.5f) * attackPauseScale);

    if (AliveEnemyCount() > 0) StartRoutine(AI_Loop(attackingEnemy));
}

} // namespace rumbo
