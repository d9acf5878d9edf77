#pragma once

namespace platform::sdl {

// The windowed clock: the measured time between frames, capped so a stall never turns into a
// burst of movement, and an optional frame-rate cap on top of vsync. Times are seconds on any
// steady clock.
class FrameClock {
public:
    static constexpr double kMaxDelta = 0.1;

    // maxFps 0: no cap (vsync alone paces the frames).
    explicit FrameClock(int maxFps = 0) { SetMaxFps(maxFps); }
    void SetMaxFps(int maxFps) { period_ = maxFps > 0 ? 1.0 / maxFps : 0.0; }
    double period() const { return period_; }

    // Called at the start of each frame; returns the delta to step the game by. The first frame,
    // and the first after Reset, step by one nominal frame.
    double Tick(double now);
    // Seconds to wait after the frame that started at the last Tick, to keep the cap; 0 without one.
    // A frame that ran late moves the schedule on rather than making the next frames hurry.
    double WaitAfter(double now);
    // Forgets the last frame (after a pause while minimised: the gap is not game time).
    void Reset() { started_ = false; }

    // Following the display: vsync should pace the frames at `refreshRate`. Some drivers (a
    // virtual display, a compositor that ignores the swap interval) do not block at all; after a
    // second of frames much shorter than the display's, the clock caps at the refresh rate itself.
    void FollowDisplay(int refreshRate);
    // The time from one Tick to the next, for FollowDisplay's check.
    void ObserveFrame(double seconds);
    bool cappedForDisplay() const { return displayCapped_; }

private:
    double period_ = 0;
    double last_ = 0;
    double next_ = 0;
    bool started_ = false;
    int refreshRate_ = 0; // 0: not following the display
    int observed_ = 0;
    double observedTime_ = 0;
    bool displayCapped_ = false;
};

} // namespace platform::sdl
