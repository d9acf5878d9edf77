#include "app/HeadlessRun.h"

#include "app/GameSession.h"
#include "engine/Engine.h"
#include "engine/animation/AnimationSystem.h"
#include "platform/headless/FixedClock.h"

#include <atomic>
#include <csignal>

namespace app {
namespace {

// Set by the handler, read between frames: a lock-free atomic store is all a handler may do.
std::atomic<int> gSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) {
    gSignal.store(signal);
}

// Catches SIGTERM, SIGINT and SIGHUP for the life of the loop, so the run ends after the frame in
// hand: the trace gets its end, the store closes. Restores what was there before.
class StopSignals {
public:
    StopSignals() {
        gSignal.store(0);
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        for (size_t i = 0; i < kCount; ++i)
            sigaction(kSignals[i], &sa, &previous_[i]);
    }
    ~StopSignals() {
        for (size_t i = 0; i < kCount; ++i)
            sigaction(kSignals[i], &previous_[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    static constexpr size_t kCount = 3;
    static constexpr int kSignals[kCount] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction previous_[kCount] {};
};

} // namespace

int RunHeadless(const RunOptions& options) {
    StopSignals signals;
    int caught = 0;
    {
        GameSession session(options);
        // Nothing draws here: animators keep their poses to what reads them.
        session.engine().GetService<engine::AnimationSystem>().SetDrawn(false);
        platform::FixedClock clock(options.fixedDt, options.realtime);
        while (!session.Finished()) {
            if ((caught = gSignal.load()) != 0) {
                session.Quit(EndReason::Signal);
                break;
            }
            session.Frame(clock.step());
            clock.WaitForNextFrame();
        }
        if (!caught) return session.ExitStatus();
    }
    return 128 + caught;
}

} // namespace app
