/*
 * Drives the command line parser with argument lists and checks the kind, exit code, message and
 * options that come back, along with the default data and log directories. The parser looks at the
 * real file system, so the tests first build the files, pipes and links that their arguments name,
 * in a temporary directory shared within the process. Environment variables are process-wide too,
 * so a test of the default directories first sets or unsets the ones it depends on.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using app::ParseCommandLine;
using app::ParseResult;

namespace {

// The program name goes in front because the parser takes the list as main receives it, so
// Parse({}) stands for a start with no options.
ParseResult Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "rumbo");
    return ParseCommandLine(args);
}

// The process id keeps test processes running side by side apart. Within one process each call
// returns the same directory with its contents, so a test that needs a clean place has to clear it
// first.
std::filesystem::path TempDir() {
    auto d = std::filesystem::temp_directory_path() / ("rumbo-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

} // namespace

TEST(CommandLine, ReadsEveryOption) {
    auto dir = TempDir();
    // The file has to exist before the parse, because an --input path that is absent is an error
    // and not a run.
    std::ofstream(dir / "in.jsonl") << "{\"at\":0,\"do\":\"quit\"}\n";
    auto r = Parse({"--headless", "--dev",        "--seed",     "42",           "--fixed-dt",
                    "0.02",       "--time-limit", "3",          "--levels",     "2",
                    "--autoplay", "--data-dir",   dir.string(), "--input",      (dir / "in.jsonl").string(),
                    "--window",   "800x600",      "--level",    "Environment2", "--max-fps",
                    "30",         "--fixed-step", "--quality",  "medium"});
    // This one is an assertion because the lines below dereference optional values, which hold
    // nothing to read after a failed parse.
    ASSERT_EQ(r.kind, ParseResult::Kind::Run) << r.message;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.dev);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_DOUBLE_EQ(o.fixedDt, 0.02);
    EXPECT_DOUBLE_EQ(*o.timeLimit, 3.0);
    EXPECT_EQ(*o.levels, 2);
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_EQ(o.maxFps, 30);
    EXPECT_TRUE(o.fixedStep);
    EXPECT_EQ(o.quality, "medium");
    EXPECT_EQ(o.level, "Environment2");
    EXPECT_EQ(o.dataDir, std::filesystem::absolute(dir));
    EXPECT_TRUE(o.dataDirGiven);
    EXPECT_FALSE(o.verbose);
    EXPECT_TRUE(Parse({"--verbose"}).options.verbose);
    EXPECT_EQ(o.mode, "level");
    EXPECT_EQ(Parse({"--mode", "gauntlet"}).options.mode, "gauntlet");
    EXPECT_FALSE(Parse({}).options.dataDirGiven);
    // The log lives beside the save when a data directory is given.
    EXPECT_EQ(o.logFile, std::filesystem::absolute(dir) / "rumbo.log");
}

TEST(CommandLine, BadArgumentsAreOneLineErrorsWithStatusTwo) {
    // Each row holds one fault: an unknown option, a value of the wrong form or out of range, a
    // file that is absent, or options that do not fit together, such as --screenshot with no
    // --screenshot-at.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--seed", "many"},
        {"--fixed-dt", "0"},
        {"--time-limit", "-1"},
        {"--levels", "0"},
        {"--input", "/no/such/file.jsonl"},
        {"--remote-config", "/no/such/config.json"},
        {"--window", "big"},
        {"--max-fps", "-3"},
        {"--quality", "ultra"},
        {"--mode", "survival"},
        {"--level", "Environment9"},
        {"--screenshot", "x.png"},
        {"--level", "Environment1", "--scene", "GamePlay"},
        {"--data-dir", ""},
        {"--seed", "-1"},
    };
    for (const auto& c : cases) {
        auto r = Parse(c);
        EXPECT_EQ(r.kind, ParseResult::Kind::Error) << c[0];
        EXPECT_EQ(r.exitCode, 2) << c[0];
        EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
        EXPECT_FALSE(r.message.empty());
    }
}

TEST(CommandLine, NumbersAreFiniteAndBoundsAreReadable) {
    // NaN passes every comparison as false: it got past the ranges and hung the fixed clock.
    for (const char* option : {"--fixed-dt", "--time-limit", "--screenshot-at"})
        for (const char* bad : {"nan", "NaN", "inf", "-inf", "1e999"}) {
            std::vector<std::string> args = {option, bad};
            // A time for a screenshot is given its path as well, so the number is the only fault
            // left and the message has to be about it. 1e999 belongs with the infinities because
            // it is too large for a double.
            if (std::string(option) == "--screenshot-at") args.insert(args.end(), {"--screenshot", "x.png"});
            auto r = Parse(args);
            EXPECT_EQ(r.kind, ParseResult::Kind::Error) << option << " " << bad;
            EXPECT_EQ(r.exitCode, 2) << option << " " << bad;
            EXPECT_NE(r.message.find("finite"), std::string::npos) << r.message;
        }
    const std::pair<std::vector<std::string>, const char*> ranges[] = {
        {{"--time-limit", "-1"}, "must be more than 0, not -1"},
        {{"--levels", "0"}, "must be at least 1, not 0"},
        {{"--fixed-dt", "0.5"}, "must be at least 0.0001 and at most 0.1, not 0.5"},
    };
    for (const auto& [args, says] : ranges) {
        auto r = Parse(args);
        EXPECT_EQ(r.kind, ParseResult::Kind::Error);
        EXPECT_NE(r.message.find(says), std::string::npos) << r.message;
        // The largest double written out in plain digits takes over 300 characters, so this limit
        // catches a message that prints such a bound in full.
        EXPECT_LT(r.message.size(), 160u) << r.message;
    }
}

TEST(CommandLine, FilesThatCannotBeReadSayWhy) {
    auto dir = TempDir();
    const auto fifo = dir / "fifo.jsonl";
    // mkfifo fails when the name is already taken, for example by a run that stopped before its
    // cleanup.
    std::filesystem::remove(fifo);
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would wait for
    // good. The parser has to look at the kind of file before it opens it, or the test hangs;
    // /dev/zero below is the similar case of a read that never ends.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--input", (dir / "absent.jsonl").string()}, "no such file"},
        {{"--input", dir.string()}, "is a directory"},
        {{"--input", fifo.string()}, "is not a regular file"},
        {{"--remote-config", "/dev/zero"}, "is not a regular file"},
        {{"--sdk-config", fifo.string()}, "is not a regular file"},
    };
    for (const auto& [args, says] : cases) {
        auto r = Parse(args);
        EXPECT_EQ(r.kind, ParseResult::Kind::Error) << args[1];
        EXPECT_NE(r.message.find(says), std::string::npos) << r.message;
        EXPECT_EQ(r.message.find('\n'), std::string::npos);
    }
    std::filesystem::remove(fifo);
}

TEST(CommandLine, HelpAndVersionExitCleanly) {
    auto h = Parse({"--help"});
    EXPECT_EQ(h.kind, ParseResult::Kind::Exit);
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_NE(h.message.find("--autoplay"), std::string::npos);
    EXPECT_NE(h.message.find("--quality"), std::string::npos);
    auto v = Parse({"--version"});
    EXPECT_EQ(v.kind, ParseResult::Kind::Exit);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // text begins with the name and leaves the version free.
    EXPECT_EQ(v.message.rfind("rumbo ", 0), 0u);
}

TEST(CommandLine, DataDirFollowsXdg) {
    ::setenv("XDG_DATA_HOME", "/tmp/rumbo-xdg-data", 1);
    ::setenv("XDG_STATE_HOME", "/tmp/rumbo-xdg-state", 1);
    EXPECT_EQ(app::DefaultDataDir(), std::filesystem::path("/tmp/rumbo-xdg-data/rumbo"));
    EXPECT_EQ(app::DefaultLogDir(), std::filesystem::path("/tmp/rumbo-xdg-state/rumbo"));
    // A relative XDG value is ignored, as the base-directory rules ask.
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(app::DefaultDataDir(), std::filesystem::path("/home/player/.local/share/rumbo"));
}

TEST(CommandLine, ASeedIsAnUnsigned64BitDecimal) {
    // The last value is 2^64 - 1, the largest that fits. The bad list below has the number one
    // above it, which must be refused and not wrap to 0.
    const std::pair<const char*, uint64_t> good[] = {
        {"0", 0}, {"7", 7}, {"18446744073709551615", UINT64_MAX}};
    for (const auto& [text, value] : good) {
        auto r = Parse({"--seed", text});
        ASSERT_EQ(r.kind, ParseResult::Kind::Run) << text << ": " << r.message;
        EXPECT_EQ(r.options.seed, value);
    }
    // Each of these wrapped or saturated: -1 and 1e23 replayed one run.
    for (const char* bad :
         {"-1", "18446744073709551616", "1e23", "+5", " 5", "5x", "0x10", "", "1.0", "1\n2"}) {
        auto r = Parse({"--seed", bad});
        EXPECT_EQ(r.kind, ParseResult::Kind::Error) << bad;
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_NE(r.message.find("--seed must be a whole number"), std::string::npos) << r.message;
        // The value "1\n2" has a line break of its own, so a message that repeated it unchanged
        // would fail here.
        EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
    }
}

TEST(CommandLine, OutputsNeverGoOverTheGamesFilesNorAnythingButARegularFile) {
    const auto dir = TempDir() / "outputs";
    const auto data = dir / "data";
    // Links and pipes cannot be created over existing names, so whatever an earlier run left goes
    // first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(data);
    std::ofstream(data / "save.db") << "progress";
    std::ofstream(dir / "in.jsonl") << "{\"at\":0,\"do\":\"quit\"}\n";
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(data / "save.db", dir / "link-to-save");
    // A hard link has no target path to resolve: its own path lies outside the data directory.
    // Only comparing the identity of the files shows that it is the save, hence the different
    // message expected for it below.
    std::filesystem::create_hard_link(data / "save.db", dir / "hard-link-to-save");
    // The paths reach the game's directory directly, through "..", and through a symbolic link, so
    // comparing the text as typed is not enough. A name inside it is refused even when no such
    // file exists yet, as with new.jsonl.
    const std::pair<std::string, const char*> refused[] = {
        {(data / "save.db").string(), "inside the game's directory"},
        {(data / "new.jsonl").string(), "inside the game's directory"},
        {(dir / "data" / ".." / "data" / "x").string(), "inside the game's directory"},
        {(dir / "link-to-save").string(), "inside the game's directory"},
        {(dir / "hard-link-to-save").string(), "is the game's file"},
        {(dir / "in.jsonl").string(), "the run reads"},
        {fifo.string(), "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {dir.string(), "is a directory"},
    };
    for (const char* option : {"--trace", "--screenshot"})
        for (const auto& [path, says] : refused) {
            // The input file is named in each run, which is what makes in.jsonl a file the run
            // reads and so refused as an output.
            std::vector<std::string> args = {
                "--data-dir", data.string(), "--input", (dir / "in.jsonl").string(), option, path};
            if (std::string(option) == "--screenshot") args.insert(args.end(), {"--screenshot-at", "1"});
            auto r = Parse(args);
            EXPECT_EQ(r.kind, ParseResult::Kind::Error) << option << " " << path;
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_NE(r.message.find(says), std::string::npos) << r.message;
            EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
        }
    // "progress" is 8 bytes. Opening the save for writing through any of the paths above would
    // have cut it to 0, so the size shows that the refusals came before any such open.
    EXPECT_EQ(std::filesystem::file_size(data / "save.db"), 8u) << "the save was cut";
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    // A new file, then the same file once it is there, outside the game's directories.
    for (const auto& path : {dir / "trace.jsonl", dir / "trace.jsonl"}) {
        auto r = Parse({"--data-dir", data.string(), "--trace", path.string()});
        EXPECT_EQ(r.kind, ParseResult::Kind::Run) << r.message;
    }
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, WithoutHomeTheSaveGoesToThePasswordDatabasesHomeOrIsRefused) {
    const char* saved = std::getenv("HOME");
    // The value is copied because the pointer from getenv may no longer be valid once the variable
    // is unset.
    const std::string home = saved ? saved : "";
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("HOME");
    const passwd* pw = ::getpwuid(::getuid());
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        EXPECT_EQ(app::DefaultDataDir(), std::filesystem::path(pw->pw_dir) / ".local/share/rumbo");
    }
    // An empty home joined to the rest would give a relative path, and the save would land
    // wherever the game was started.
    EXPECT_NE(app::DefaultDataDir(), std::filesystem::current_path() / ".local/share/rumbo");
    EXPECT_EQ(Parse({"--data-dir", TempDir().string()}).kind, ParseResult::Kind::Run)
        << "--data-dir needs no home";
    // HOME is put back only if it was there, so a process that began without it stays without it.
    if (saved) ::setenv("HOME", home.c_str(), 1);
}
