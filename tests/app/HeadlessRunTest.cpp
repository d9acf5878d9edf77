#include "app/HeadlessRun.h"
#include "app/GameSession.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Parses one JSON object per line, in file order. A file that cannot be opened gives an empty
// vector, while a blank or cut-off line makes parse throw and so fails the test.
std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& p) {
    std::vector<nlohmann::json> out;
    std::ifstream f(p);
    std::string line;
    while (std::getline(f, line))
        out.push_back(nlohmann::json::parse(line));
    return out;
}

// An empty directory of this test process's own under the system's temporary folder.
std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("rumbo-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A headless run keeping its save and log in `dir`.
app::RunOptions HeadlessIn(const std::filesystem::path& dir) {
    app::RunOptions o;
    o.headless = true;
    o.dataDir = dir;
    o.logFile = dir / "rumbo.log";
    return o;
}

} // namespace

TEST(HeadlessRun, TimeLimitEndsTheRunAndTheTraceSaysWhy) {
    const auto dir = FreshDir("run");
    app::RunOptions o = HeadlessIn(dir);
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

// Started straight at the advertisement test scene, the run still has the first scene's service
// locator: every button reaches the ad manager or the analytics wrapper, in the order clicked.
TEST(HeadlessRun, AdvertisementTestSceneButtonsReachTheServices) {
    const auto dir = FreshDir("adtest");
    // The banners have loaded (and hidden themselves) by 2 s; a full-screen ad closes itself after
    // 5 s, so each starts once the one before has gone.
    const std::vector<std::pair<double, std::string>> clicks = {
        {2.0, "showBannerButton"},    {2.5, "hideBannerButton"},   {3.0, "showBigBannerButton"},
        {3.5, "hideBigBannerButton"}, {4.0, "interstitialButton"}, {10.0, "rewardedButton"},
        {16.0, "appOpenButton"},      {22.0, "designEventButton"}, {22.5, "levelStartButton"},
        {23.0, "levelWinButton"},     {23.5, "levelFailButton"},
    };
    {
        std::ofstream script(dir / "clicks.jsonl");
        for (auto& [at, target] : clicks)
            script << nlohmann::json{{"at", at}, {"do", "click"}, {"target", target}}.dump() << "\n";
    }
    app::RunOptions o = HeadlessIn(dir);
    o.traceFile = dir / "trace.jsonl";
    o.inputFile = dir / "clicks.jsonl";
    o.scene = "AdvertisementTest";
    o.timeLimit = 24;
    ASSERT_EQ(app::RunHeadless(o), 0);

    const std::string banner = "ca-app-pub-3940256099942544/6300978111";
    std::vector<std::string> shows, analytics;
    for (const auto& r : ReadTrace(o.traceFile)) {
        if (r["t"].get<double>() < clicks.front().first) continue;
        if (r["ev"] == "ad" && r["network"] == "AdMob" &&
            (r["op"] == "show" || r["op"] == "showBanner" || r["op"] == "hideBanner"))
            shows.push_back(r["op"].get<std::string>() + " " + r["unit"].get<std::string>());
        if (r["ev"] == "analytics") analytics.push_back(r["id"]);
    }
    EXPECT_EQ(shows, (std::vector<std::string>{
                         "showBanner " + banner,
                         "hideBanner " + banner,
                         "showBanner " + banner, // the big banner: the published test id is the same
                         "hideBanner " + banner,
                         "show ca-app-pub-3940256099942544/1033173712",
                         "show ca-app-pub-3940256099942544/5224354917",
                         "show ca-app-pub-3940256099942544/3419835294",
                     }));
    EXPECT_EQ(analytics, (std::vector<std::string>{"designEventButton", "mission0_started",
                                                   "mission0_completed", "mission0_failed"}));
    std::filesystem::remove_all(dir);
}

// A trace that cannot be written is a result nobody can trust: the run ends and says so (status 1)
// instead of finishing with a cut trace and status 0. A reader that went away ends the trace only.
TEST(HeadlessRun, AFailedTraceWriteEndsTheRunButAGoneReaderEndsOnlyTheTrace) {
    const auto dir = FreshDir("trace-fail");
    app::RunOptions o = HeadlessIn(dir);
    o.timeLimit = 0.5;
    o.traceFile = "/dev/full"; // every write: no space left on the device
    EXPECT_EQ(app::RunHeadless(o), 1);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    auto* previous = std::signal(SIGPIPE, SIG_IGN); // as the game's main does
    o.traceFile = "/proc/self/fd/" + std::to_string(fds[1]);
    EXPECT_EQ(app::RunHeadless(o), 0);
    std::signal(SIGPIPE, previous);
    ::close(fds[1]);
    std::filesystem::remove_all(dir);
}
