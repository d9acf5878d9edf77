#pragma once
#include "app/RunOptions.h"

namespace app {

// The headless loop: a GameSession on the fixed clock, unpaced unless --realtime, to the end of
// the run. Returns the process exit status.
int RunHeadless(const RunOptions& options);

} // namespace app
