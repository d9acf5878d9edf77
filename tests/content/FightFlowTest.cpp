// The fight's way in and out as a player meets it, through the real buttons and keys of the
// fight scene: the start prompt, the final blow's slow motion, a restart.
#include "FightLevel.h"

#include <gtest/gtest.h>

namespace rumbo::contenttest {
namespace {

bool Active(const engine::Ref<engine::SceneObject>& o) {
    return o && o->activeInHierarchy();
}

// All but the first enemy out of play and that one on its last hit: the next hit press is the
// final blow.
void LeaveOneOnItsLastHit(FightLevel& level) {
    auto enemies = level.enemies();
    ASSERT_FALSE(enemies.empty());
    for (size_t i = 1; i < enemies.size(); ++i)
        enemies[i]->SetEnabled(false);
    enemies[0]->health = 1;
}

TEST(FightFlow, ARestartDuringTheFinalBlowStartsTheNewFightAtFullSpeed) {
    FightLevel level("Environment1", 4);
    RunSettings::dev = true;
    level.Tap();
    LeaveOneOnItsLastHit(level);
    level.Click("hitButton");
    ASSERT_FLOAT_EQ(level.engine.time.timeScale, 0.5f);
    level.Script(R"({"do":"key","key":"r"})");
    ASSERT_TRUE(level.RunUntil(2, [&] { return level.game() && !level.game()->hasStarted(); }));
    level.Step(2);
    EXPECT_FLOAT_EQ(level.engine.time.timeScale, 1);
    EXPECT_TRUE(Active(level.game()->gameStartText));
}

} // namespace
} // namespace rumbo::contenttest
