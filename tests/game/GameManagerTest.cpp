/*
 * Takes a level's controller through its life on LevelFixture: choosing an enemy group, starting
 * play on a touch, pausing, earning coins, ending the level and changing scenes. Stored progress
 * is set when the fixture is built or before the first step, because the controller reads it as it
 * starts. A tap then begins play where a test needs it. Results come after a delay on the game
 * clock, so those tests step to just before and just after it. Some switches are static and
 * outlast a fixture, and the tests that change them put them back.
 */
#include "game/LevelFixture.h"

#include "engine/Log.h"
#include "engine/Trace.h"

#include <gtest/gtest.h>

#include <limits>

namespace rumbo::test {
namespace {

TEST(LevelStart, ActivatesOneGroupOfTheChosenEnvironmentAndFindsItsDirector) {
    for (int env = 0; env < 3; ++env)
        for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            LevelFixture f("Environment" + std::to_string(env + 1), seed);
            // This counts the active groups of all environments, and the search below looks only
            // in the chosen one. Together they show that no other environment has a group running.
            ASSERT_EQ(f.ActiveGroupCount(), 1);
            engine::SceneObject* active = nullptr;
            for (auto* g : f.groups[env])
                if (g->activeSelf()) active = g;
            ASSERT_NE(active, nullptr) << "environment " << env + 1 << " seed " << seed;
            EXPECT_EQ(f.game->enemyManager, active->GetComponent<EnemyManager>());
        }
}

TEST(LevelStart, AnUnknownEnvironmentActivatesNoGroup) {
    // The capture opens before the fixture, so lines logged while the level is being built are
    // caught as well.
    engine::LogCapture log;
    // The name differs from a real one only in its first letter: the match is case-sensitive.
    LevelFixture f("environment2");
    EXPECT_EQ(f.ActiveGroupCount(), 0);
    EXPECT_EQ(f.game->enemyManager, nullptr);
    EXPECT_TRUE(log.Contains("environment2"));
    f.Tap(); // play without a director must not fail
    EXPECT_TRUE(f.game->hasStarted());
}

TEST(LevelStart, FirstLaunchShowsLevelOneAndSendsMissionZero) {
    LevelFixture f;
    f.Step();
    EXPECT_EQ(f.levelText->text(), "LEVEL 1");
    EXPECT_EQ(f.game->currentLevelIndex(), 0);
    ASSERT_FALSE(f.AnalyticsIds().empty());
    EXPECT_EQ(f.AnalyticsIds().back(), "mission0_started");
}

TEST(LevelStart, TheLabelCountsFromOneAfterStoredWins) {
    // The stored number counts wins: 11 of them make this level 12 on the label, while analytics
    // keeps the count from zero and sends mission 11.
    LevelFixture f("Environment3", 5, /*storedLevel=*/11);
    f.Step();
    EXPECT_EQ(f.levelText->text(), "LEVEL 12");
    EXPECT_EQ(f.AnalyticsIds().back(), "mission11_started");
}

TEST(PlayGame, TheFirstTouchStartsPlayExactlyOnce) {
    LevelFixture f;
    // Ten frames without a touch show that waiting alone does not start play.
    f.Step(10);
    EXPECT_FALSE(f.game->hasStarted());
    EXPECT_FALSE(f.combat->enabled());
    EXPECT_TRUE(f.gameStartText->activeSelf());

    f.Tap();
    EXPECT_TRUE(f.game->hasStarted());
    EXPECT_TRUE(f.playerUI->activeSelf());
    EXPECT_TRUE(f.gamePlayCamera->activeSelf());
    EXPECT_FALSE(f.mainMenuCamera->activeSelf());
    EXPECT_TRUE(f.gameplayUI->activeSelf());
    EXPECT_FALSE(f.gameStartText->activeSelf());
    EXPECT_TRUE(f.combat->enabled());
    EXPECT_TRUE(f.movement->enabled());
    EXPECT_TRUE(f.fixRotations->enabled());
    EnemyScript* enemy = f.game->enemyManager->allEnemies[0].enemyScript.get();

    // Later touches never call it again: what it switched stays as others left it.
    f.gameStartText->SetActive(true);
    // Starting play switched both of these off, so a second start would show up as either one
    // going off again.
    f.mainMenuCamera->SetActive(true);
    for (int i = 0; i < 5; ++i)
        f.Tap();
    EXPECT_TRUE(f.gameStartText->activeSelf());
    EXPECT_TRUE(f.mainMenuCamera->activeSelf());
    EXPECT_TRUE(enemy->isActiveAndEnabled());
}

TEST(PlayGame, TheButtonsReachTheCombatController) {
    LevelFixture f;
    f.Step();
    // Exactly one listener, already there before play starts; a second would make one press act
    // twice.
    EXPECT_EQ(f.hitButton->onClick.listenerCount(), 1u);
    EXPECT_EQ(f.counterButton->onClick.listenerCount(), 1u);
    f.Tap();
    f.counterButton->onClick.Invoke();
    EXPECT_TRUE(f.combat->isCountering);
    f.RunFor(1);
    f.hitButton->onClick.Invoke();
    EXPECT_TRUE(f.combat->isAttackingEnemy);
}

TEST(PlayGame, EachPressOfF5StartsTheDirectorAgainInDevelopmentOnly) {
    LevelFixture f;
    f.Step();
    EnemyManager* director = f.game->enemyManager.get();
    ASSERT_NE(director, nullptr);
    // Routines are compared with this count, because others may be live already.
    const size_t base = f.engine.routines.LiveCount();
    f.PressKey(engine::Key::S); // walking back, whatever the switch
    EXPECT_EQ(f.engine.routines.LiveCount(), base);
    f.PressKey(engine::Key::F5); // before play: a chain of turns and an idle routine per enemy
    const size_t one = f.engine.routines.LiveCount();
    // One chain of turns and one idle routine, as this group has a single enemy.
    EXPECT_EQ(one, base + 2);
    f.PressKey(engine::Key::F5);
    // A second press adds another pair beside the first, which makes four above the base.
    EXPECT_EQ(f.engine.routines.LiveCount(), one + 2);

    // The switch is read at the press, so turning it off during the level is enough: the same key
    // now adds nothing.
    f.settings().dev = false;
    f.PressKey(engine::Key::F5);
    EXPECT_EQ(f.engine.routines.LiveCount(), one + 2);
}

TEST(PauseResume, PauseFreezesAndResumeRestores) {
    LevelFixture f;
    f.Step();
    f.Tap();
    f.game->GamePause();
    EXPECT_TRUE(f.pauseUI->activeSelf());
    EXPECT_EQ(f.engine.time.timeScale, 0.0f);
    EXPECT_FALSE(f.combat->enabled());
    EXPECT_FALSE(f.movement->enabled());
    EXPECT_FALSE(f.fixRotations->enabled());

    // Frozen: the enemy director's turn never comes while paused.
    EnemyScript* enemy = f.game->enemyManager->allEnemies[0].enemyScript.get();
    engine::Vector3 at = enemy->transform().position();
    // Frames go on for five seconds although the time scale is 0, so whatever waits on the game
    // clock gets no nearer.
    f.RunFor(5);
    EXPECT_FALSE(enemy->IsPreparingAttack());
    EXPECT_EQ(enemy->transform().position(), at);

    f.game->SetupResumeGame();
    EXPECT_FALSE(f.pauseUI->activeSelf());
    EXPECT_EQ(f.engine.time.timeScale, 1.0f);
    EXPECT_TRUE(f.combat->enabled());
    EXPECT_TRUE(f.movement->enabled());
    EXPECT_TRUE(f.fixRotations->enabled());
}

TEST(Coins, EachRewardAddsShowsAndRestartsTheAnimation) {
    LevelFixture f;
    f.Step();
    std::vector<bool> animation;
    // The sink writes to a local vector by reference, so it has to be removed before the test
    // returns.
    int sink = engine::Trace::AddSink([&](std::string_view ev, const nlohmann::json& fields) {
        if (ev == "active" && fields.value("object", "") == "animateCoins")
            animation.push_back(fields.value("active", false));
    });
    for (int i = 0; i < 3; ++i)
        f.game->RewardHit(10);
    engine::Trace::RemoveSink(sink);
    EXPECT_EQ(f.coinsText->text(), "30 $");
    EXPECT_EQ(f.game->coinsEarned(), 30);
    // Each reward switches the object off and on again. Switching on an object that is already
    // active would change nothing, so the animation would not restart.
    EXPECT_EQ(animation, (std::vector<bool>{false, true, false, true, false, true}));
    EXPECT_EQ(f.engine.store().GetInt("Currency"), 0); // nothing is stored before a win
}

TEST(LevelComplete, TwoSecondsLaterStoresCoinsAndLevelAndFreezes) {
    LevelFixture f("Environment2", 5, /*storedLevel=*/3, /*storedCoins=*/100);
    f.Step();
    f.Tap();
    for (int i = 0; i < 4; ++i)
        f.game->RewardHit(10);
    AdsOnOff::velaAdsBool = true; // with no AdMob interstitial ready, the request goes to Vela Ads
    engine::LogCapture log;

    f.game->StartLevelComplete(2);
    // The checks stand on both sides of the two-second wait: nothing is stored at 1.9 seconds,
    // everything at 2.1.
    f.RunFor(1.9);
    EXPECT_FALSE(f.levelCompletePanel->activeSelf());
    EXPECT_EQ(f.engine.store().GetInt("Currency"), 100);
    f.RunFor(0.2);
    EXPECT_TRUE(f.levelCompletePanel->activeSelf());
    // 100 stored before and four rewards of 10.
    EXPECT_EQ(f.engine.store().GetInt("Currency"), 140);
    EXPECT_EQ(f.engine.store().GetInt("Level"), 4);
    EXPECT_EQ(f.game->currentLevelIndex(), 4);
    EXPECT_EQ(f.engine.time.timeScale, 0.0f);
    auto ids = f.AnalyticsIds();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), "mission3_completed"); // the count before this win
    EXPECT_TRUE(log.Contains("Showing Ad: "));
    const auto finished = f.FinishedLevels();
    ASSERT_EQ(finished.size(), 1u);
    // The report carries the coins of this level, 40 and not the balance of 140, with the level
    // count after the win.
    EXPECT_EQ(finished[0], std::make_tuple(std::string("Environment2"), true, 40, 4));
    // The flag is static and would otherwise stay on for the tests that follow.
    AdsOnOff::velaAdsBool = false;
}

TEST(LevelComplete, ASecondResultSequenceStoresNothingMore) {
    LevelFixture f("Environment1", 5, 0, 0);
    f.Step();
    f.Tap();
    f.game->RewardHit(10);
    f.game->StartLevelComplete(2);
    f.game->StartLevelComplete(2);
    // Three sequences now wait side by side, two wins due at 2 seconds and a loss at 3. The first
    // to finish settles the level.
    f.game->StartLevelFailed(3);
    f.RunFor(2.2);
    f.engine.SetTimeScale(1); // let the loss sequence's wait run out too
    // The clock froze at about 2 seconds, so two more take it past the loss's 3.
    f.RunFor(2);
    // One win is counted and its 10 coins are paid once; a second pass would have left 2 and 20.
    EXPECT_EQ(f.engine.store().GetInt("Level"), 1);
    EXPECT_EQ(f.engine.store().GetInt("Currency"), 10);
    EXPECT_FALSE(f.levelFailedPanel->activeSelf());
    EXPECT_EQ(f.FinishedLevels().size(), 1u);
}

TEST(LevelComplete, CoinsAndLevelStopAtTheLargestCountInsteadOfWrapping) {
    // 2^31-1 coins stored plus a level's: a signed overflow before (UBSan's report), a negative
    // balance after.
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    LevelFixture f("Environment1", 5, /*storedLevel=*/kMax, /*storedCoins=*/kMax);
    f.Step();
    // The label is one more than the stored count, a number that no longer fits in 32 bits, so the
    // sum has to be made in a wider type.
    EXPECT_EQ(f.levelText->text(), "LEVEL 2147483648");
    f.Tap();
    f.game->RewardHit(kMax);
    // The level's own coins are already at the limit, and ten more leave them there.
    f.game->RewardHit(10);
    EXPECT_EQ(f.game->coinsEarned(), kMax);
    f.game->StartLevelComplete(2);
    f.RunFor(2.2);
    // The balance and the level's coins are both at the limit, and their sum is held at it too.
    EXPECT_EQ(f.engine.store().GetInt("Currency"), kMax);
    EXPECT_EQ(f.engine.store().GetInt("Level"), kMax);
    EXPECT_EQ(f.game->currentLevelIndex(), kMax);
}

TEST(LevelStart, AStoredCountBeyondTheGamesRangeReadsAsTheLargestWithOneLine) {
    engine::LogCapture log;
    LevelFixture f("Environment1", 5);
    // This fits the store's 64-bit number but not the game's 32-bit count. It is written before
    // the first step, which is when the controller reads it.
    f.engine.store().SetInt("Level", 9'000'000'000'000'000'000);
    f.Step();
    EXPECT_EQ(f.game->currentLevelIndex(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(log.Count("outside what the game counts"), 1);
}

TEST(LevelFlow, NextLevelAndRetryGoBackThroughTheMenu) {
    for (bool retry : {false, true}) {
        LevelFixture f;
        int built = 0;
        // The menu is looked up by its place in this list, index 1.
        f.engine.SetBuildList({{"First", [](engine::Scene&) {}}, {"Menu", [&](engine::Scene&) { ++built; }}});
        f.Step();
        // A finished level leaves the clock stopped, and both ways out have to work from there.
        f.engine.SetTimeScale(0);
        if (retry)
            f.game->RetryLevel();
        else
            f.game->SetupNextLevel();
        EXPECT_TRUE(MenuManager::menuLoad);
        f.Step();
        EXPECT_EQ(built, 1);
        ASSERT_NE(f.engine.activeScene(), nullptr);
        EXPECT_EQ(f.engine.activeScene()->buildIndex(), 1);
        EXPECT_EQ(f.engine.time.timeScale, 0.0f); // the menu puts it back
        // The flag is static: left set, it would hide a missing set in the second round and reach
        // later tests.
        MenuManager::menuLoad = false;
    }
}

TEST(LevelFlow, LoadSceneRestoresTheTimeScale) {
    LevelFixture f;
    f.engine.SetBuildList({{"First", [](engine::Scene&) {}}, {"Menu", [](engine::Scene&) {}}});
    f.Step();
    f.game->GamePause();
    f.game->LoadScene(1);
    // The clock runs again at once, before the new scene is loaded by the next step. The
    // next-level and retry paths leave that to the menu, and unlike them this call does not set
    // menuLoad.
    EXPECT_EQ(f.engine.time.timeScale, 1.0f);
    f.Step();
    EXPECT_EQ(f.engine.activeScene()->buildIndex(), 1);
    EXPECT_FALSE(MenuManager::menuLoad);
}

} // namespace
} // namespace rumbo::test
