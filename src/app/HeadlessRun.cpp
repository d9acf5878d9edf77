#include "app/HeadlessRun.h"

#include "app/GameSession.h"
#include "engine/Engine.h"
#include "engine/animation/AnimationSystem.h"
#include "platform/headless/FixedClock.h"

namespace app {

int RunHeadless(const RunOptions& options) {
    GameSession session(options);
    // Nothing draws here: animators keep their poses to what reads them.
    session.engine().GetService<engine::AnimationSystem>().SetDrawn(false);
    platform::FixedClock clock(options.fixedDt, options.realtime);
    while (!session.Finished()) {
        session.Frame(clock.step());
        clock.WaitForNextFrame();
    }
    return session.ExitStatus();
}

} // namespace app
