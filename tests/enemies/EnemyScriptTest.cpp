#include "enemies/FightFixture.h"

#include <gtest/gtest.h>

namespace rumbo::test {
namespace {

using engine::Vector3;

float Param(EnemyScript* e, const char* name) {
    return e->GetComponent<engine::Animator>()->GetFloat(name);
}
bool Strafe(EnemyScript* e) {
    return e->GetComponent<engine::Animator>()->GetBool("Strafe");
}

TEST(EnemyScript, BeforeItsOrdersItOnlyFacesThePlayer) {
    FightFixture f;
    auto* e = f.AddEnemy({3, 0, 4});
    f.Begin();
    f.player->transform().SetPosition({-2, 1, 0});
    f.RunFor(2);
    EXPECT_EQ(e->transform().position(), Vector3(3, 0, 4));
    Vector3 toPlayer = Vector3(-5, 0, -4).normalized();
    EXPECT_NEAR(Vector3::Dot(e->transform().forward(), toPlayer), 1.0f, 1e-4f);
    EXPECT_NEAR(e->transform().forward().y, 0.0f, 1e-5f); // upright even with a height difference
    EXPECT_NEAR(Param(e, "InputMagnitude"), 0.0f, 1e-4f);
    EXPECT_NEAR(Param(e, "StrafeDirection"), 0.0f, 1e-4f);
    EXPECT_FALSE(Strafe(e));
}

TEST(EnemyScript, CirclingSideStepsAroundThePlayer) {
    FightFixture f(11);
    auto* e = f.AddEnemy({0, 0, 5});
    f.Begin();
    e->SetupMovement();
    // Watch a few cycles: each one stands or side-steps at 1/1.5 units per second, along a path
    // that bends around the player, so the distance hardly changes.
    int steppingFrames = 0;
    for (int i = 0; i < 600; ++i) {
        Vector3 before = e->transform().position();
        bool wasMoving = e->IsMoving(); // the per-frame step runs before the idle routine
        f.Step();
        float moved = Vector3::Distance(before, e->transform().position());
        if (wasMoving) {
            ++steppingFrames;
            EXPECT_NEAR(moved, (1.0f / 1.5f) * static_cast<float>(kFrame), 1e-4f);
            EXPECT_TRUE(Strafe(e));
        } else {
            EXPECT_FLOAT_EQ(moved, 0.0f);
        }
    }
    EXPECT_GT(steppingFrames, 60);
    EXPECT_NEAR(f.Distance(e), 5.0f, 0.05f);
}

TEST(EnemyScript, RunsInAndStrikesUnderTwoUnitsThenTheImpactHurtsThePlayer) {
    FightFixture f;
    TriggerLog triggers;
    auto* e = f.AddEnemy({0, 0, 6}, "Runner");
    f.Begin();
    e->SetAttack();
    EXPECT_FALSE(e->isWaiting);
    EXPECT_TRUE(e->IsPreparingAttack());
    EXPECT_TRUE(f.Warning(e)->isPlaying());

    // The 0.2 s warning: it keeps its previous command (standing here).
    f.RunFor(0.18);
    EXPECT_EQ(e->transform().position(), Vector3(0, 0, 6));
    ASSERT_TRUE(f.RunUntil([&] { return e->IsMoving(); }, 0.1));
    EXPECT_TRUE(e->MoveDirection() == EnemyScript::kForward);

    // The run at 8 units per second ends at the first frame closer than 2.
    float last = f.Distance(e);
    ASSERT_TRUE(f.RunUntil(
        [&] {
            float d = f.Distance(e);
            if (e->IsMoving()) last = d;
            return !e->IsMoving();
        },
        2.0));
    EXPECT_GE(last, 2.0f);
    EXPECT_LT(f.Distance(e), 2.0f);
    // Less one frame of run, and the lunge's first frame (it starts in the strike frame).
    EXPECT_GT(f.Distance(e), 2.0f - 8.0f * static_cast<float>(kFrame) - 0.07f);
    EXPECT_GT(Param(e, "InputMagnitude"), 0.3f); // heading for 1.6 while running
    EXPECT_EQ(triggers.Count("Runner", "AirPunch"), 1);
    EXPECT_TRUE(e->IsPreparingAttack()); // until the impact

    // The lunge carries it one unit on over 0.5 s; the clip's impact event damages the player.
    ASSERT_TRUE(f.RunUntil([&] { return !e->IsPreparingAttack(); }, 1.0));
    EXPECT_EQ(f.health->currentHealth, f.health->maxHealth - 5);
    EXPECT_FALSE(f.Warning(e)->isPlaying());
    f.RunFor(0.5);
    EXPECT_EQ(triggers.Count("Runner", "AirPunch"), 1);
}

TEST(EnemyScript, ArrivingWhileThePlayerCountersDropsTheAttack) {
    FightFixture f;
    TriggerLog triggers;
    auto* e = f.AddEnemy({0, 0, 5}, "Runner");
    f.Begin();
    e->SetAttack();
    f.combat->isCountering = true;
    ASSERT_TRUE(f.RunUntil([&] { return f.Distance(e) < 2.0f || !e->IsPreparingAttack(); }, 2.0));
    EXPECT_FALSE(e->IsPreparingAttack());
    EXPECT_FALSE(e->IsMoving());
    EXPECT_EQ(triggers.Count("Runner", "AirPunch"), 0);
    EXPECT_TRUE(f.Warning(e)->isStopped());
    f.RunFor(1);
    EXPECT_EQ(f.health->currentHealth, f.health->maxHealth);
}

TEST(EnemyScript, ImpactDuringACounterDoesNoDamageButEndsTheAttack) {
    FightFixture f;
    TriggerLog triggers;
    auto* e = f.AddEnemy({0, 0, 1.5f}, "Runner");
    f.Begin();
    e->SetAttack();
    // Already within reach: it strikes at the first frame of its run.
    ASSERT_TRUE(f.RunUntil([&] { return triggers.Count("Runner", "AirPunch") == 1; }, 0.4));
    f.combat->isCountering = true;
    ASSERT_TRUE(f.RunUntil([&] { return !e->IsPreparingAttack(); }, 1.0));
    EXPECT_EQ(f.health->currentHealth, f.health->maxHealth);
}

TEST(EnemyScript, RetreatStandsThenBacksOffPastFourAndCirclesAgain) {
    FightFixture f;
    auto* e = f.AddEnemy({0, 0, 1.8f});
    f.Begin();
    int retreats = 0;
    e->OnRetreat.AddListener([&](EnemyScript* who) {
        EXPECT_EQ(who, e);
        ++retreats;
    });
    e->SetAttack();
    ASSERT_TRUE(f.RunUntil([&] { return !e->IsPreparingAttack(); }, 2.0));
    f.RunFor(0.5); // the lunge runs out
    e->SetRetreat();
    Vector3 stood = e->transform().position();
    f.RunFor(1.35);
    EXPECT_EQ(e->transform().position(), stood);
    EXPECT_EQ(retreats, 0);
    ASSERT_TRUE(f.RunUntil([&] { return e->IsRetreating(); }, 0.1));
    EXPECT_EQ(retreats, 1);
    EXPECT_FALSE(e->isWaiting);

    float last = f.Distance(e);
    ASSERT_TRUE(f.RunUntil(
        [&] {
            if (e->IsRetreating()) last = f.Distance(e);
            return !e->IsRetreating();
        },
        3.0));
    EXPECT_LE(last, 4.0f);
    EXPECT_GT(f.Distance(e), 4.0f);
    EXPECT_LT(f.Distance(e), 4.0f + 2.0f * static_cast<float>(kFrame) + 1e-3f);
    EXPECT_LT(Param(e, "InputMagnitude"), -0.1f); // heading for -0.4 while backing off
    EXPECT_TRUE(e->isWaiting);
    // Circling again: within a few idle cycles it side-steps.
    EXPECT_TRUE(f.RunUntil([&] { return e->IsMoving(); }, 6.0));
}

// The last enemy is given the turn again while its own retreat still stands: the old retreat must
// not turn the new run around, in its stand or in its back-off.
TEST(EnemyScript, AnAttackOrderedDuringItsRetreatIsNotTurnedBack) {
    for (double orderAfter : {1.0, 1.6}) {
        SCOPED_TRACE("ordered " + std::to_string(orderAfter) + " s into the retreat");
        FightFixture f;
        auto* e = f.AddEnemy({0, 0, 3.5f});
        f.Begin();
        TriggerLog triggers;
        e->SetRetreat();
        f.RunFor(orderAfter);
        e->SetAttack();
        EXPECT_TRUE(f.RunUntil([&] { return triggers.Count(e->sceneObject()->name, "AirPunch") > 0; }, 2.0))
            << "the run never arrived";
        EXPECT_FALSE(e->IsRetreating());
    }
}

// Two enemies stand between the runner and the player: it can come no nearer than 2.4 units. The
// director waits for the attack to be over, so a run that can never arrive gives its turn up.
TEST(EnemyScript, ARunBlockedShortOfStrikingDistanceGivesUpItsTurn) {
    FightFixture f;
    auto* runner = f.AddEnemy({0, 0, 5});
    f.AddEnemy({-0.5f, 0, 1.6f});
    f.AddEnemy({0.5f, 0, 1.6f});
    f.Begin();
    runner->SetAttack();
    ASSERT_TRUE(f.RunUntil([&] { return runner->IsMoving(); }, 1.0));
    ASSERT_TRUE(f.RunUntil([&] { return !runner->IsPreparingAttack(); }, 3.0)) << "it waits for good";
    EXPECT_GT(f.Distance(runner), 2.0f) << "it never got through";
    EXPECT_FALSE(runner->IsMoving());
    EXPECT_FALSE(f.Warning(runner)->isPlaying());
    EXPECT_EQ(f.health->currentHealth, f.health->maxHealth);
}

TEST(EnemyScript, HitsStunPushBackAndTheThirdKnocksOut) {
    FightFixture f;
    TriggerLog triggers;
    auto* e = f.AddEnemy({0, 0, 3}, "Target");
    auto* other = f.AddEnemy({3, 0, 0}, "Bystander");
    f.Begin();
    int damaged = 0;
    e->OnDamage.AddListener([&](EnemyScript*) { ++damaged; });
    f.detection->SetCurrentTarget(other);

    f.combat->OnHit.Invoke(e);
    EXPECT_TRUE(e->IsStunned());
    EXPECT_EQ(e->health, 2);
    EXPECT_EQ(f.detection->CurrentTarget(), nullptr); // any landed hit clears the stick target
    EXPECT_EQ(triggers.Count("Target", "Hit"), 1);
    EXPECT_EQ(other->health, 3);
    f.RunFor(0.45);
    EXPECT_NEAR(f.Distance(e), 3.5f, 1e-3f); // pushed 0.5 away from the player
    // A second hit within the stun restarts it: stunned until 0.5 s after this one.
    f.combat->OnHit.Invoke(e);
    f.RunFor(0.45);
    EXPECT_TRUE(e->IsStunned());
    ASSERT_TRUE(f.RunUntil([&] { return !e->IsStunned(); }, 0.2));
    EXPECT_NEAR(f.Distance(e), 4.0f, 1e-3f);

    f.combat->OnHit.Invoke(e);
    EXPECT_EQ(e->health, 0);
    EXPECT_FALSE(e->enabled());
    EXPECT_FALSE(e->GetComponent<engine::CharacterController>()->enabled());
    EXPECT_EQ(triggers.Count("Target", "Death"), 1);
    EXPECT_EQ(triggers.Count("Target", "Hit"), 2);
    EXPECT_FALSE(f.director->allEnemies[0].enemyAvailability);
    EXPECT_TRUE(f.director->allEnemies[1].enemyAvailability);
    EXPECT_EQ(damaged, 3);
    f.RunFor(1);
    EXPECT_TRUE(e->IsStunned());             // the knock-out stopped the stun routine
    EXPECT_NEAR(f.Distance(e), 4.0f, 1e-3f); // no push-back on the knock-out
    EXPECT_EQ(f.director->AliveEnemyCount(), 1);
}

TEST(EnemyScript, ADashFreezesItAndLocksItUntilTheNextHit) {
    FightFixture f;
    auto* e = f.AddEnemy({0, 0, 6});
    f.Begin();
    e->SetAttack();
    f.RunFor(0.3); // running in
    ASSERT_TRUE(e->IsMoving());
    f.combat->OnTrajectory.Invoke(e);
    EXPECT_TRUE(e->IsLockedTarget());
    EXPECT_FALSE(e->IsPreparingAttack());
    EXPECT_FALSE(e->IsMoving());
    Vector3 at = e->transform().position();
    f.RunFor(1);
    EXPECT_EQ(e->transform().position(), at);
    EXPECT_TRUE(e->IsLockedTarget());
    f.combat->OnHit.Invoke(e);
    EXPECT_FALSE(e->IsLockedTarget());
}

TEST(EnemyScript, EventsNamingAnotherEnemyAreIgnored) {
    FightFixture f;
    auto* a = f.AddEnemy({0, 0, 6});
    auto* b = f.AddEnemy({6, 0, 0});
    f.Begin();
    a->SetAttack();
    f.combat->OnTrajectory.Invoke(b);
    f.combat->OnHit.Invoke(b);
    f.combat->OnCounterAttack.Invoke(b);
    EXPECT_TRUE(a->IsPreparingAttack());
    EXPECT_FALSE(a->IsLockedTarget());
    EXPECT_EQ(a->health, 3);
    f.combat->OnCounterAttack.Invoke(a);
    EXPECT_FALSE(a->IsPreparingAttack());
}

} // namespace
} // namespace rumbo::test
