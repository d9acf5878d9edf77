#include "MonetisationWorld.h"

#include "sdk/VelaAdsNetwork.h"

namespace {

using namespace montest;

const std::string kUnit = "Android_Interstitial";

// Times of the load requests for the interstitial unit.
std::vector<double> LoadTimes(const World& w) {
    std::vector<double> t;
    for (auto& r : w.records.Matching("VelaAds", "load", kUnit))
        t.push_back(r.t);
    return t;
}

// Vela Ads only, offline: every load fails.
void StartOffline(World& w, sdk::CallbackThread thread) {
    w.Configure([&](sdk::SdkSettings& s) {
        s.vela.callbackThread = thread;
        s.vela.fillRate = 0;
        s.vela.loadLatencyMin = s.vela.loadLatencyMax = 0;
    });
    w.RemoteDocument(R"({"velaAds": true})");
    w.Build(Remote());
}

TEST(VelaBackoff, FailedLoadsAreRetriedAfterDoublingWaitsUpTo64Seconds) {
    // "caller": the network fails inside the load call itself, which once recursed without end.
    for (auto thread :
         {sdk::CallbackThread::Caller, sdk::CallbackThread::Main, sdk::CallbackThread::Worker}) {
        SCOPED_TRACE(sdk::ToString(thread));
        World w;
        StartOffline(w, thread);
        w.StepSeconds(0.5 + 1 + 2 + 4 + 8 + 16 + 32 + 64 + 64 + 0.5);
        auto t = LoadTimes(w);
        const double waits[] = {1, 2, 4, 8, 16, 32, 64, 64};
        ASSERT_EQ(t.size(), std::size(waits) + 1);
        for (size_t i = 0; i < std::size(waits); ++i) {
            double gap = t[i + 1] - t[i];
            EXPECT_GE(gap, waits[i] - 1e-6) << i;
            EXPECT_LE(gap, waits[i] + 3 * kStep)
                << i; // the hand-over to the main thread costs a frame or two
        }
        // One request per failure report, and the log line with each.
        int failures = w.records.Count("VelaAds", "failedToLoad", kUnit);
        EXPECT_EQ(static_cast<int>(t.size()), failures);
        EXPECT_EQ(w.log.Count("Error loading Ad Unit: Android_Interstitial - "), failures);
        EXPECT_EQ(w.log.Count("Load another ad"),
                  failures + w.records.Count("VelaAds", "failedToLoad", "Android_Rewarded"));
    }
}

TEST(VelaBackoff, ASuccessfulLoadStartsTheWaitsOverAgain) {
    World w;
    StartOffline(w, sdk::CallbackThread::Main);
    w.StepSeconds(0.5 + 1 + 2 + 4 + 1); // three failures in a row: the next wait is 8 s
    w.Configure([](sdk::SdkSettings& s) { s.vela.fillRate = 1; });
    w.StepSeconds(8);
    ASSERT_TRUE(w.runtime.vela().IsReady(kUnit));
    size_t before = LoadTimes(w).size();

    // Showing it asks for the next one at once; offline again, that one fails and is retried
    // after the first wait, not the eighth.
    w.Configure([](sdk::SdkSettings& s) { s.vela.fillRate = 0; });
    w.ads().showBothInterstitial();
    w.StepSeconds(1.5);
    auto t = LoadTimes(w);
    ASSERT_EQ(t.size(), before + 2);
    EXPECT_NEAR(t[before + 1] - t[before], 1.0, 3 * kStep);
}

TEST(VelaBackoff, RetriesRunInRealTimeWhileTheGameIsPaused) {
    World w;
    StartOffline(w, sdk::CallbackThread::Main);
    w.StepSeconds(0.5);
    w.engine.SetTimeScale(0); // the result panels stop the game's clock
    w.StepSeconds(1 + 2 + 0.5);
    EXPECT_EQ(LoadTimes(w).size(), 3u);
}

TEST(VelaBackoff, InitialisationFailureIsLoggedAndNotRetried) {
    World w;
    w.Configure([](sdk::SdkSettings& s) { s.vela.initFails = true; });
    w.RemoteDocument(R"({"velaAds": true})");
    w.Build(Remote());
    w.StepSeconds(3);
    EXPECT_EQ(w.log.Count("Vela Ads Initialization Failed: INTERNAL_ERROR - Initialization failed"), 1);
    EXPECT_EQ(w.records.Count("VelaAds", "initialize"), 1);
    EXPECT_EQ(w.records.Count("VelaAds", "load"), 0);
}

} // namespace
