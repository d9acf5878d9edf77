#include "platform/sdl/WindowedRun.h"

#include <SDL.h>

#include <cstdlib>

namespace platform::sdl {

int RunWindowed(const RunOptions& options, std::string& why) {
    // The renderer is not there yet: say so rather than open an empty window.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        why = "no display available";
        return -1;
    }
    why = "the windowed front-end is not built yet";
    (void)options;
    return -1;
}

} // namespace platform::sdl
