// The hit button's road: target choice, attack selection, the dash, the moment of impact and the
// final blow, driven headless on the fixed clock.
#include "CombatArena.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace combattest {
namespace {

using rumbo::EnemyScript;

// Records which enemies an event list named.
struct EventSpy {
    std::vector<EnemyScript*> named;
    // The listener holds this and is not taken off the list again, so the spy has to stay in place
    // and outlive every event the test raises.
    explicit EventSpy(rumbo::EnemyEvent& ev) {
        ev.AddListener([this](EnemyScript* e) { named.push_back(e); });
    }
};

// The count is advanced before it is used: from 0 it goes 1, 2, 3, 0, 1, so the fifth attack
// repeats the first and the count ends at 1. The enemy survives all five because an attack does no
// damage until HitEvent is called.
TEST(CombatAttack, ComboOrderAfterCreationStartsAtSecondEntry) {
    Arena a({{0, 0, 5}});
    for (int i = 0; i < 5; ++i) {
        a.combat->AttackCheck();
        a.UntilAttackAccepted();
    }
    EXPECT_EQ(a.PlayerTriggers(),
              (std::vector<std::string>{"AirKick2", "AirPunch", "AirKick3", "AirKick", "AirKick2"}));
    EXPECT_EQ(a.combat->animationCount, 1);
}

TEST(CombatAttack, PressDuringBlockIsDroppedNotQueued) {
    Arena a({{0, 0, 5}});
    a.combat->attackCooldown = 0.5f;
    a.combat->AttackCheck();
    a.Step();
    ASSERT_TRUE(a.combat->isAttackingEnemy);
    a.combat->AttackCheck();
    // Long enough for the 0.5 s block to end and a remembered press to fire, so a single trigger
    // shows that the second press was dropped.
    a.Run(1.0);
    EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"AirKick2"}));
}

// Two clocks start with the press: the attack block ends after the cooldown, 0.5 s, and movement
// returns 0.2 s later, at 0.7 s. The checks sit on either side of both moments.
TEST(CombatAttack, CloseRangeAttackBlocksForCooldownThenMovementRamps) {
    Arena a({{0, 0, 5}});
    a.combat->attackCooldown = 0.5f;
    a.combat->AttackCheck();
    EXPECT_TRUE(a.combat->isAttackingEnemy);
    EXPECT_FALSE(a.movement->enabled());
    EXPECT_FLOAT_EQ(a.movement->acceleration, 0);

    a.Run(0.45);
    EXPECT_TRUE(a.combat->isAttackingEnemy);
    a.Run(0.1); // 0.55 s: the block is over, movement still off for 0.2 s
    EXPECT_FALSE(a.combat->isAttackingEnemy);
    EXPECT_FALSE(a.movement->enabled());
    a.Run(0.2); // 0.75 s: movement back, ramping from 0
    EXPECT_TRUE(a.movement->enabled());
    EXPECT_LT(a.movement->acceleration, 0.5f);
    // 1.4 s in all, about 0.7 s after movement came back, by which time the ramp has reached 1.
    a.Run(0.65);
    EXPECT_FLOAT_EQ(a.movement->acceleration, 1);
}

TEST(CombatAttack, StickTargetWinsWhenHeld) {
    // A ahead of the camera, B to its right.
    Arena a({{0, 0, 6}, {6, 0, 0}});
    EventSpy dash(a.combat->OnTrajectory);
    a.movement->SetEnabled(false); // no stick widget here: the test writes the stick value
    a.movement->moveAxis = {1, 0};
    // Detection reads the stick during a frame, so the new axis value has no effect on
    // CurrentTarget before this step.
    a.Step();
    ASSERT_EQ(a.detection->CurrentTarget(), a.enemies[1]);
    EXPECT_FLOAT_EQ(a.detection->InputMagnitude(), 1);

    // Locked on the other enemy, so the test passes only if the held stick overrides an existing
    // lock.
    a.combat->lockedTarget = a.enemies[0];
    a.combat->AttackCheck();
    EXPECT_EQ(a.combat->lockedTarget.get(), a.enemies[1]);
    EXPECT_EQ(dash.named, (std::vector<EnemyScript*>{a.enemies[1]}));
}

TEST(CombatAttack, WithoutStickThePreviousTargetIsKeptWhileDetectionHasOne) {
    Arena a({{0, 0, 6}, {6, 0, 0}});
    a.movement->SetEnabled(false);
    a.movement->moveAxis = {1, 0};
    a.Step();
    a.movement->moveAxis = {0, 0};
    a.Step();
    ASSERT_EQ(a.detection->CurrentTarget(), a.enemies[1]); // released: the target stays
    EXPECT_FLOAT_EQ(a.detection->InputMagnitude(), 0);

    // The lock and the detected target now name different enemies, which tells the two rules
    // apart: with the stick at rest the lock wins.
    a.combat->lockedTarget = a.enemies[0];
    a.combat->AttackCheck();
    EXPECT_EQ(a.combat->lockedTarget.get(), a.enemies[0]);
}

TEST(CombatAttack, WithoutStickAndWithoutDetectionARandomEnemyIsDrawn) {
    // The enemies stand about 8.5 units from each other, so wherever the last dash ended the next
    // target is closer than 15. A ground punch would clear the lock and fail the null check in the
    // loop.
    Arena a({{0, 0, 6}, {6, 0, 0}});
    a.movement->SetEnabled(false);
    std::set<EnemyScript*> chosen;
    for (int i = 0; i < 12; ++i) {
        // Both are cleared before each press, since a leftover lock with a detected target would
        // be kept and no draw would take place. With even odds, twelve draws miss one of two
        // enemies about once in 2048 seeds, and the fixed seed makes the outcome the same on each
        // run.
        a.detection->SetCurrentTarget(nullptr);
        a.combat->lockedTarget = nullptr;
        a.combat->AttackCheck();
        ASSERT_NE(a.combat->lockedTarget, nullptr);
        chosen.insert(a.combat->lockedTarget.get());
        a.UntilAttackAccepted();
    }
    EXPECT_EQ(chosen.size(), 2u) << "both enemies are drawn over a dozen presses";
}

TEST(CombatAttack, StickIntoEmptySpaceStillAttacksARandomEnemy) {
    Arena a({{0, 0, 6}});
    a.movement->SetEnabled(false);
    a.movement->moveAxis = {-1, 0}; // nobody to the left
    a.Step();
    // The stick is fully pushed but names nobody, so the choice falls through to the random draw.
    // With one enemy alive the result is certain.
    ASSERT_EQ(a.detection->CurrentTarget(), nullptr);
    a.combat->AttackCheck();
    EXPECT_EQ(a.combat->lockedTarget.get(), a.enemies[0]);
    EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"AirKick2"}));
}

// The limit of 15 belongs to the ground punch: at exactly 15 the player stays put, drops the
// target and blocks for 0.2 s, while at 14.99 he dashes and the combo advances.
TEST(CombatAttack, GroundPunchAtFifteenChainedAttackAtFourteenNinetyNine) {
    {
        Arena a({{0, 0, 15}});
        EventSpy dash(a.combat->OnTrajectory);
        a.combat->AttackCheck();
        EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"GroundPunch"}));
        EXPECT_EQ(a.combat->lockedTarget, nullptr);
        EXPECT_FLOAT_EQ(a.impulse->amplitudeGain, 15);
        EXPECT_TRUE(dash.named.empty());
        // 0.18 s is 11 frames and the next 0.05 s adds 3, so the checks fall at about 0.183 s and
        // 0.233 s, either side of 0.2 s.
        a.Run(0.18);
        EXPECT_TRUE(a.combat->isAttackingEnemy);
        a.Run(0.05);
        EXPECT_FALSE(a.combat->isAttackingEnemy) << "a ground punch blocks for 0.2 s";
        EXPECT_EQ(a.PlayerPosition(), Vector3(0, 0, 0));
        EXPECT_EQ(a.combat->animationCount, 0) << "the ground punch does not move the combo";
    }
    {
        Arena a({{0, 0, 14.99f}});
        EventSpy dash(a.combat->OnTrajectory);
        a.combat->AttackCheck();
        EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"AirKick2"}));
        EXPECT_NEAR(a.impulse->amplitudeGain, 14.99f, 1e-4f);
        EXPECT_EQ(dash.named, (std::vector<EnemyScript*>{a.enemies[0]}));
        a.Run(0.5);
        // The dash ends 0.95 short of the enemy, at 14.99 - 0.95 = 14.04. After 0.5 s it must
        // still be on its way, and after 0.7 s it must have arrived.
        EXPECT_LT(a.PlayerPosition().z, 14.04f - 0.01f) << "the dash takes 0.65 s";
        a.Run(0.2);
        EXPECT_NEAR(a.PlayerPosition().z, 14.99f - 0.95f, 1e-3f);
    }
}

TEST(CombatAttack, NoEnemyAliveGivesAGroundPunchInPlace) {
    Arena a({});
    EventSpy dash(a.combat->OnTrajectory);
    // Below the minimum gain of 3 that a target would give, so any write to the gain would be
    // noticed.
    a.impulse->amplitudeGain = 1.25f;
    a.combat->AttackCheck();
    EXPECT_EQ(a.PlayerTriggers(), (std::vector<std::string>{"GroundPunch"}));
    EXPECT_TRUE(a.combat->isAttackingEnemy);
    EXPECT_FLOAT_EQ(a.impulse->amplitudeGain, 1.25f) << "no target: the shake gain is left alone";
    a.Run(0.25);
    EXPECT_FALSE(a.combat->isAttackingEnemy);
    EXPECT_TRUE(dash.named.empty());
}

TEST(CombatAttack, CloseTargetGivesTheMinimumShakeGain) {
    // The gain follows the distance but does not go below 3: one unit gives 3, while 14.99 units
    // give 14.99.
    Arena a({{0, 0, 1}});
    a.combat->AttackCheck();
    EXPECT_FLOAT_EQ(a.impulse->amplitudeGain, 3);
}

// The result lies on the line between the two, 0.95 from the target. At 0.95 or less the player's
// own position comes back, which also covers two objects in one place, where there is no direction
// to follow. For the target at (0, 4, 3) the distance is 5, so the point is pulled back by 0.95 *
// (0, 0.8, 0.6) = (0, 0.76, 0.57).
TEST(CombatAttack, TargetOffsetStopsShortOfTheEnemyHeightsIncluded) {
    Arena a({});
    auto* target = a.e.CreateObject("Target");
    struct Case {
        Vector3 player, target, expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 0.05f}}, // 1 unit: 0.95 from the enemy
        {{0, 0, 0}, {0, 0, 10}, {0, 0, 9.05f}},
        {{0, 0, 0}, {0, 4, 3}, {0, 4 - 0.76f, 3 - 0.57f}}, // along the 3-4-5 line, height too
        {{1, 0, 1}, {1, 0, 1.95f}, {1, 0, 1}},             // exactly 0.95: stays
        {{1, 0, 1}, {1, 0, 1.5f}, {1, 0, 1}},              // closer: stays
        {{2, 0, 2}, {2, 0, 2}, {2, 0, 2}},                 // same place: stays
    };
    for (const Case& c : cases) {
        a.player->transform().SetPosition(c.player);
        target->transform().SetPosition(c.target);
        Vector3 got = a.combat->TargetOffset(target->transform());
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-4f);
    }
}

TEST(CombatAttack, DashFacesTheEnemyAndEndsUpright) {
    Arena a({{3, 2, 3}}); // above the player: the look-at tilts, the reset stands it up again
    a.combat->AttackCheck();
    // The dash takes 0.65 s, so it is over here. Equal x and z put the enemy at 45 degrees, and
    // each horizontal part of the forward vector is then the square root of one half.
    a.Run(0.7);
    Vector3 f = a.player->transform().forward();
    EXPECT_NEAR(f.y, 0, 1e-4f);
    EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-3f);
}

TEST(CombatAttack, HitEventDamagesTheLockedEnemyAndPaysTen) {
    Arena a({{0, 0, 3}, {5, 0, 0}});
    EventSpy hits(a.combat->OnHit);
    a.combat->AttackCheck();
    // Neither stick nor lock chose between the two enemies, so the test asks which one was taken
    // instead of assuming it.
    EnemyScript* target = a.combat->lockedTarget.get();
    ASSERT_NE(target, nullptr);
    a.Run(0.7);
    // Impact is a separate call from the press: here health goes from 3 to 2, the coins are paid
    // and the hit sound starts.
    a.combat->HitEvent();
    EXPECT_EQ(hits.named, (std::vector<EnemyScript*>{target}));
    EXPECT_EQ(target->health, 2);
    EXPECT_EQ(a.game->coinsEarned(), 10);
    EXPECT_TRUE(a.hitSound->isPlaying());
}

TEST(CombatAttack, HitEventWithoutTargetOrWithoutEnemiesDoesNothing) {
    Arena a({{0, 0, 3}});
    EventSpy hits(a.combat->OnHit);
    a.combat->lockedTarget = nullptr;
    a.combat->HitEvent();
    // The lock is put back, so in this half only the lack of a living enemy can stop the hit.
    a.combat->lockedTarget = a.enemies[0];
    a.enemies[0]->SetEnabled(false); // nobody alive
    a.combat->HitEvent();
    EXPECT_TRUE(hits.named.empty());
    EXPECT_EQ(a.game->coinsEarned(), 0);
}

TEST(CombatAttack, FinalBlowSlowsTimeForTwoRealSecondsThenCompletesTheLevel) {
    Arena a({{0, 0, 3}}, /*enemyHealth=*/1);
    a.e.store().SetInt("Level", 4);
    a.combat->AttackCheck();
    const auto triggers = a.PlayerTriggers();
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_NE(std::find(rumbo::CombatScript::kAttackTable.begin(), rumbo::CombatScript::kAttackTable.end(),
                        triggers[0]),
              rumbo::CombatScript::kAttackTable.end());
    EXPECT_EQ(a.combat->animationCount, 1) << "the combo still advances";
    EXPECT_FLOAT_EQ(a.e.time.timeScale, 0.5f);
    EXPECT_TRUE(a.lastHitCamera->activeSelf());
    EXPECT_EQ(a.lastHitFocus->transform().position(), Vector3(0, 0, 3));

    a.Run(0.6);
    a.combat->HitEvent(); // the knock-out lands
    a.Run(1.35);
    EXPECT_FLOAT_EQ(a.e.time.timeScale, 0.5f);
    EXPECT_TRUE(a.combat->isAttackingEnemy);
    a.Run(0.1); // 2.05 real s
    EXPECT_FLOAT_EQ(a.e.time.timeScale, 1);
    EXPECT_FALSE(a.lastHitCamera->activeSelf());
    EXPECT_TRUE(a.combat->isAttackingEnemy) << "the 1.5 s hold runs on game time: 2.5 real s";
    a.Run(0.5); // 2.55 real s
    EXPECT_FALSE(a.combat->isAttackingEnemy);

    a.Run(1.4); // level complete 2 game s after the slow motion ends
    EXPECT_FALSE(a.levelCompletePanel->activeSelf());
    a.Run(0.2);
    EXPECT_TRUE(a.levelCompletePanel->activeSelf());
    EXPECT_FLOAT_EQ(a.e.time.timeScale, 0);
    EXPECT_EQ(a.e.store().GetInt("Level"), 5);
}

TEST(CombatAttack, PausedDuringTheFinalBlowStaysPausedThenResumesInTheSlowMotion) {
    Arena a({{0, 0, 3}}, /*enemyHealth=*/1);
    a.combat->AttackCheck();
    a.Run(1.0);
    a.combat->HitEvent();
    a.game->GamePause();
    a.Run(1.5); // past the slow motion's two real seconds
    EXPECT_FLOAT_EQ(a.e.time.timeScale, 0) << "the slow motion's end must not un-pause the game";
    a.Run(5);
    EXPECT_FLOAT_EQ(a.e.time.timeScale, 0);
    EXPECT_FALSE(a.levelCompletePanel->activeSelf()) << "no result over the pause panel";
    EXPECT_TRUE(a.lastHitCamera->activeSelf());
    a.game->SetupResumeGame();
    // One real second of the slow motion was played before the pause: the other follows it.
    a.Run(0.95);
    EXPECT_FLOAT_EQ(a.e.time.timeScale, 0.5f);
    EXPECT_TRUE(a.lastHitCamera->activeSelf());
    a.Run(0.1);
    EXPECT_FLOAT_EQ(a.e.time.timeScale, 1);
    EXPECT_FALSE(a.lastHitCamera->activeSelf());
    a.Run(1.9);
    EXPECT_FALSE(a.levelCompletePanel->activeSelf());
    a.Run(0.2); // the win two game seconds after the slow motion
    EXPECT_TRUE(a.levelCompletePanel->activeSelf());
}

// Each half meets one of the two conditions: first a sole enemy with two hits left, then enemies
// on their last hit with another one still alive.
TEST(CombatAttack, OnlyTheLastEnemyOnItsLastHitIsAFinalBlow) {
    {
        Arena a({{0, 0, 3}}, /*enemyHealth=*/2);
        a.combat->AttackCheck();
        EXPECT_FLOAT_EQ(a.e.time.timeScale, 1);
        EXPECT_FALSE(a.lastHitCamera->activeSelf());
    }
    {
        Arena a({{0, 0, 3}, {6, 0, 0}}, /*enemyHealth=*/1);
        a.combat->AttackCheck();
        EXPECT_FLOAT_EQ(a.e.time.timeScale, 1);
        EXPECT_FALSE(a.lastHitCamera->activeSelf());
    }
}

TEST(CombatAttack, FinalBlowThatLandsKnocksOutAndTheLevelCompletesOnce) {
    Arena a({{0, 0, 3}}, /*enemyHealth=*/1);
    a.combat->AttackCheck();
    a.Run(0.7);
    a.combat->HitEvent();
    EXPECT_EQ(a.enemies[0]->health, 0);
    EXPECT_FALSE(a.enemies[0]->enabled());
    // About 2.7 real seconds after the press, beyond the 2.5 s attack hold, so the next press is
    // accepted.
    a.Run(2.0);
    // A press after the knock-out: nobody alive, a ground punch and no second slow motion.
    a.combat->AttackCheck();
    EXPECT_EQ(a.PlayerTriggers().back(), "GroundPunch");
    a.Run(2.5);
    EXPECT_TRUE(a.levelCompletePanel->activeSelf());
    // One completion takes an empty store to 1; a second would have made it 2. The coins stay at
    // 10 because the ground punch pays nothing.
    EXPECT_EQ(a.e.store().GetInt("Level"), 1);
    EXPECT_EQ(a.game->coinsEarned(), 10);
}

// The last enemy's blow lands first: the player's "Hit" reaction cuts the attack clip before its
// impact. Nothing is won; the slow motion ends and the fight goes on until a blow does land.
TEST(CombatAttack, FinalBlowCutShortEndsTheSlowMotionAndWinsNothing) {
    Arena a({{0, 0, 3}}, /*enemyHealth=*/1);
    a.e.store().SetInt("Level", 4);
    a.combat->AttackCheck();
    a.Run(0.3);
    a.combat->DamageEvent();
    EXPECT_FLOAT_EQ(a.e.time.timeScale, 1);
    EXPECT_FALSE(a.lastHitCamera->activeSelf());
    a.Run(6);
    EXPECT_FALSE(a.levelCompletePanel->activeSelf());
    EXPECT_EQ(a.e.store().GetInt("Level"), 4);
    EXPECT_EQ(a.enemies[0]->health, 1);

    // The next blow is a final blow again, and this one lands.
    a.combat->AttackCheck();
    EXPECT_FLOAT_EQ(a.e.time.timeScale, 0.5f);
    a.Run(0.6);
    a.combat->HitEvent();
    a.Run(4.5);
    EXPECT_TRUE(a.levelCompletePanel->activeSelf());
    EXPECT_EQ(a.e.store().GetInt("Level"), 5);
}

// The final blow's impact never comes (cut by something else, or late): the slow motion runs its
// two seconds and play goes on without a result.
TEST(CombatAttack, FinalBlowThatNeverLandsWinsNothing) {
    Arena a({{0, 0, 3}}, /*enemyHealth=*/1);
    a.combat->AttackCheck();
    a.Run(8);
    EXPECT_FLOAT_EQ(a.e.time.timeScale, 1);
    EXPECT_FALSE(a.lastHitCamera->activeSelf());
    EXPECT_FALSE(a.levelCompletePanel->activeSelf());
    EXPECT_EQ(a.e.store().GetInt("Level"), 0);
}

TEST(CombatAttack, APlayerFelledDuringTheFinalBlowIsNeverGivenTheWin) {
    for (bool landedFirst : {false, true}) {
        SCOPED_TRACE(landedFirst ? "knock-out, then the fatal blow" : "the fatal blow first");
        Arena a({{0, 0, 3}}, /*enemyHealth=*/1);
        engine::LogCapture log;
        a.combat->enemyBlowDamage = 100;
        a.combat->AttackCheck();
        a.Run(0.3);
        if (landedFirst) a.combat->HitEvent();
        a.combat->DamageEvent();
        ASSERT_TRUE(log.Contains("PlayerDead"));
        a.Run(8);
        EXPECT_FALSE(a.levelCompletePanel->activeSelf());
        EXPECT_TRUE(a.game->levelFailedPanel->activeSelf());
        EXPECT_EQ(a.e.store().GetInt("Level"), 0);
        EXPECT_EQ(a.e.store().GetInt("Currency"), 0);
    }
}

// Two enemies, the first knocked out by the last blow; the detector still has one, the stick is
// let go: the knocked-out enemy is no target, and with one enemy left nothing is a last hit yet.
TEST(CombatAttack, AKnockedOutEnemyIsNoTargetWithTheStickReleased) {
    Arena a({{0, 0, 3}, {6, 0, 0}}, /*enemyHealth=*/1);
    a.enemies[1]->health = 3;
    a.combat->lockedTarget = a.enemies[0];
    a.combat->HitEvent();
    ASSERT_FALSE(a.enemies[0]->IsAttackable());
    a.detection->SetCurrentTarget(a.enemies[1]);
    a.UntilAttackAccepted();

    a.combat->AttackCheck();
    EXPECT_EQ(a.combat->lockedTarget.get(), a.enemies[1]);
    EXPECT_FLOAT_EQ(a.e.time.timeScale, 1) << "no final blow on an enemy already down";
    a.combat->HitEvent();
    EXPECT_EQ(a.enemies[0]->health, 0);
    EXPECT_EQ(a.enemies[1]->health, 2);
    EXPECT_EQ(a.game->coinsEarned(), 20);

    // Aimed at the fallen one all the same, the impact does nothing.
    a.combat->lockedTarget = a.enemies[0];
    a.combat->HitEvent();
    EXPECT_EQ(a.enemies[0]->health, 0);
    EXPECT_EQ(a.game->coinsEarned(), 20);
}

} // namespace
} // namespace combattest
