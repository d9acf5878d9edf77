// Log capture, as every test of the game's log lines relies on it.
#include "engine/Log.h"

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
