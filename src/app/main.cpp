// rumbo: the game's one executable. Picks the windowed front-end or the headless loop.
#include "platform/headless/CommandLine.h"
#include "platform/headless/GameSession.h"
#ifdef RUMBO_HAVE_SDL
#include "platform/sdl/WindowedRun.h"
#endif

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    platform::ParseResult parsed = platform::ParseCommandLine(args);
    if (parsed.kind == platform::ParseResult::Kind::Exit) {
        std::fputs(parsed.message.c_str(), stdout);
        return parsed.exitCode;
    }
    if (parsed.kind == platform::ParseResult::Kind::Error) {
        std::fprintf(stderr, "%s\n", parsed.message.c_str());
        return parsed.exitCode;
    }
    platform::RunOptions options = parsed.options;
    if (!options.headless) {
#ifdef RUMBO_HAVE_SDL
        std::string why;
        int status = platform::sdl::RunWindowed(options, why);
        if (status >= 0) return status;
        std::fprintf(stderr, "rumbo: %s; playing a short headless demo instead.\n", why.c_str());
#else
        std::fprintf(stderr, "rumbo: built without the windowed front-end; playing a short headless demo instead.\n");
#endif
        options.headless = true;
        options.autoplay = true;
        if (!options.levels) options.levels = 3;
        options.printLevels = true;
    }
    return platform::RunHeadless(options);
}
