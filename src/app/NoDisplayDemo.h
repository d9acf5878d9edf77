#pragma once
#include "app/RunOptions.h"

namespace app {

// What a newcomer without a display gets instead of the window: the bot plays a short headless
// demo (three levels unless --levels says otherwise) and one line per level is printed. Unless
// --data-dir names one, it plays on a save of its own in a temporary data directory, removed
// afterwards, so the player's stored level and coins are neither read nor moved on.
// Returns the process exit status.
int RunNoDisplayDemo(RunOptions options);

} // namespace app
