#include "enemies/FightFixture.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <map>

namespace rumbo::test {
namespace {

using engine::Vector3;

// Every attack order, in order: an enemy's preparing flag rising is its order.
struct OrderLog {
    std::vector<EnemyScript*> order;
    std::vector<double> at;
    std::map<EnemyScript*, bool> was;
    void Watch(FightFixture& f) {
        for (auto* e : f.enemies) {
            bool now = e->IsPreparingAttack();
            if (now && !was[e]) {
                order.push_back(e);
                at.push_back(f.engine.time.time);
            }
            was[e] = now;
        }
    }
};

int ExactLines(const engine::LogCapture& log, const std::string& text) {
    int n = 0;
    for (auto& line : log.Lines())
        if (line == text) ++n;
    return n;
}

void RunWatching(FightFixture& f, OrderLog& log, double seconds) {
    testsupport::FrameDriver(f.engine, [&] { log.Watch(f); }).RunFor(seconds);
}

TEST(EnemyManager, RosterFollowsTheHierarchyAndSkipsInactiveEnemies) {
    FightFixture f;
    auto* a = f.AddEnemy({0, 0, 5});
    auto* b = f.AddEnemy({5, 0, 0});
    auto* hidden = f.AddEnemy({-5, 0, 0});
    hidden->sceneObject()->SetActive(false);
    auto* c = f.AddEnemy({0, 0, -5});
    f.Begin();
    ASSERT_EQ(f.director->allEnemies.size(), 3u);
    EXPECT_EQ(f.director->allEnemies[0].enemyScript, a);
    EXPECT_EQ(f.director->allEnemies[1].enemyScript, b);
    EXPECT_EQ(f.director->allEnemies[2].enemyScript, c);
    EXPECT_EQ(f.director->AliveEnemyCount(), 3);
    EXPECT_EQ(f.director->AvailableEnemyCount(), 3);
}

TEST(EnemyManager, RandomChoicesHonourAvailabilityAndTheExclusion) {
    FightFixture f;
    auto* a = f.AddEnemy({0, 0, 5});
    auto* b = f.AddEnemy({5, 0, 0});
    auto* c = f.AddEnemy({0, 0, -5});
    f.Begin();
    std::map<EnemyScript*, int> seen;
    for (int i = 0; i < 300; ++i) {
        EnemyScript* pick = f.director->RandomEnemyExcludingOne(a);
        ASSERT_NE(pick, a);
        ++seen[pick];
    }
    EXPECT_GT(seen[b], 100);
    EXPECT_GT(seen[c], 100);

    f.director->SetEnemyAvailiability(b, false);
    f.director->SetEnemyAvailiability(c, false);
    EXPECT_EQ(f.director->RandomEnemyExcludingOne(a), nullptr);
    EXPECT_EQ(f.director->RandomEnemy(), a);
    f.director->SetEnemyAvailiability(a, false);
    EXPECT_EQ(f.director->RandomEnemy(), nullptr);
    EXPECT_TRUE(f.director->enemyIndexes.empty());
    EXPECT_EQ(f.director->AvailableEnemyCount(), 0);
    EXPECT_EQ(f.director->AliveEnemyCount(), 3); // availability is not life
}

TEST(EnemyManager, MarkingTheStickTargetUnavailableClearsIt) {
    FightFixture f;
    auto* a = f.AddEnemy({0, 0, 5});
    auto* b = f.AddEnemy({5, 0, 0});
    f.Begin();
    f.detection->SetCurrentTarget(a);
    f.director->SetEnemyAvailiability(b, false);
    EXPECT_EQ(f.detection->CurrentTarget(), a);
    f.director->SetEnemyAvailiability(a, true);
    EXPECT_EQ(f.detection->CurrentTarget(), nullptr);
}

TEST(EnemyManager, LogsTheAliveCountEveryFrame) {
    FightFixture f;
    f.AddEnemy({0, 0, 5});
    auto* b = f.AddEnemy({5, 0, 0});
    f.Begin();
    engine::LogCapture log;
    f.Step(3);
    EXPECT_EQ(ExactLines(log, "2"), 3);
    for (int i = 0; i < 3; ++i)
        f.combat->OnHit.Invoke(b);
    f.Step(2);
    EXPECT_EQ(ExactLines(log, "1"), 2);
}

TEST(EnemyManager, TwoEnemiesTakeStrictlyAlternateTurns) {
    for (uint64_t seed : {3u, 8u, 13u}) {
        FightFixture f(seed);
        f.AddEnemy({0, 0, 5});
        f.AddEnemy({5, 0, 0});
        f.Begin();
        f.director->StartAI();
        OrderLog log;
        RunWatching(f, log, 60);
        ASSERT_GE(log.order.size(), 8u) << "seed " << seed;
        for (size_t i = 1; i < log.order.size(); ++i)
            EXPECT_NE(log.order[i], log.order[i - 1]) << "seed " << seed << " turn " << i;
        // The first order comes 1 to 2 s after the start (plus the frame the order is seen in).
        EXPECT_GE(log.at[0], 1.0);
        EXPECT_LE(log.at[0], 2.0 + 2 * kFrame);
        EXPECT_LT(f.health->currentHealth, f.health->maxHealth); // the punches landed
    }
}

TEST(EnemyManager, ASingleEnemyTakesEveryTurn) {
    FightFixture f(5);
    auto* only = f.AddEnemy({0, 0, 5});
    f.Begin();
    f.director->StartAI();
    OrderLog log;
    RunWatching(f, log, 30);
    ASSERT_GE(log.order.size(), 3u);
    for (auto* e : log.order)
        EXPECT_EQ(e, only);
}

TEST(EnemyManager, TheChainEndsWhenEveryEnemyIsDown) {
    FightFixture f(9);
    auto* a = f.AddEnemy({0, 0, 5});
    auto* b = f.AddEnemy({5, 0, 0});
    f.Begin();
    f.director->StartAI();
    OrderLog log;
    RunWatching(f, log, 6);
    for (auto* e : {a, b})
        for (int i = 0; i < 3; ++i)
            f.combat->OnHit.Invoke(e);
    EXPECT_EQ(f.director->AliveEnemyCount(), 0);
    RunWatching(f, log, 3); // the chain sees the count at its next step and ends

    // Proof that it ended rather than stalled: an enemy brought back (not something the game
    // does) is never given a turn again, though it is free, available and alive.
    a->health = 4;
    a->SetEnabled(true);
    f.director->SetEnemyAvailiability(a, true);
    f.combat->OnHit.Invoke(a); // a fresh stun that runs out, clearing the knock-out's stuck one
    const size_t orders = log.order.size();
    RunWatching(f, log, 10);
    EXPECT_FALSE(a->IsStunned());
    EXPECT_EQ(log.order.size(), orders);
    // A new StartAI does give it turns: the quiet above was the chain's end.
    f.director->StartAI();
    RunWatching(f, log, 5);
    EXPECT_GT(log.order.size(), orders);
}

TEST(EnemyManager, AKnockedOutChosenAttackerPassesTheTurnOn) {
    for (uint64_t seed : {21u, 4u, 99u}) {
        FightFixture f(seed);
        auto* a = f.AddEnemy({0, 0, 5});
        auto* b = f.AddEnemy({5, 0, 0});
        auto* c = f.AddEnemy({-5, 0, 0});
        f.Begin();
        f.director->StartAI();
        OrderLog log;
        ASSERT_TRUE(f.RunUntil(
            [&] {
                log.Watch(f);
                return !log.order.empty();
            },
            3));
        EnemyScript* first = log.order[0];
        // Lock every other enemy (the player is dashing at them), so whichever the director picks
        // next waits; then knock that one out before its order.
        for (auto* e : {a, b, c})
            if (e != first) f.combat->OnTrajectory.Invoke(e);
        ASSERT_TRUE(f.RunUntil(
            [&] {
                log.Watch(f);
                EnemyScript* chosen = f.director->attackingEnemy.get();
                return chosen && chosen != first;
            },
            10));
        EnemyScript* chosen = f.director->attackingEnemy.get();
        for (int i = 0; i < 3; ++i)
            f.combat->OnHit.Invoke(chosen);
        ASSERT_FALSE(chosen->enabled());
        EXPECT_TRUE(chosen->IsStunned()); // stunned for good: waiting on it would stall the chain

        // The turn passes on; the other locked enemy is released by a hit, so the next order can go
        // to either survivor.
        EnemyScript* survivor = nullptr;
        for (auto* e : {a, b, c})
            if (e != first && e != chosen) survivor = e;
        f.combat->OnHit.Invoke(survivor);
        const size_t before = log.order.size();
        RunWatching(f, log, 8);
        ASSERT_GT(log.order.size(), before);
        for (size_t i = before; i < log.order.size(); ++i)
            EXPECT_NE(log.order[i], chosen);
    }
}

TEST(EnemyManager, StopAllEnemyStopsEveryEnemyForGood) {
    FightFixture f(4);
    auto* a = f.AddEnemy({0, 0, 5});
    auto* b = f.AddEnemy({5, 0, 0});
    f.Begin();
    f.director->StartAI();
    OrderLog log;
    RunWatching(f, log, 3);
    f.director->StopAllEnemy();
    for (auto* e : {a, b}) {
        EXPECT_TRUE(e->isWaiting);
        EXPECT_FALSE(e->enabled());
    }
    EXPECT_EQ(f.director->AliveEnemyCount(), 0);
    Vector3 pa = a->transform().position(), pb = b->transform().position();
    f.RunFor(8);
    // Nothing moves them any more (a lunge already under way may finish).
    EXPECT_LT(Vector3::Distance(pa, a->transform().position()), 1.01f);
    EXPECT_LT(Vector3::Distance(pb, b->transform().position()), 1.01f);
}

TEST(EnemyManager, AnEnemyIsPreparingAttackScansTheRoster) {
    FightFixture f;
    auto* a = f.AddEnemy({0, 0, 5});
    f.AddEnemy({5, 0, 0});
    f.Begin();
    EXPECT_FALSE(f.director->AnEnemyIsPreparingAttack());
    a->SetAttack();
    EXPECT_TRUE(f.director->AnEnemyIsPreparingAttack());
    f.director->SetEnemyAvailiability(a, false);
    EXPECT_TRUE(f.director->AnEnemyIsPreparingAttack()); // availability is not consulted
}

TEST(EnemyManager, AnEmptyGroupIsNotAnError) {
    FightFixture f;
    f.Begin();
    f.director->StartAI();
    EXPECT_EQ(f.director->AliveEnemyCount(), 0);
    EXPECT_EQ(f.director->RandomEnemy(), nullptr);
    EXPECT_FALSE(f.director->AnEnemyIsPreparingAttack());
    f.RunFor(3);
    EXPECT_EQ(f.engine.routines.LiveCount(), 0u);
}

} // namespace
} // namespace rumbo::test
