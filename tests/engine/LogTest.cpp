// Log capture, as every test of the game's log lines relies on it, and the log's way into the trace.
#include "engine/Log.h"

#include "engine/Engine.h"
#include "engine/Trace.h"

#include <gtest/gtest.h>

#include <thread>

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
        lines = log.Lines();
        EXPECT_TRUE(log.Contains("enemies alive"));
        EXPECT_EQ(log.Count("a"), 4); // "Ad loaded", "careful", "failed...", "enemies alive"
        log.Clear();
        EXPECT_TRUE(log.Lines().empty());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"debug line", "Ad loaded", "careful", "failed with code 3",
                                               "4 enemies alive"}));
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
    EXPECT_EQ(traced, (std::vector<std::string>{"main", "worker 1", "work", "worker 2"}));
    engine::Trace::RemoveSink(sink);
}
