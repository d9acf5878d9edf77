// The device clock that expiry times (ads, rewards) are measured on.
#include "engine/Device.h"

#include <gtest/gtest.h>

TEST(Device, AFixedClockStaysUntilMovedOrCleared) {
    engine::Device d;
    const engine::DateTime start{std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 50)};
    d.SetNow(start);
    EXPECT_EQ(d.Now(), start);
    d.Advance(90);
    EXPECT_EQ(d.Now(), start.AddSeconds(90));
    EXPECT_EQ(start.AddHours(4), start.AddSeconds(4 * 3600));
    EXPECT_LT(start, start.AddSeconds(0.5));
    d.SetNow(std::nullopt);
    EXPECT_GT(d.Now(), start.AddHours(24 * 365)); // the real clock again
}

TEST(Device, AdvancingTheRealClockFixesItFromNow) {
    engine::Device d;
    const auto before = std::chrono::system_clock::now();
    d.Advance(3600);
    const auto fixed = d.Now();
    EXPECT_GE(fixed.utc, before + std::chrono::hours(1));
    EXPECT_EQ(d.Now(), fixed); // it no longer runs on its own
    EXPECT_STREQ(engine::ToString(engine::RuntimePlatform::Android), "Android");
}
