#include "platform/sdl/FrameClock.h"

namespace platform::sdl {

double FrameClock::Tick(double now) {
    double dt;
    if (!started_) {
        dt = period_ > 0 ? period_ : 1.0 / 60.0;
        started_ = true;
        next_ = now;
    } else {
        dt = now - last_;
    }
    last_ = now;
    if (!(dt > 0)) dt = 0; // a clock that stood still (or went back) steps nothing
    if (dt > kMaxDelta) dt = kMaxDelta;
    return dt;
}

void FrameClock::FollowDisplay(int refreshRate) {
    refreshRate_ = refreshRate > 0 ? refreshRate : 60;
    observed_ = 0;
    observedTime_ = 0;
    displayCapped_ = false;
}

void FrameClock::ObserveFrame(double seconds) {
    if (refreshRate_ <= 0 || displayCapped_ || !(seconds > 0)) return;
    observedTime_ += seconds;
    if (++observed_ < refreshRate_) return;
    double average = observedTime_ / observed_;
    // Frames at well under two thirds of the display's period: nothing is waiting for the screen.
    if (average < 0.66 / refreshRate_) {
        displayCapped_ = true;
        SetMaxFps(refreshRate_);
    }
    refreshRate_ = displayCapped_ ? refreshRate_ : 0; // one check is enough
}

double FrameClock::WaitAfter(double now) {
    if (period_ <= 0) return 0;
    next_ += period_;
    if (next_ < now - period_) next_ = now; // more than a frame late: start the schedule afresh
    double wait = next_ - now;
    return wait > 0 ? wait : 0;
}

} // namespace platform::sdl
