#pragma once
#include "app/WebArguments.h"

#include <string>
#include <vector>

namespace app {

// Starts the game in the page; returns at once with 0 once the browser drives the frames, or 2
// after showing why the run cannot start.
int RunWeb(const std::vector<std::string>& urlArgs);

} // namespace app
