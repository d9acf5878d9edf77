#pragma once
#include "platform/headless/RunOptions.h"

#include <string>

namespace platform::sdl {

// Plays the game in a window. Returns the exit status, or -1 with `why` filled when no window can
// be had (no display, no OpenGL 3.3), so the caller can fall back to headless.
int RunWindowed(const RunOptions& options, std::string& why);

} // namespace platform::sdl
