/*
 * Checks the gauntlet mode in a loaded fight: how wave values grow, how the first wave is set up,
 * how one wave gives way to the next, and how a run ends. GauntletLevel picks the mode through the
 * fixture's engine callback, and the tests then compare the director's numbers with what the game
 * manager, combat, the enemies and the store hold. The tests that fight call Tap first and land
 * blows through scripted clicks on the hit button. Three tests store a Level of 4 beforehand, so a
 * gauntlet that wrote to level progress would be noticed.
 */
#include "FightLevel.h"

#include "content/FightTuning.h"
#include "engine/ui/Text.h"
#include "game/GameMode.h"
#include "game/GauntletDirector.h"
#include "game/GauntletScores.h"
#include "game/PlayOptions.h"

#include <gtest/gtest.h>

namespace rumbo::contenttest {
namespace {

namespace T = content::FightTuning;

// A gauntlet as the menu starts one: the mode chosen, then the fight loaded.
struct GauntletLevel : FightLevel {
    explicit GauntletLevel(uint64_t seed = 5, const std::vector<std::pair<std::string, int>>& stored = {})
        : FightLevel("Environment2", seed, stored, [](engine::Engine& e) {
              e.GetService<engine::RunContext>().Get<GameMode>().kind = GameMode::Kind::Gauntlet;
          }) {}

    GauntletDirector* director() const { return game()->gauntlet.get(); }
    // Every enemy standing one blow from the floor, then hit until the wave is down.
    bool ClearWave(double seconds = 20) {
        // Only the enemies present at the call are weakened, so a later wave needs its own call.
        for (EnemyScript* e : enemies())
            e->health = 1;
        const int wave = director()->wave();
        double next = 0;
        double t = 0;
        return RunUntil(seconds, [&] {
            t += kFrame;
            // A click goes out only when no attack is running and 0.3 s have passed since the last
            // one. With next at 0, the first is tried on the very first frame.
            if (t >= next && !combat()->isAttackingEnemy) {
                Script(R"({"do":"click","target":"hitButton"})");
                next = t + 0.3;
            }
            // The director's wave number ends the wait, and it can rise before the next group
            // exists, so callers must wait for that group separately.
            return director()->wave() > wave;
        });
    }
};

TEST(Gauntlet, WavesStartFromTheLevelsValuesAndRiseToTheirLimits) {
    GauntletLevel level;
    GauntletDirector* d = level.director();
    ASSERT_NE(d, nullptr);
    const GauntletWave first = d->WaveAt(1);
    EXPECT_EQ(first.enemies, T::kGauntletFirstEnemies);
    EXPECT_FLOAT_EQ(first.attackPauseScale, PlayOptions::AttackPauseScale(PlayOptions::Difficulty::Normal));
    EXPECT_EQ(first.blowDamage, PlayOptions::EnemyBlowDamage(PlayOptions::Difficulty::Normal));
    EXPECT_FLOAT_EQ(first.attackSpeed, T::kGauntletFirstAttackSpeed);
    GauntletWave before = first;
    for (int n = 2; n <= 16; ++n) {
        SCOPED_TRACE("wave " + std::to_string(n));
        const GauntletWave w = d->WaveAt(n);
        EXPECT_GE(w.enemies, before.enemies);
        EXPECT_LE(w.attackPauseScale, before.attackPauseScale);
        EXPECT_GE(w.blowDamage, before.blowDamage);
        EXPECT_GE(w.attackSpeed, before.attackSpeed);
        // Until its limit each wave is larger and quicker than the last.
        if (n <= T::kGauntletMaxEnemies - T::kGauntletFirstEnemies + 1) {
            // With a first count of 3 and a limit of 6, say, the bound is 4: waves 2, 3 and 4 must
            // each add an enemy, and later ones may only hold level.
            EXPECT_GT(w.enemies, before.enemies);
        }
        // The pause must shrink strictly over ten steps, from wave 1 to wave 11; after that it may
        // stay the same.
        if (n <= 11) {
            EXPECT_LT(w.attackPauseScale, before.attackPauseScale);
        }
        before = w;
    }
    // Here before holds wave 16, by which every value must sit exactly on its limit. The damage
    // limit is counted from wave 1's blow, not as a fixed total.
    EXPECT_EQ(before.enemies, T::kGauntletMaxEnemies);
    EXPECT_FLOAT_EQ(before.attackPauseScale, T::kGauntletMinPauseScale);
    EXPECT_EQ(before.blowDamage, first.blowDamage + T::kGauntletMaxExtraDamage);
    EXPECT_FLOAT_EQ(before.attackSpeed, T::kGauntletMaxAttackSpeed);
}

TEST(Gauntlet, TheFightNamesTheWaveAndBringsNoLevelGroup) {
    GauntletLevel level(5, {{"Level", 4}});
    GameManager* g = level.game();
    ASSERT_NE(level.director(), nullptr);
    EXPECT_EQ(g->levelText->text(), "WAVE 1");
    for (auto* list : {&g->enemyLevels1, &g->enemyLevels2, &g->enemyLevels3})
        for (auto& group : *list)
            EXPECT_EQ(group.get(), nullptr);
    // The game has to run on the wave's own manager, since no level group supplies one.
    EXPECT_EQ(g->enemyManager.get(), level.director()->firstWave.get());
    EXPECT_EQ(level.enemies().size(), static_cast<size_t>(T::kGauntletFirstEnemies));
    EXPECT_EQ(level.engine.store().GetInt("Level"), 4);
}

TEST(Gauntlet, AClearedWaveBringsALargerQuickerOneAndNoLevelResult) {
    GauntletLevel level(5, {{"Level", 4}});
    level.Tap();
    GauntletDirector* d = level.director();
    engine::SceneObject* firstGroup = d->firstWave->sceneObject();
    ASSERT_TRUE(level.ClearWave()) << "wave 1 was not cleared";
    // Set after the clear, so that a heal arriving with the new wave would overwrite the 5 and
    // fail the check below.
    level.health()->currentHealth = 5;
    // The break between the waves, then the new wave's first frame.
    ASSERT_TRUE(
        level.RunUntil(T::kGauntletWaveBreak + 3, [&] { return level.engine.Find("gauntletWave2"); }));
    level.Step(3);
    EXPECT_EQ(d->wavesCleared(), 1);
    EXPECT_EQ(d->knockOuts(), T::kGauntletFirstEnemies);
    EXPECT_EQ(d->score(),
              T::kGauntletFirstEnemies * T::kGauntletPointsPerKnockOut + T::kGauntletPointsPerWave);
    EXPECT_EQ(level.engine.Find(firstGroup->name), nullptr) << "the cleared wave is gone";
    EnemyManager* second = level.game()->enemyManager.get();
    ASSERT_NE(second, nullptr);
    // Combat keeps its own reference to the manager, so both it and the game must move to the new
    // wave.
    EXPECT_EQ(level.combat()->enemyManager.get(), second);
    EXPECT_EQ(level.director(), d);
    EXPECT_EQ(second->allEnemies.size(),
              static_cast<size_t>(T::kGauntletFirstEnemies + T::kGauntletEnemiesPerWave));
    EXPECT_FLOAT_EQ(second->attackPauseScale, d->WaveAt(2).attackPauseScale);
    // Shows that the two waves really differ; otherwise the equality above would also hold for a
    // manager left at wave 1's pause.
    EXPECT_LT(second->attackPauseScale, d->WaveAt(1).attackPauseScale);
    for (auto& e : second->allEnemies) {
        ASSERT_TRUE(e.enemyScript);
        EXPECT_FLOAT_EQ(e.enemyScript->attackSpeed, d->WaveAt(2).attackSpeed);
        // Round the player and inside the arena's clear circle.
        const float fromPlayer = engine::Vector3::Distance(e.enemyScript->transform().position(),
                                                           level.player()->transform().position());
        EXPECT_LT(fromPlayer, T::kGauntletRingRadius + 6);
        // Measured from the world origin, whereas the ring check above is measured from the
        // player.
        EXPECT_LT(e.enemyScript->transform().position().magnitude(), T::kArenaClearRadius);
    }
    EXPECT_EQ(level.game()->levelText->text(), "WAVE 2");
    EXPECT_EQ(level.health()->currentHealth, 5) << "healed before the break, not after";
    EXPECT_FALSE(level.game()->levelCompletePanel->activeSelf());
    EXPECT_EQ(level.engine.store().GetInt("Level"), 4);
    // The new wave attacks.
    EXPECT_TRUE(level.RunUntil(6, [&] { return second->attackingEnemy != nullptr; }));
}

TEST(Gauntlet, TheFallEndsTheRunWithScoreBestAndCoins) {
    // The stored best of 1000 is above one knock-out's points, which is why this run is expected
    // in second place.
    GauntletLevel level(5, {{"Level", 4}, {"Currency", 100}, {GauntletScores::BestKey(1), 1000}});
    level.Tap();
    EnemyScript* one = level.enemies().front();
    // Only one enemy is weakened, so the wave stays uncleared and the score holds knock-out points
    // without the wave bonus.
    one->health = 1;
    ASSERT_TRUE(level.RunUntil(8, [&] {
        if (!level.combat()->isAttackingEnemy) level.Script(R"({"do":"click","target":"hitButton"})");
        return !one->IsAttackable();
    }));
    // Read before the fall and kept, because the payout and the result text are both compared with
    // this amount.
    const int coins = level.game()->coinsEarned();
    EXPECT_GT(coins, 0);
    level.health()->TakeDamage(1000);
    GauntletDirector* d = level.director();
    ASSERT_TRUE(level.RunUntil(5, [&] { return d->isOver(); }));
    level.Step(2);
    auto& store = level.engine.store();
    EXPECT_TRUE(d->resultPanel->activeInHierarchy());
    EXPECT_FALSE(level.game()->levelFailedPanel->activeSelf());
    EXPECT_EQ(d->score(), T::kGauntletPointsPerKnockOut);
    EXPECT_EQ(d->place(), 2);
    EXPECT_EQ(store.GetInt(GauntletScores::BestKey(2)), T::kGauntletPointsPerKnockOut);
    EXPECT_EQ(store.GetInt(GauntletScores::kRunsKey), 1);
    EXPECT_EQ(store.GetInt("Currency"), 100 + coins);
    EXPECT_EQ(store.GetInt("Level"), 4);
    EXPECT_EQ(d->resultScoreText->text(), "SCORE " + std::to_string(T::kGauntletPointsPerKnockOut));
    // The best shown is still the stored first place, not this run's score.
    EXPECT_EQ(d->resultBestText->text(), "BEST 1000");
    EXPECT_EQ(d->resultCoinsText->text(), "+" + std::to_string(coins) + " $");
    EXPECT_EQ(d->resultDetailText->text(), "WAVE 1  -  1 KNOCK-OUT");
    // Once: a later loss sequence neither stores nor pays again.
    d->RunOver();
    // A second payout would leave 2 runs here and 100 plus twice the coins below.
    EXPECT_EQ(store.GetInt(GauntletScores::kRunsKey), 1);
    EXPECT_EQ(store.GetInt("Currency"), 100 + coins);
}

} // namespace
} // namespace rumbo::contenttest
