// rumbo: the game's one executable. Picks the windowed front-end or the headless loop.
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/NoDisplayDemo.h"
#ifdef RUMBO_HAVE_WINDOW
#include "app/WindowedRun.h"
#endif

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (parsed.kind == app::ParseResult::Kind::Exit) {
        std::fputs(parsed.message.c_str(), stdout);
        return parsed.exitCode;
    }
    if (parsed.kind == app::ParseResult::Kind::Error) {
        std::fprintf(stderr, "%s\n", parsed.message.c_str());
        return parsed.exitCode;
    }
    const app::RunOptions& options = parsed.options;
    if (options.headless) return app::RunHeadless(options);
#ifdef RUMBO_HAVE_WINDOW
    std::string why;
    int status = app::RunWindowed(options, why);
    if (status >= 0) return status;
    std::fprintf(stderr, "rumbo: %s; playing a short headless demo instead.\n", why.c_str());
#else
    std::fprintf(stderr,
                 "rumbo: built without the windowed front-end; playing a short headless demo instead.\n");
#endif
    return app::RunNoDisplayDemo(options);
}
