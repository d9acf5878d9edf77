#pragma once
#include "enemies/EnemyStruct.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <cstdint>
#include <vector>

namespace rumbo {

class EnemyScript;

// The director of one enemy group: keeps the roster of the enemies below it and hands the attack
// turn to one of them at a time. The group's object holds this component; its enemies are its
// descendants and must be active when the group starts.
class EnemyManager : public engine::Component {
    RUMBO_COMPONENT(EnemyManager, engine::Component)
public:
    // The roster: one entry per enemy found at start, in hierarchy order. Never changes length or
    // order; knocked-out enemies stay with their availability cleared.
    std::vector<EnemyStruct> allEnemies;
    // Roster indexes that qualified in the latest random choice.
    std::vector<int32_t> enemyIndexes;
    // Result of the latest AliveEnemyCount().
    int32_t aliveEnemyCount = 0;
    // The enemy last given the attack turn.
    engine::Ref<EnemyScript> attackingEnemy;
    // Scene setting (the difficulty): factor on both random pauses between two attack turns.
    // 1 keeps them at 1-2 s and 0-0.5 s.
    float attackPauseScale = 1;

    // Starts one more chain of attack turns and sets every enemy circling. No guard: each call
    // adds a chain and an idle routine per enemy (the development key relies on this).
    void StartAI();
    // Stops every enemy for good (the player died); running chains end at their next count.
    void StopAllEnemy();

    // A uniformly random available enemy, or none.
    EnemyScript* RandomEnemy();
    // The same, never `exclude` (none excludes nothing).
    EnemyScript* RandomEnemyExcludingOne(EnemyScript* exclude);

    // Roster enemies whose component is enabled on an active object; refreshes aliveEnemyCount.
    int32_t AliveEnemyCount();
    int32_t AvailableEnemyCount() const;
    bool AnEnemyIsPreparingAttack() const;
    // Marks `enemy` (un)available and drops it as the player's stick target if it is that.
    void SetEnemyAvailiability(EnemyScript* enemy, bool state);

    void Start() override;
    void Update() override;

private:
    void BuildRoster();
    engine::Routine AI_Loop(engine::Ref<EnemyScript> enemy);
    // Picks the next attacker for a chain whose previous attacker was `previous`.
    EnemyScript* ChooseAttacker(EnemyScript* previous);

    std::vector<engine::Ref<EnemyScript>> enemies;
    bool rosterBuilt_ = false;
};

} // namespace rumbo
