/*
 * Paces frames by moving one deadline on a fixed step per call and sleeping until it; a deadline
 * already past returns at once.
 */
#include "platform/headless/FixedClock.h"

#include <thread>

namespace platform {

FixedClock::FixedClock(double step, bool paced)
    : step_(step), paced_(paced), next_(Clock::now()),
      stepDuration_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step))) {}

void FixedClock::WaitForNextFrame() {
    if (!paced_) return;
    next_ += stepDuration_;
    std::this_thread::sleep_until(next_);
}

} // namespace platform
