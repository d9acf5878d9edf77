// The two counters and the damage the player takes.
#include "CombatArena.h"

#include <gtest/gtest.h>

namespace combattest {
namespace {

using rumbo::EnemyScript;

struct EventSpy {
    // Filled by a listener that holds this, so the spy must stay alive and in place while events
    // are raised.
    std::vector<EnemyScript*> named;
    explicit EventSpy(rumbo::EnemyEvent& ev) {
        ev.AddListener([this](EnemyScript* e) { named.push_back(e); });
    }
};

TEST(CombatCounter, ShieldWithoutAttackerFacesFirstRosterEnemyForHalfASecond) {
    // The first enemy is 4 units away and the second only 3, so locking on the first shows that
    // roster order decides here, not distance.
    Arena a({{4, 0, 0}, {0, 0, 3}});
    a.combat->MyCounter();
    EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"Dodge"}));
    EXPECT_EQ(a.combat->lockedTarget.get(), a.enemies[0]);
    EXPECT_TRUE(a.combat->isCountering);
    EXPECT_TRUE(a.cover->activeSelf());
    EXPECT_FALSE(a.movement->enabled());

    a.Run(0.3);
    Vector3 f = a.player->transform().forward();
    // The player starts out facing +z and this enemy stands on +x, so a forward x of 1 means the
    // full quarter turn was made.
    EXPECT_NEAR(f.x, 1, 1e-3f) << "turned towards the first roster entry";
    a.Run(0.15); // 0.45 s
    EXPECT_TRUE(a.combat->isCountering);
    a.Run(0.1); // 0.55 s
    EXPECT_FALSE(a.combat->isCountering);
    EXPECT_FALSE(a.cover->activeSelf());
    EXPECT_TRUE(a.movement->enabled());
}

TEST(CombatCounter, ShieldAlsoFacesAKnockedOutFirstEntry) {
    Arena a({{4, 0, 0}, {0, 0, 3}});
    // The same state a landed final hit leaves behind, zero health and a disabled script. The
    // shield's fallback does not ask whether the entry is alive.
    a.enemies[0]->health = 0;
    a.enemies[0]->SetEnabled(false);
    a.combat->MyCounter();
    EXPECT_EQ(a.combat->lockedTarget.get(), a.enemies[0]);
}

TEST(CombatCounter, ShieldPicksTheNearestAttackerAndTiesGoToTheEarlierEntry) {
    // The third enemy is the closest at 4 units but is not attacking, so it must be passed over.
    // The two attackers both stand 6 units away.
    Arena a({{0, 0, 6}, {6, 0, 0}, {0, 0, -4}});
    a.enemies[0]->SetAttack();
    a.enemies[1]->SetAttack();
    a.combat->MyCounter();
    EXPECT_EQ(a.combat->lockedTarget.get(), a.enemies[0]) << "equal distance: earlier in the roster";
}

TEST(CombatCounter, CounterRefusedWhileAttackingOrCountering) {
    Arena a({{0, 0, 5}});
    a.combat->AttackCheck();
    // Removes the attack's own trigger, so anything in the log afterwards comes from a counter. No
    // frame passes in between, so the attack block is still on for both calls.
    a.triggers.Clear();
    a.combat->MyCounter();
    a.enemies[0]->SetAttack();
    a.player->SendMessage("OnCounter");
    EXPECT_TRUE(a.PlayerTriggers().empty());
    EXPECT_FALSE(a.combat->isCountering);
}

// Unlike MyCounter, which raises the shield with nobody attacking, this action needs an enemy that
// is preparing an attack.
TEST(CombatCounter, CounterActionWithoutAttackerDoesNothing) {
    Arena a({{0, 0, 5}});
    EventSpy counters(a.combat->OnCounterAttack);
    a.player->SendMessage("OnCounter");
    EXPECT_TRUE(a.PlayerTriggers().empty());
    EXPECT_TRUE(counters.named.empty());
    EXPECT_FALSE(a.combat->isCountering);
}

// Two units is still within the step-back range. The player dodges, waits two seconds and then
// strikes, with isCountering set during the wait and the ordinary attack block taking over after
// it.
TEST(CombatCounter, CounterAttackAtTwoUnitsStepsBackThenStrikesAfterTwoSeconds) {
    Arena a({{0, 0, 2}});
    EventSpy counters(a.combat->OnCounterAttack);
    a.enemies[0]->SetAttack();
    ASSERT_TRUE(a.enemies[0]->IsPreparingAttack());
    a.player->SendMessage("OnCounter");

    EXPECT_EQ(counters.named, (std::vector<EnemyScript*>{a.enemies[0]}));
    EXPECT_FALSE(a.enemies[0]->IsPreparingAttack()) << "the named enemy calls off its attack";
    EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"Dodge"}));
    EXPECT_TRUE(a.combat->isCountering);
    EXPECT_FALSE(a.movement->enabled());

    a.Run(1.95);
    EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"Dodge"}));
    // The enemy faces the player, so its forward is a step straight back from it.
    EXPECT_NEAR(a.PlayerPosition().z, -1, 0.01f);
    a.Run(0.1);
    EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"Dodge", "AirKick2"}));
    EXPECT_FALSE(a.combat->isCountering);
    EXPECT_TRUE(a.combat->isAttackingEnemy);
}

TEST(CombatCounter, CounterAttackBeyondTwoUnitsStrikesAtOnce) {
    Arena a({{0, 0, 2.5f}});
    EventSpy dash(a.combat->OnTrajectory);
    a.enemies[0]->SetAttack();
    a.player->SendMessage("OnCounter");
    EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"AirKick2"}));
    EXPECT_FALSE(a.combat->isCountering) << "an immediate counter-attack is an ordinary attack";
    EXPECT_EQ(dash.named, (std::vector<EnemyScript*>{a.enemies[0]}));
    // Past the 0.65 s dash, so the player has stopped 0.95 short of the enemy, near z = 1.55.
    a.Run(0.7);
    EXPECT_NEAR(a.PlayerPosition().z, 2.5f - 0.95f, 0.02f);
}

TEST(CombatCounter, CounterAttackFarAwayIsAGroundPunchThatDropsTheTarget) {
    Arena a({{0, 0, 20}});
    a.enemies[0]->SetAttack();
    // The counter hands over to the normal attack, so the 15-unit limit holds here too: at 20
    // units the player punches the ground and the lock is cleared.
    a.player->SendMessage("OnCounter");
    EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"GroundPunch"}));
    EXPECT_EQ(a.combat->lockedTarget, nullptr);
}

TEST(CombatCounter, StepBackAttackAfterTargetWasDroppedIsAGroundPunch) {
    Arena a({{0, 0, 2}, {0, 0, 30}});
    a.enemies[0]->SetAttack();
    a.player->SendMessage("OnCounter");
    ASSERT_TRUE(a.combat->isCountering);
    // A hit press during the step back goes ahead; aimed at the far enemy it drops the target.
    a.movement->moveAxis = {0, 0};
    // With the stick at rest, AttackCheck keeps the lock only while detection has a target, so
    // both are set to the far enemy. At 30 units that gives a ground punch, which clears the lock
    // the pending counter strike would have used.
    a.detection->SetCurrentTarget(a.enemies[1]);
    a.combat->lockedTarget = a.enemies[1];
    a.combat->AttackCheck();
    EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"Dodge", "GroundPunch"}));
    // The counter's strike comes due after 2 s, finds no locked target and turns into the second
    // ground punch.
    a.Run(2.05);
    EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"Dodge", "GroundPunch", "GroundPunch"}));
    EXPECT_FALSE(a.combat->isCountering);
}

TEST(CombatDamage, EnemyBlowDuringACounterDoesNoHarm) {
    Arena a({{0, 0, 1.5f}});
    a.Step();
    a.combat->MyCounter();
    // Drops the shield's Dodge, so an empty log means that the blow caused no hit reaction.
    a.triggers.Clear();
    a.enemies[0]->sceneObject()->SendMessage("HitEvent"); // the punch clip's moment of impact
    EXPECT_EQ(a.health->currentHealth, 100);
    EXPECT_TRUE(a.PlayerTriggers().empty());
}

// Each blow costs 5 health and sets the half-second freeze anew. The second comes at 0.3 s, so
// movement returns at 0.8 s; with the first freeze alone it would already be back at the 0.75 s
// check.
TEST(CombatDamage, EnemyBlowTakesFiveFreezesHalfASecondAndRamps) {
    Arena a({{0, 0, 1.5f}});
    a.enemies[0]->sceneObject()->SendMessage("HitEvent");
    EXPECT_EQ(a.health->currentHealth, 95);
    EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"Hit"}));
    EXPECT_FALSE(a.movement->enabled());
    a.Run(0.3);
    // A second blow restarts the freeze.
    a.combat->DamageEvent();
    EXPECT_EQ(a.health->currentHealth, 90);
    a.Run(0.45);
    EXPECT_FALSE(a.movement->enabled()) << "0.75 s after the first blow, 0.45 s after the second";
    a.Run(0.1);
    EXPECT_TRUE(a.movement->enabled());
    EXPECT_LT(a.movement->acceleration, 0.5f);
    // Now 1.55 s after the first blow and 0.75 s after the freeze ended, so the ramp is complete.
    a.Run(0.7);
    EXPECT_FLOAT_EQ(a.movement->acceleration, 1);
}

TEST(CombatDamage, FatalBlowPlaysNoHitReaction) {
    Arena a({{0, 0, 1.5f}});
    // Exactly the damage of one blow, so health reaches zero and the script is switched off
    // instead of playing the reaction.
    a.health->currentHealth = 5;
    a.combat->DamageEvent();
    EXPECT_TRUE(a.combat->AnimationStop);
    const auto t = a.PlayerTriggers();
    // Counts just the hit reaction and leaves room for other triggers fired on defeat.
    EXPECT_EQ(std::count(t.begin(), t.end(), "Hit"), 0);
    EXPECT_FALSE(a.combat->enabled());
}

} // namespace
} // namespace combattest
