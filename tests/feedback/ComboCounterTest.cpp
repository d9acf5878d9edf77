// The HUD's count of chained landed blows.
#include "FeedbackArena.h"

#include "engine/ui/Text.h"
#include "feedback/ComboCounter.h"

#include <gtest/gtest.h>

namespace feedbacktest {
namespace {

TEST(ComboCounter, CountsChainedLandedBlowsAndABlowTakenOrALapseEndsIt) {
    Arena a({{0, 0, 3}, {3, 0, 3}}, /*enemyHealth=*/10);
    engine::SceneObject* canvas = GiveCanvas(a.e);
    auto* combo = AddWired<feedback::ComboCounter>(a.e, "combo", [&](feedback::ComboCounter& c) {
        auto* o = a.e.CreateObject("comboText", canvas);
        o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.7f}, {300, 80});
        c.label = o->AddComponent<engine::Text>();
        c.combat = a.combat;
        c.health = a.health;
    });
    auto& enemies = a.enemies;
    for (int i = 0; i < 3; ++i) {
        // The blows go to enemies 0, 1 and 0, half a second apart: changing the target does not
        // break the chain, and neither does a gap of that length.
        a.combat->OnHit.Invoke(enemies[static_cast<size_t>(i) % enemies.size()]);
        a.Run(0.5);
    }
    EXPECT_EQ(combo->chain(), 3);
    EXPECT_EQ(combo->label->text(), "3 HITS");
    EXPECT_TRUE(combo->label->enabled());

    a.Run(1.5); // the window lapsed: gone once it has faded
    EXPECT_EQ(combo->chain(), 0);
    EXPECT_FALSE(combo->label->enabled());
    // The best chain outlives the one that set it.
    EXPECT_EQ(combo->best(), 3);

    a.combat->OnHit.Invoke(enemies[0]);
    a.Step();
    a.combat->OnHit.Invoke(enemies[1]);
    a.Step();
    // The new chain counts from nothing after the lapse, so two blows give 2 and not 5.
    EXPECT_EQ(combo->chain(), 2);
    // A blow taken ends the chain by the next frame, long before the window could lapse by itself.
    a.combat->DamageEvent();
    a.Step();
    EXPECT_EQ(combo->chain(), 0);
}

} // namespace
} // namespace feedbacktest
