/*
 * Drives a whole level through LevelFixture and checks what a blow does to the player's health,
 * the health bar, the fight and the damage overlay. A test builds the fixture, steps a frame
 * before it reads anything, and then calls TakeDamage or SetupDamageImage itself, so no enemy has
 * to land a punch. Time passes only through the fixture's steps and runs, which lets the tests
 * look just before and just after a moment such as the loss panel's opening.
 */
#include "game/LevelFixture.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

namespace rumbo::test {
namespace {

// At 5 a hit, 100 health lasts 20 hits. The loop gives 19 of them and the last stands alone, so
// the log and the sound can be checked on either side of it.
TEST(PlayerHealth, StartsFullAndEachHitLowersTheBarUntilTheTwentiethKills) {
    LevelFixture f;
    f.Step();
    EXPECT_EQ(f.health->currentHealth, 100);
    EXPECT_FLOAT_EQ(f.healthBar->maxValue(), 100);
    EXPECT_FLOAT_EQ(f.healthBar->value(), 100);
    f.Tap();
    engine::LogCapture log;
    for (int i = 1; i <= 19; ++i) {
        f.health->TakeDamage(5);
        EXPECT_FLOAT_EQ(f.healthBar->value(), 100.0f - 5 * i);
        EXPECT_FALSE(f.health->IsDead());
    }
    EXPECT_EQ(log.Count("PlayerDead"), 0);
    // The sound of an earlier hit could still be playing and would satisfy the check below, so it
    // is stopped first.
    f.health->damageSound->Stop();
    f.health->TakeDamage(5);
    EXPECT_TRUE(f.health->IsDead());
    EXPECT_TRUE(f.health->damageSound->isPlaying()) << "the killing hit still sounds";
    EXPECT_EQ(f.health->currentHealth, 0);
    EXPECT_EQ(log.Count("PlayerDead"), 1);
}

TEST(PlayerHealth, AnOverkillPassesTheNegativeValueToTheBarAndStopsAtZero) {
    LevelFixture f("Environment1", 5, -1, -1, /*maxHealth=*/12);
    f.Step();
    std::vector<float> values;
    // The listener hears what the slider settled on, not what it was given: from 12 the hits give
    // 7, 2 and -3, and the last arrives here as 0.
    f.healthBar->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    for (int i = 0; i < 3; ++i)
        f.health->TakeDamage(5);
    EXPECT_EQ(f.health->currentHealth, 0);
    EXPECT_FLOAT_EQ(f.healthBar->value(), 0); // the slider clamps the -3 it was given
    EXPECT_EQ(values, (std::vector<float>{7, 2, 0}));
}

TEST(PlayerHealth, DeathStopsTheFightAndTheLossPanelFollowsThreeSecondsLater) {
    LevelFixture f("Environment1", 5, /*storedLevel=*/2, /*storedCoins=*/50, /*maxHealth=*/10);
    f.Step();
    f.Tap();
    // Something is earned before the loss, so Currency still reading 50 at the end shows that it
    // was not stored.
    f.game->RewardHit(10);
    EnemyManager* director = f.game->enemyManager.get();
    EnemyScript* enemy = director->allEnemies[0].enemyScript.get();
    // The stick and the touch are held while the player dies, so the checks below see them being
    // let go.
    f.joystick->input = {0.5f, 0.5f};
    f.touch->Pressed = true;

    f.health->TakeDamage(5);
    f.health->TakeDamage(5);
    EXPECT_EQ(f.joystick->input, engine::Vector2(0, 0));
    EXPECT_FALSE(f.touch->Pressed);
    EXPECT_FALSE(f.playerUI->activeSelf());
    EXPECT_FALSE(enemy->enabled());
    EXPECT_TRUE(enemy->isWaiting);
    EXPECT_EQ(director->AliveEnemyCount(), 0);
    EXPECT_TRUE(f.combat->AnimationStop);
    EXPECT_FALSE(f.combat->enabled());
    EXPECT_FALSE(f.playerInput->enabled());
    EXPECT_EQ(f.playerAnimator->currentStateName(), "Player Dead");
    f.Step();
    EXPECT_GT(f.overlay->alpha(), 0.8f); // the killing hit still flashes

    // One frame has passed since the death and is taken off, so this looks at 2.9 seconds and the
    // next run at 3.1, on either side of the three.
    f.RunFor(2.9 - kFrame);
    EXPECT_FALSE(f.levelFailedPanel->activeSelf());
    EXPECT_EQ(f.engine.time.timeScale, 1.0f); // the scene keeps running behind
    f.RunFor(0.2);
    EXPECT_TRUE(f.levelFailedPanel->activeSelf());
    EXPECT_EQ(f.engine.time.timeScale, 1.0f);
    EXPECT_EQ(f.AnalyticsIds().back(), "mission2_failed");
    // A lost level stores nothing.
    EXPECT_EQ(f.engine.store().GetInt("Currency"), 50);
    EXPECT_EQ(f.engine.store().GetInt("Level"), 2);
    const auto finished = f.FinishedLevels();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], std::make_tuple(std::string("Environment1"), false, 10, 2));
}

TEST(PlayerHealth, ABlowAfterDeathChangesNothing) {
    LevelFixture f("Environment1", 5, -1, -1, /*maxHealth=*/5);
    f.Step();
    f.Tap();
    engine::LogCapture log;
    f.health->TakeDamage(5);
    f.health->TakeDamage(5); // a punch still in flight when the player fell
    // Four seconds outlast the wait for the loss panel, so a second loss sequence would have added
    // a second finished level by now.
    f.RunFor(4);
    EXPECT_EQ(log.Count("PlayerDead"), 1);
    EXPECT_EQ(f.FinishedLevels().size(), 1u);
    EXPECT_EQ(f.health->currentHealth, 0);
}

TEST(DamageScreen, AFlashIsOpaqueAtOnceAndFadesOverFadeSpeed) {
    LevelFixture f;
    f.Step();
    // With 0.5 the fade is still under way after 0.2 seconds and over before the 0.6 seconds run
    // at the end.
    f.damageScreen->fadeSpeed = 0.5f;
    f.damageScreen->SetupDamageImage();
    f.Step();
    EXPECT_GT(f.overlay->alpha(), 0.8f);
    f.RunFor(0.2);
    const float mid = f.overlay->alpha();
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 0.8f);
    // A second hit within the fade jumps back to full opacity.
    f.damageScreen->SetupDamageImage();
    f.Step();
    EXPECT_GT(f.overlay->alpha(), mid);
    EXPECT_GT(f.overlay->alpha(), 0.8f);
    f.RunFor(0.6);
    EXPECT_FLOAT_EQ(f.overlay->alpha(), 0.0f);
}

TEST(DamageScreen, TheLKeyFlashesInDevelopmentOnly) {
    LevelFixture f;
    f.Step();
    f.PressKey(engine::Key::L);
    EXPECT_GT(f.overlay->alpha(), 0.5f);
    // The first flash has to be gone before the second press, or the zero below would not show
    // that no new one began.
    f.RunFor(1);
    EXPECT_FLOAT_EQ(f.overlay->alpha(), 0.0f);
    f.settings().dev = false;
    f.PressKey(engine::Key::L);
    EXPECT_FLOAT_EQ(f.overlay->alpha(), 0.0f);
}

} // namespace
} // namespace rumbo::test
