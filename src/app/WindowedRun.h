#pragma once
#include "app/RunOptions.h"
#include "platform/sdl/WindowedGame.h"

#include <string>

namespace app {

// Plays the game in a window. Returns the exit status, or -1 with `why` filled when no window can
// be had (no display, no OpenGL 3.3), so the caller can fall back to headless.
int RunWindowed(const RunOptions& options, std::string& why);

// What the window front-end takes from the command line.
platform::sdl::FrontEndSettings FrontEndSettingsOf(const RunOptions& options);

} // namespace app
