#include "platform/sdl/QualityGovernor.h"

#include <gtest/gtest.h>

using platform::sdl::QualityGovernor;
using platform::sdl::QualityTier;

namespace {

constexpr double kBudget = 1.0 / 60.0;

// Feeds whole judgement windows of frames of one length; true when the tier moved.
bool Windows(QualityGovernor& g, int windows, double frameSeconds) {
    bool moved = false;
    for (int i = 0; i < windows * QualityGovernor::kWindow; ++i)
        moved = g.Observe(frameSeconds) || moved;
    return moved;
}

} // namespace

TEST(QualityGovernor, StepsDownOnMissedFramesAndUpOnlyAfterLongRoom) {
    QualityGovernor g(QualityTier::High, false);
    EXPECT_FALSE(Windows(g, 1, 0.030));
    EXPECT_EQ(g.tier(), QualityTier::High); // one slow second may be a passing load
    EXPECT_TRUE(Windows(g, 1, 0.030));
    EXPECT_EQ(g.tier(), QualityTier::Medium);
    Windows(g, 2, 0.030);
    EXPECT_EQ(g.tier(), QualityTier::Low);
    Windows(g, 4, 0.030);
    EXPECT_EQ(g.tier(), QualityTier::Low); // nothing lower
    // Frames at the display's pace are neither slow nor fast.
    Windows(g, 10, kBudget);
    EXPECT_EQ(g.tier(), QualityTier::Low);
    Windows(g, QualityGovernor::kFastWindowsToRaise - 1, 0.005);
    EXPECT_EQ(g.tier(), QualityTier::Low);
    Windows(g, 1, 0.005);
    EXPECT_EQ(g.tier(), QualityTier::Medium);
    // A window of room between slow ones starts the count again.
    Windows(g, 1, 0.030);
    Windows(g, 1, kBudget);
    Windows(g, 1, 0.030);
    EXPECT_EQ(g.tier(), QualityTier::Medium);
}

TEST(QualityGovernor, HitchesDoNotCountAndAPinnedTierNeverMoves) {
    QualityGovernor g(QualityTier::High, false);
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < QualityGovernor::kWindow; ++i)
            g.Observe(i % 10 == 0 ? 0.25 : kBudget); // a long frame in ten: a level loading
    EXPECT_EQ(g.tier(), QualityTier::High);
    QualityGovernor pinned(QualityTier::Low, true);
    EXPECT_FALSE(Windows(pinned, 10, 0.001));
    EXPECT_EQ(pinned.tier(), QualityTier::Low);
    // A slower frame cap is the budget: 30 fps frames at a 30 fps cap are on time.
    QualityGovernor capped(QualityTier::High, false, 1.0 / 30);
    Windows(capped, 4, 1.0 / 30);
    EXPECT_EQ(capped.tier(), QualityTier::High);
}

TEST(QualityGovernor, TiersGiveUpShadowsAndResolutionInTurn) {
    platform::sdl::SceneRenderer::Settings high, medium, low;
    QualityGovernor::Apply(QualityTier::High, true, high);
    QualityGovernor::Apply(QualityTier::Medium, true, medium);
    QualityGovernor::Apply(QualityTier::Low, false, low);
    EXPECT_EQ(high.shadowMapSize, platform::sdl::SceneRenderer::Settings{}.shadowMapSize);
    EXPECT_EQ(high.renderScale, 1);
    EXPECT_TRUE(high.screenSpaceOutlines);
    EXPECT_LT(medium.shadowMapSize, high.shadowMapSize);
    EXPECT_GT(medium.shadowMapSize, 0);
    EXPECT_LT(medium.renderScale, 1);
    EXPECT_EQ(low.shadowMapSize, 0);
    EXPECT_LT(low.renderScale, medium.renderScale);
    EXPECT_FALSE(low.screenSpaceOutlines);
    for (QualityTier t : {QualityTier::Low, QualityTier::Medium, QualityTier::High})
        EXPECT_EQ(platform::sdl::QualityFromName(platform::sdl::QualityName(t)), t);
    EXPECT_FALSE(platform::sdl::QualityFromName("ultra"));
}
