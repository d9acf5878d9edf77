// A player who presses whatever is under the thumb: hit, counter and the counter-attack key at
// random, the stick thrown about and let go, through the real buttons of the real fight. Whatever
// they do, a level is won only once every enemy is down and never after the player fell.
#include "FightLevel.h"

#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace rumbo::contenttest {
namespace {

constexpr uint64_t kSeeds = 30;
// Game time a level may take before the masher gives up on it (a bound, not a measure: mashed
// fights end well within it, won or lost).
constexpr double kLevelBoundSeconds = 240;

bool Active(const engine::Ref<engine::SceneObject>& o) {
    return o && o->activeInHierarchy();
}

bool Clickable(const engine::Ref<engine::Button>& b) {
    return b && b->isActiveAndEnabled() && b->interactable;
}

struct Outcome {
    bool won = false;
    bool lost = false;
    bool diedBeforeResult = false;
    int standing = 0; // enemies still up when the result showed
};

Outcome Mash(const std::string& environment, uint64_t seed) {
    FightLevel level(environment, seed);
    engine::RandomGenerator dice(seed * 2654435761u + 17);
    GameManager* game = level.game();
    level.Tap();
    Outcome out;
    // Some mash hard, some hardly press at all: the slow ones are beaten, so both results are met.
    const float u = dice.value();
    const float rate = 0.12f * u * u;
    const int frames = static_cast<int>(kLevelBoundSeconds / kFrame);
    for (int i = 0; i < frames; ++i) {
        if (Active(game->levelCompletePanel) || Active(game->levelFailedPanel)) break;
        if (level.log.Contains("PlayerDead")) out.diedBeforeResult = true;
        const float roll = dice.value();
        const bool stickShowing = game->joystick && game->joystick->isActiveAndEnabled();
        if (roll < rate && Clickable(game->hitButton))
            level.Script(R"({"do":"click","target":"hitButton"})");
        else if (roll < rate * 1.4f && Clickable(game->counterButton))
            level.Script(R"({"do":"click","target":"counterButton"})");
        else if (roll < rate * 1.6f)
            level.Script(R"({"do":"key","key":"e"})");
        else if (roll < 0.2f && stickShowing) {
            const float a = dice.Range(0.0f, 6.2831853f);
            level.Script(R"({"do":"stick","x":)" + std::to_string(std::cos(a)) + R"(,"y":)" +
                         std::to_string(std::sin(a)) + "}");
        } else if (roll < 0.23f && stickShowing)
            level.Script(R"({"do":"stick","x":0,"y":0})");
        level.Step();
    }
    out.won = Active(game->levelCompletePanel);
    out.lost = Active(game->levelFailedPanel);
    for (EnemyScript* e : level.enemies())
        if (e->isActiveAndEnabled() && e->IsAttackable()) ++out.standing;
    return out;
}

class ButtonMasher : public testing::TestWithParam<std::string> {};

TEST_P(ButtonMasher, NeverWinsWithAnEnemyStandingOrAfterThePlayerFell) {
    int won = 0, lost = 0;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE(GetParam() + " seed " + std::to_string(seed));
        const Outcome o = Mash(GetParam(), seed);
        EXPECT_TRUE(o.won || o.lost) << "the level ended in neither result";
        EXPECT_FALSE(o.won && o.lost);
        if (o.won) {
            ++won;
            EXPECT_EQ(o.standing, 0) << "won with an enemy standing";
            EXPECT_FALSE(o.diedBeforeResult) << "won after \"PlayerDead\"";
        }
        if (o.lost) ++lost;
    }
    // A masher that never won or never lost would prove nothing about either result.
    EXPECT_GT(won, 0);
    EXPECT_GT(lost, 0);
}

INSTANTIATE_TEST_SUITE_P(Environments, ButtonMasher,
                         testing::Values("Environment1", "Environment2", "Environment3"),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

} // namespace
} // namespace rumbo::contenttest
