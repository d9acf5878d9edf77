#include "app/HeadlessRun.h"

#include "app/GameSession.h"
#include "platform/headless/FixedClock.h"

namespace app {

int RunHeadless(const RunOptions& options) {
    GameSession session(options);
    platform::FixedClock clock(options.fixedDt, options.realtime);
    while (!session.Finished()) {
        session.Frame(clock.step());
        clock.WaitForNextFrame();
    }
    return session.ExitStatus();
}

} // namespace app
