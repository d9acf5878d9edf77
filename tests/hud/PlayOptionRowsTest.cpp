// The settings panel's rows for difficulty, camera shake and hand.
#include "hud/PlayOptionRows.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "game/PlayOptions.h"

#include <gtest/gtest.h>

namespace {

using rumbo::PlayOptions;

// The press after Hard gives Easy, so the cycle wraps round.
TEST(PlayOptionRows, TheSettingsRowsCycleAndStoreTheirChoice) {
    engine::Engine e;
    auto* rows = e.CreateObject("rows")->AddComponent<rumbo::hud::PlayOptionRows>();
    rows->CycleDifficulty();
    EXPECT_EQ(PlayOptions::GetDifficulty(), PlayOptions::Difficulty::Hard);
    rows->CycleDifficulty();
    EXPECT_EQ(PlayOptions::GetDifficulty(), PlayOptions::Difficulty::Easy);
    rows->ToggleShake();
    // The stored value is an off flag: one toggle in a fresh store writes 1, which means no shake.
    EXPECT_EQ(e.store().GetInt(PlayOptions::kCameraShakeOffKey), 1);
    rows->ToggleHand();
    EXPECT_TRUE(PlayOptions::LeftHanded());
    // The second toggle shows that the row goes both ways and does not only set the flag.
    rows->ToggleHand();
    EXPECT_FALSE(PlayOptions::LeftHanded());
}

} // namespace
