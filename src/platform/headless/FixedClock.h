#pragma once
#include <chrono>

namespace platform {

// The headless clock: every frame is the same fixed step. Unpaced it lets frames run as fast as
// the machine allows; paced (--realtime) it sleeps until each step is due on the wall clock, so
// a run takes the time it says. A late frame is not made up by hurrying the next ones beyond
// what the schedule allows: the schedule is absolute, so pacing does not drift.
class FixedClock {
public:
    FixedClock(double step, bool paced);

    double step() const { return step_; }
    // Waits, when paced, until the next step is due.
    void WaitForNextFrame();

private:
    using Clock = std::chrono::steady_clock;
    double step_;
    bool paced_;
    Clock::time_point next_;
    Clock::duration stepDuration_;
};

} // namespace platform
