// The demo a newcomer gets without a display, and what the console shows of a run.
#include "app/NoDisplayDemo.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path TempDir(const char* what) {
    auto d = fs::temp_directory_path() / ("rumbo-" + std::string(what) + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Runs the demo as main() does after a failed window: the command line of a player who gave no
// --data-dir, with the XDG directories in `home`.
std::string Demo(const fs::path& home, std::vector<std::string> extra = {}) {
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    std::vector<std::string> args = {"rumbo", "--levels", "2", "--seed", "3"};
    args.insert(args.end(), extra.begin(), extra.end());
    app::ParseResult parsed = app::ParseCommandLine(args);
    EXPECT_EQ(parsed.kind, app::ParseResult::Kind::Run) << parsed.message;
    testing::internal::CaptureStdout();
    EXPECT_EQ(app::RunNoDisplayDemo(parsed.options), 0);
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(NoDisplayDemo, PlaysOnASaveOfItsOwnAndLeavesThePlayersSaveAlone) {
    auto home = TempDir("demo");
    const std::string first = Demo(home);
    EXPECT_NE(first.find("level: Environment"), std::string::npos) << first;
    // A second demo starts where the first did: nothing of the first one was kept.
    EXPECT_EQ(Demo(home), first);
    EXPECT_FALSE(fs::exists(home / "data" / "rumbo" / "save.db"));
    EXPECT_FALSE(fs::exists(home / "data" / "rumbo" / "analytics.jsonl"));
    // With --data-dir the demo plays on that directory's save, as asked.
    const fs::path dir = home / "given";
    Demo(home, {"--data-dir", dir.string()});
    EXPECT_TRUE(fs::exists(dir / "save.db"));
    fs::remove_all(home);
}

TEST(GameSession, TheConsoleShowsWarningsAndInfoLinesOnlyWhenAskedFor) {
    auto dir = TempDir("console");
    for (bool verbose : {false, true}) {
        app::RunOptions o;
        o.headless = true;
        o.dataDir = dir;
        o.logFile = dir / "rumbo.log";
        o.verbose = verbose;
        testing::internal::CaptureStderr();
        {
            app::GameSession session(o);
            engine::Log::Info("an ad manager's progress line");
            engine::Log::Warning("a warning for the player");
        }
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_NE(console.find("a warning for the player"), std::string::npos) << console;
        EXPECT_EQ(console.find("an ad manager's progress line") != std::string::npos, verbose) << console;
    }
    // The log file has the info line either way.
    std::ifstream f(dir / "rumbo.log");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("an ad manager's progress line"), std::string::npos);
    fs::remove_all(dir);
}
