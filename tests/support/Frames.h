#pragma once
// How every test runs the engine: whole frames of the fixed 1/60 s clock, as the headless game
// takes them. A fixture holds one driver for its engine and forwards its own Step/RunFor/RunUntil
// to it, so that the tests of each folder keep the words they are written in.
#include "engine/Engine.h"

#include <cmath>
#include <functional>
#include <utility>

namespace testsupport {

inline constexpr double kFrame = 1.0 / 60.0;

// The whole frames in `seconds`, to the nearest one.
inline int FramesIn(double seconds) {
    return static_cast<int>(std::lround(seconds / kFrame));
}

class FrameDriver {
public:
    // `afterFrame` runs after each frame (a test that waits for a worker thread to go idle).
    explicit FrameDriver(engine::Engine& e, std::function<void()> afterFrame = {})
        : engine_(e), afterFrame_(std::move(afterFrame)) {}

    void Step(int frames = 1) const {
        for (int i = 0; i < frames; ++i) {
            engine_.Step(kFrame);
            if (afterFrame_) afterFrame_();
        }
    }
    void RunFor(double seconds) const { Step(FramesIn(seconds)); }
    // Frames until `done` holds, looked at before the first frame and after each, for at most
    // `seconds`: true when it held. Bounded, so a fault fails the test instead of hanging it.
    template <class F> bool RunUntil(double seconds, F&& done) const {
        for (int i = 0, n = FramesIn(seconds); i < n; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

private:
    engine::Engine& engine_;
    std::function<void()> afterFrame_;
};

} // namespace testsupport
