#include "app/GameSession.h"
#include "app/HeadlessRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& p) {
    std::vector<nlohmann::json> out;
    std::ifstream f(p);
    std::string line;
    while (std::getline(f, line)) out.push_back(nlohmann::json::parse(line));
    return out;
}

} // namespace

TEST(HeadlessRun, TimeLimitEndsTheRunAndTheTraceSaysWhy) {
    auto dir = std::filesystem::temp_directory_path() / ("rumbo-run-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    app::RunOptions o;
    o.headless = true;
    o.dataDir = dir;
    o.logFile = dir / "rumbo.log";
    o.traceFile = dir / "trace.jsonl";
    o.timeLimit = 0.5;
    EXPECT_EQ(app::RunHeadless(o), 0);

    auto trace = ReadTrace(o.traceFile);
    ASSERT_FALSE(trace.empty());
    const auto& last = trace.back();
    EXPECT_EQ(last["ev"], "end");
    EXPECT_EQ(last["reason"], "time-limit");
    // 0.5 s at the default 1/60 s step is 30 frames.
    EXPECT_EQ(last["frame"], 30);
    for (const auto& r : trace) {
        EXPECT_TRUE(r.contains("t") && r.contains("frame") && r.contains("ev")) << r.dump();
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "save.db"));
}
