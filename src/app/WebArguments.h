#pragma once
#include "platform/web/BrowserLoop.h"

#include <string>
#include <vector>

namespace app {

// What the page's URL parameters (`?autoplay=1&seed=7&trace=1`), which the page's script hands
// over as `--name=value` arguments, mean for a run in the browser: the command line's options
// under the same names, less those a page decides itself (where the data lives, the window, the
// screenshot). `trace` is where the trace goes (1 or console, download, 0), not a file.
struct WebArguments {
    std::vector<std::string> args; // for ParseCommandLine, program name first
    platform::web::PageSettings page;
    std::string error; // one line, when the parameters cannot make a run
};
WebArguments WebArgumentsOf(const std::vector<std::string>& urlArgs);

} // namespace app
