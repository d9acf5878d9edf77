// Log capture, as every test of the game's log lines relies on it, the log's way into the trace, and
// its file, which stays bounded and never loses the previous launch's lines.
#include "engine/Log.h"

#include "engine/Engine.h"
#include "engine/RotatingFileSink.h"
#include "engine/Trace.h"

#include <gtest/gtest.h>
#include <spdlog/logger.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

TEST(Log, CaptureCollectsEveryLevelWhileItLives) {
    engine::Log::Info("before any capture");
    std::vector<std::string> lines;
    {
        engine::LogCapture log;
        engine::Log::Debug("debug line");
        engine::Log::Info("Ad loaded");
        engine::Log::Warning("careful");
        engine::Log::Errorf("failed with code {}", 3);
        engine::Log::Infof("{} enemies alive", 4);
        // Held in a variable declared outside the scope, so the list can still be compared after
        // Clear and after the capture itself is gone.
        lines = log.Lines();
        EXPECT_TRUE(log.Contains("enemies alive"));
        EXPECT_EQ(log.Count("a"), 4); // "Ad loaded", "careful", "failed...", "enemies alive"
        log.Clear();
        EXPECT_TRUE(log.Lines().empty());
    }
    // The whole list is compared, not searched: it fixes the order, shows that captured text
    // carries no level tag, and shows that "before any capture" did not slip in.
    EXPECT_EQ(lines, (std::vector<std::string>{"debug line", "Ad loaded", "careful", "failed with code 3",
                                               "4 enemies alive"}));
    // A capture starts empty. Lines collected by an earlier one are not replayed into it.
    engine::LogCapture later;
    EXPECT_FALSE(later.Contains("Ad loaded"));
}

TEST(Log, LinesFromOtherThreadsAreCaptured) {
    engine::LogCapture log;
    std::thread t([] {
        for (int i = 0; i < 100; ++i)
            engine::Log::Infof("worker {}", i);
    });
    for (int i = 0; i < 100; ++i)
        engine::Log::Infof("main {}", i);
    // Join before counting, or the worker could still be logging while the counts are taken.
    t.join();
    EXPECT_EQ(log.Count("worker "), 100);
    EXPECT_EQ(log.Count("main "), 100);
}

TEST(Log, TwoCapturesBothSeeTheLine) {
    engine::LogCapture a, b;
    engine::Log::Info("shared");
    EXPECT_TRUE(a.Contains("shared"));
    EXPECT_TRUE(b.Contains("shared"));
}

TEST(Log, LinesFromOtherThreadsReachTheTraceInOrderAtTheNextDrain) {
    engine::Engine e;
    std::vector<std::string> traced;
    // The sink writes into a local vector by reference and is registered with the trace, not with
    // this test, so it has to be removed before the test returns.
    const int sink = engine::Trace::AddSink([&](std::string_view ev, const nlohmann::json& f) {
        if (ev == "log") traced.push_back(f.at("msg").get<std::string>());
    });
    std::thread worker([&] {
        engine::Log::Info("worker 1");
        // Work handed over between two lines runs between them.
        e.mainThread.Post([&] { traced.push_back("work"); });
        engine::Log::Warning("worker 2");
    });
    worker.join();
    // The trace's sinks are the main thread's: nothing was written from the worker.
    EXPECT_TRUE(traced.empty());
    engine::Log::Info("main");
    e.Step(1.0 / 60.0);
    // "main" was logged last but comes first: it was logged on the main thread and went straight
    // to the trace, while the worker's two lines waited for Step. These then come out in the order
    // they were queued, with the posted work between them.
    EXPECT_EQ(traced, (std::vector<std::string>{"main", "worker 1", "work", "worker 2"}));
    engine::Trace::RemoveSink(sink);
}

namespace {

// Reads a file whole. A file that cannot be opened gives an empty string, the same as an empty
// file, so tests check for existence separately where it matters.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives a test its own log directory, named after the process id so that test programs running
// side by side do not share one. The constructor removes what an earlier run may have left but
// does not create the directory, so a test that configures the log at once also relies on the log
// making it.
struct LogDir {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rumbo-log-" + std::to_string(::getpid()));
    std::filesystem::path file = dir / "rumbo.log";
    LogDir() { std::filesystem::remove_all(dir); }
    ~LogDir() {
        // The log outlives this object, so it is configured away from the file before the
        // directory under it is removed.
        engine::Log::Configure({}, false);
        std::filesystem::remove_all(dir);
    }
};

} // namespace

TEST(LogFile, DebugLinesReachTheFileOnlyInDevelopmentAndThePreviousLaunchIsKept) {
    LogDir d;
    // The last argument is what differs between the two launches: with false, debug lines stay out
    // of the file; with true, they go in.
    engine::Log::Configure(d.file, false, false);
    engine::Log::Debug("5");
    engine::Log::Info("first launch");
    // Shut the log down before reading, so the file is complete when it is compared.
    engine::Log::Shutdown();
    const std::string first = Slurp(d.file);
    EXPECT_NE(first.find("first launch"), std::string::npos);
    EXPECT_EQ(first.find("[debug]"), std::string::npos)
        << "the director's count is not for the player's disk";

    engine::Log::Configure(d.file, false, true); // the next launch, with --dev
    engine::Log::Debug("alive 4");
    engine::Log::Info("second launch");
    engine::Log::Shutdown();
    const auto previous = d.dir / "rumbo.log.1";
    ASSERT_TRUE(std::filesystem::exists(previous));
    // The earlier file must be the same byte for byte: it was moved aside whole, and nothing of
    // the second launch was appended to it.
    EXPECT_EQ(Slurp(previous), first);
    const std::string second = Slurp(d.file);
    EXPECT_NE(second.find("[debug] alive 4"), std::string::npos);
    EXPECT_EQ(second.find("first launch"), std::string::npos);
}

TEST(LogFile, TheFileRotatesBySize) {
    LogDir d;
    engine::Log::Configure(d.file, false, false);
    const std::string line(1000, 'l');
    // The text alone comes to about twice the bound, before prefixes and line ends are added, so
    // at least one rotation has to happen.
    for (size_t i = 0; i < 2 * engine::Log::kFileBytes / line.size(); ++i)
        engine::Log::Info(line);
    engine::Log::Shutdown();
    EXPECT_LE(std::filesystem::file_size(d.file), engine::Log::kFileBytes);
    ASSERT_TRUE(std::filesystem::exists(d.dir / "rumbo.log.1"));
    EXPECT_LE(std::filesystem::file_size(d.dir / "rumbo.log.1"), engine::Log::kFileBytes);
}

TEST(LogFile, ARotationThatCannotRenameCutsNothingAndTheFileStopsAtItsBound) {
    LogDir d;
    std::filesystem::create_directories(d.dir);
    { std::ofstream(d.file) << "the previous launch\n"; }
    { std::ofstream(d.dir / "rumbo.log.1") << "the launch before\n"; }
    // rumbo.log.1 cannot become rumbo.log.2: a directory with something in it is in the way.
    std::filesystem::create_directories(d.dir / "rumbo.log.2" / "in-the-way");
    engine::Log::Configure(d.file, false, false);
    const std::string line(1000, 'l');
    for (size_t i = 0; i < 3 * engine::Log::kFileBytes / line.size(); ++i)
        engine::Log::Info(line);
    engine::Log::Shutdown();
    const std::string kept = Slurp(d.file);
    // With a start position of 0, rfind can match only at the very beginning, so this asks whether
    // the file still starts with the old line.
    EXPECT_EQ(kept.rfind("the previous launch\n", 0), 0u) << "the previous launch's lines were cut";
    EXPECT_LE(kept.size(), engine::Log::kFileBytes);
    // An entry is 1000 characters plus its prefix and line end, so the file may stop a little over
    // 1000 bytes short of the bound. Two line lengths leave room for that, and still fail if
    // logging stopped early.
    EXPECT_GT(kept.size(), engine::Log::kFileBytes - 2 * line.size()) << "appended up to the bound";
    EXPECT_EQ(Slurp(d.dir / "rumbo.log.1"), "the launch before\n");
}

TEST(LogFile, AFileThatCannotBeOpenedAgainAfterRotatingIsLeftAloneForTheLaunch) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP()
        << "without a free descriptor the sanitizers cannot check memory (they test it through a pipe)";
#endif
    LogDir d;
    std::filesystem::create_directories(d.dir);
    // In a child: with no descriptor to be had (as with no inode left), the new file cannot be
    // opened after a rotation.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files of at most 4096 bytes, with two older ones kept. Three entries of a little over
        // 1000 bytes fit in each, so the 12 lines below fill four files in turn and the first of
        // them is dropped.
        auto sink = std::make_shared<engine::RotatingFileSink>(d.file, 4096, 2, false);
        spdlog::logger logger("t", sink);
        int errors = 0;
        // spdlog hands an exception thrown by a sink to this handler instead of the caller, so the
        // count tells how often the sink reported a failure.
        logger.set_error_handler([&](const std::string&) { ++errors; });
        const std::string line(1000, 'x');
        for (int i = 0; i < 12; ++i) // three rotations: rumbo.log, .1 and .2 all hold lines
            logger.info(line);
        rlimit none{};
        getrlimit(RLIMIT_NOFILE, &none);
        // The limit stops new descriptors; the log file that is already open keeps working until a
        // rotation closes it.
        none.rlim_cur = 3; // no descriptor past stdin, stdout and stderr
        if (setrlimit(RLIMIT_NOFILE, &none) != 0) _exit(9);
        for (int i = 0; i < 200; ++i)
            logger.info(line);
        // _exit leaves without running the parent's test framework or destructors in the child.
        // One error is the pass; other counts become codes from 10 up, so none at all gives 10 and
        // 200 would give 110, within the 8 bits of an exit status.
        _exit(errors == 1 ? 0 : 10 + std::min(errors, 100));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // The rotation tried once: the older files are still there, not deleted line by line.
    EXPECT_TRUE(std::filesystem::exists(d.dir / "rumbo.log.1"));
    // Had each of the 200 lines tried to rotate again, the renames would have pushed these files
    // out one after another.
    EXPECT_TRUE(std::filesystem::exists(d.dir / "rumbo.log.2"));
}

TEST(Log, ALineIsOneLineOfBoundedSize) {
    engine::LogCapture log;
    // The line feed, escape and tab must come out as visible text. Otherwise one call could write
    // what looks like a second entry, here a false error.
    engine::Log::Info("data directory /tmp/a\n[error] forged line\x1b[31m\tend");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "data directory /tmp/a\\n[error] forged line\\x1b[31m\\tend");
    // A 60 MB value: cut, at a character's boundary, saying how much went.
    std::string huge = "target '" + std::string(engine::Log::kMaxLineBytes - 9, 'a') + "\xc3\xa9" +
                       std::string(1 << 20, 'b') + "'";
    // "target '" is 8 bytes and the run of 'a' is kMaxLineBytes - 9, so the first byte of the
    // two-byte character is the last one within the limit and its second byte is just past it. A
    // plain cut at the limit would split it.
    engine::Log::Info(huge);
    const std::string cut = log.Lines().at(1);
    // The 40 bytes are room for the closing note that says how much was cut.
    EXPECT_LE(cut.size(), engine::Log::kMaxLineBytes + 40);
    EXPECT_EQ(cut.find("\xc3"), std::string::npos) << "half a character kept";
    EXPECT_NE(cut.find("more bytes]"), std::string::npos) << cut.substr(cut.size() - 60);
}
