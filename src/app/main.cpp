// rumbo: the game's one executable. Picks the windowed front-end or the headless loop.
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/NoDisplayDemo.h"
#ifdef __EMSCRIPTEN__
#include "app/WebRun.h"
#endif
#ifdef RUMBO_HAVE_WINDOW
#include "app/WindowedRun.h"
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
#ifdef __EMSCRIPTEN__
    // In a page the arguments are the URL's parameters, and the page is the only front-end.
    return app::RunWeb({args.begin() + std::min<size_t>(1, args.size()), args.end()});
#else
    // A console or trace whose reader went away (`| head`), or a file at the size limit of `ulimit
    // -f`, is a failed write to handle, not a reason to die without saving: the log stops writing
    // to the console, the trace ends, the store keeps the write for later as on a full disk.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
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
#endif
}
