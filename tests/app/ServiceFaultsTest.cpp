// The game against flaky ad services, as a whole run: the real first scene starts the networks,
// then the advertisement test scene's rewarded button is pressed again and again while loads fail,
// shows fail, viewers skip, and the stand-ins call back from their worker thread beside the frame.
// A reward is granted at most once per rewarded ad that started showing, whatever comes back when.
//
// RUMBO_SERVICE_SECONDS sets the simulated length (default 10 minutes; the services check of
// scripts/reliability runs an hour, and the ThreadSanitizer build runs it too).
#include "app/GameSession.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/input/ScriptedInput.h"
#include "monetisation/Instance.h"
#include "monetisation/myAdManager.h"
#include "sdk/SdkRuntime.h"
#include "sdk/VelaAdsTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kAdMobRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kVelaRewarded = "Android_Rewarded";
constexpr const char* kVelaInterstitial = "Android_Interstitial";

struct AdRecord {
    std::string network, op, unit;
};

fs::path FreshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("rumbo-services-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

app::RunOptions Options(const fs::path& dir) {
    app::RunOptions o;
    o.headless = true;
    o.dataDir = dir;
    o.logFile = dir / "rumbo.log";
    o.seed = 17;
    return o;
}

// Runs the first scene until the networks are up, then swaps in the advertisement test scene
// (the service objects survive the load).
void OpenAdTestScene(app::GameSession& session) {
    engine::Engine& e = session.engine();
    while (e.time.unscaledTime < 3.0)
        session.Frame(session.options().fixedDt);
    e.LoadScene("AdvertisementTest");
    session.Frame(session.options().fixedDt);
}

double SimulatedSeconds() {
    const char* s = std::getenv("RUMBO_SERVICE_SECONDS");
    return s ? std::atof(s) : 600.0;
}

TEST(ServiceFaults, FlakyAdsNeverGrantARewardTwice) {
    fs::path dir = FreshDir("flaky");
    // Vela Ads loads fail half the time (AdMob's always fill: one failed AdMob load ends its
    // rewarded ads until the next run, by design, and AdMob's slow reloads send presses to Vela
    // Ads); a fifth of the shows fail, a third of the viewers skip; callbacks come on the worker
    // thread while the frame runs (no lockstep), as with a real SDK, so no two runs are alike.
    std::ofstream(dir / "sdk.json") << R"({
      "lockstep": false,
      "admob": {"showFailRate": 0.2, "completionRate": 0.65, "adDuration": 3,
                "loadLatency": [0.5, 4], "callbackThread": "worker"},
      "vela": {"fillRate": 0.5, "showFailRate": 0.2, "completionRate": 0.65, "adDuration": 3,
               "loadLatency": [0.05, 0.6], "callbackThread": "worker",
               "loadErrors": ["NO_FILL", "TIMEOUT", "INTERNAL_ERROR"]}
    })";

    app::RunOptions o = Options(dir);
    o.sdkConfig = dir / "sdk.json";

    engine::LogCapture log;
    std::vector<AdRecord> records; // the trace's sinks run on the main thread
    {
        app::GameSession session(o);
        ASSERT_FALSE(session.Finished()) << session.endReasonText();
        engine::Engine& e = session.engine();
        const int sink = engine::Trace::AddSink([&](std::string_view ev, const nlohmann::json& f) {
            if (ev != "ad") return;
            records.push_back({f.value("network", ""), f.value("op", ""), f.value("unit", "")});
        });

        OpenAdTestScene(session);
        ASSERT_NE(e.Find("rewardedButton"), nullptr);

        auto& input = e.GetService<engine::ScriptedInput>();
        const double end = e.time.unscaledTime + SimulatedSeconds();
        double nextPress = e.time.unscaledTime;
        int presses = 0;
        while (e.time.unscaledTime < end) {
            if (e.time.unscaledTime >= nextPress) {
                // Presses come faster than an ad lasts, so some land while one is showing.
                input.Push(R"({"do":"click","target":"rewardedButton"})");
                ++presses;
                nextPress += 2.5;
            }
            session.Frame(o.fixedDt);
        }
        // The log line and the trace record of a reward are made on different threads, so a
        // reward arriving in the last frames could be in one count and not yet in the other.
        // No more presses: let every shown ad end (they last 3 s), the worker finish what it
        // holds, and the main thread run what it was handed.
        const double settled = e.time.unscaledTime + 10.0;
        while (e.time.unscaledTime < settled)
            session.Frame(o.fixedDt);
        e.GetService<sdk::SdkRuntime>().WaitForWorkerIdle();
        session.Frame(o.fixedDt);
        session.Frame(o.fixedDt);
        engine::Trace::RemoveSink(sink);
        ASSERT_GT(presses, 10);
    }

    int admobOpened = 0, admobRewards = 0, velaStarted = 0;
    for (const auto& r : records) {
        if (r.network == "AdMob" && r.unit == kAdMobRewarded) {
            admobOpened += r.op == "opened";
            admobRewards += r.op == "reward";
        }
        if (r.network == "VelaAds" && r.unit == kVelaRewarded) velaStarted += r.op == "showStart";
    }
    const int granted = log.Count("you got a reward");
    // Failures and rewards must both have happened, or the check says nothing.
    EXPECT_GT(log.Count("Rewarded ad failed to show") + log.Count("Error showing Ad Unit") +
                  log.Count("Error loading Ad Unit"),
              0);
    EXPECT_GT(admobOpened + velaStarted, 0);
    EXPECT_GT(granted, 0);
    EXPECT_LE(admobRewards, admobOpened) << "the AdMob stand-in rewarded a show twice";
    EXPECT_LE(granted, admobOpened + velaStarted)
        << "more rewards than rewarded ads that started showing: " << granted << " for " << admobOpened
        << " AdMob and " << velaStarted << " Vela Ads shows";
    EXPECT_EQ(log.Count("Rewarded ad granted a reward"), admobRewards);
    std::printf("rewarded ads shown: AdMob %d, Vela Ads %d; rewards granted %d (AdMob %d)\n", admobOpened,
                velaStarted, granted, admobRewards);
    fs::remove_all(dir);
}

// An SDK may call its listener from any of its threads, several at once. Each load failure still
// leads to exactly one new request (after the backoff, on the main thread), and each completed
// rewarded ad to exactly one reward, while the frame goes on.
TEST(ServiceFaults, ListenerCallsFromSeveralThreadsEachLeadToOneOutcome) {
    fs::path dir = FreshDir("threads");
    app::RunOptions o = Options(dir);
    engine::LogCapture log;
    int loadsBefore = 0, loadsAfter = 0;
    bool counting = false;
    constexpr int kThreads = 4, kCallsEach = 10;
    {
        app::GameSession session(o);
        ASSERT_FALSE(session.Finished()) << session.endReasonText();
        engine::Engine& e = session.engine();
        const int sink = engine::Trace::AddSink([&](std::string_view ev, const nlohmann::json& f) {
            if (ev == "ad" && f.value("network", "") == "VelaAds" && f.value("op", "") == "load" &&
                f.value("unit", "") == kVelaInterstitial)
                ++(counting ? loadsAfter : loadsBefore);
        });
        OpenAdTestScene(session);
        rumbo::Instance* locator = rumbo::Instance::GetInstance();
        ASSERT_TRUE(locator && locator->my_AdManager);
        rumbo::myAdManager* ads = locator->my_AdManager.get();
        const int rewardsBefore = log.Count("you got a reward");

        counting = true;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([ads] {
                for (int i = 0; i < kCallsEach; ++i) {
                    ads->OnVelaAdsFailedToLoad(kVelaInterstitial, sdk::VelaAdsLoadError::Timeout,
                                               "timed out");
                    ads->OnVelaAdsShowComplete(kVelaRewarded, sdk::VelaAdsShowCompletionState::Completed);
                    ads->OnVelaAdsShowComplete(kVelaRewarded, sdk::VelaAdsShowCompletionState::Skipped);
                    std::this_thread::yield();
                }
            });
        // Frames run while the threads call in; then long enough for the longest backoff.
        for (int frame = 0; frame < 60; ++frame)
            session.Frame(o.fixedDt);
        for (auto& t : threads)
            t.join();
        const double until = e.time.unscaledTime + 150;
        while (e.time.unscaledTime < until)
            session.Frame(o.fixedDt);
        engine::Trace::RemoveSink(sink);
        EXPECT_EQ(log.Count("you got a reward") - rewardsBefore, kThreads * kCallsEach);
    }
    EXPECT_GT(loadsBefore, 0) << "Vela Ads never started";
    EXPECT_EQ(loadsAfter, kThreads * kCallsEach);
    fs::remove_all(dir);
}

} // namespace
