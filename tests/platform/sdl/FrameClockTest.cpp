#include "platform/sdl/FrameClock.h"

#include <gtest/gtest.h>

using platform::sdl::FrameClock;

TEST(FrameClock, MeasuresFramesAndCapsLongOnes) {
    FrameClock c;
    EXPECT_NEAR(c.Tick(100.0), 1.0 / 60, 1e-9); // the first frame steps one nominal frame
    EXPECT_NEAR(c.Tick(100.02), 0.02, 1e-9);
    EXPECT_NEAR(c.Tick(103.0), FrameClock::kMaxDelta, 1e-9); // a stall is not a burst of movement
    EXPECT_EQ(c.Tick(102.0), 0);                             // a clock that went back steps nothing
    c.Reset();
    EXPECT_NEAR(c.Tick(500.0), 1.0 / 60, 1e-9); // the time away does not count
    EXPECT_EQ(c.WaitAfter(500.001), 0);         // no cap: never waits
}

TEST(FrameClock, ACapSpacesFramesAndALateFrameDoesNotMakeOthersHurry) {
    FrameClock c(30);
    double t = 10;
    c.Tick(t);
    EXPECT_NEAR(c.WaitAfter(t + 0.005), 1.0 / 30 - 0.005, 1e-9);
    t += 1.0 / 30;
    EXPECT_NEAR(c.Tick(t), 1.0 / 30, 1e-9);
    // This frame took a quarter of a second: no wait, and the schedule starts again from now.
    EXPECT_EQ(c.WaitAfter(t + 0.25), 0);
    t += 0.25;
    c.Tick(t);
    EXPECT_NEAR(c.WaitAfter(t + 0.001), 1.0 / 30 - 0.001, 1e-9);
}

TEST(FrameClock, FollowingTheDisplayCapsOnlyWhenVsyncDoesNotPace) {
    FrameClock paced;
    paced.FollowDisplay(60);
    for (int i = 0; i < 120; ++i)
        paced.ObserveFrame(1.0 / 60);
    EXPECT_FALSE(paced.cappedForDisplay());
    EXPECT_EQ(paced.period(), 0);

    FrameClock unpaced;
    unpaced.FollowDisplay(60);
    for (int i = 0; i < 59; ++i)
        unpaced.ObserveFrame(0.002);
    EXPECT_FALSE(unpaced.cappedForDisplay()); // not yet a second of frames
    unpaced.ObserveFrame(0.002);
    EXPECT_TRUE(unpaced.cappedForDisplay());
    EXPECT_NEAR(unpaced.period(), 1.0 / 60, 1e-12);
}
