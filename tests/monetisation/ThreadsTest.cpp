// SDK callbacks from the stand-ins' worker thread, running beside the frame (not in lockstep), so
// the ThreadSanitizer build sees every handler that touches shared state from the wrong thread.
#include "MonetisationWorld.h"

#include "sdk/AppStateEventNotifier.h"
#include "sdk/VelaAdsNetwork.h"

namespace {

using namespace montest;

sdk::SdkSettings FreeRunning() {
    sdk::SdkSettings s; // defaults: callbacks on the worker thread after a short delay
    s.lockstep = false;
    s.seed = 11;
    return s;
}

struct ThreadedWorld : World {
    ThreadedWorld() : World(FreeRunning()) {}
    // Frames, letting the worker finish each frame's callbacks before looking.
    testsupport::FrameDriver idleFrames{engine, [this] { runtime.WaitForWorkerIdle(); }};
    bool Until(const std::string& line, double seconds = 10) {
        return idleFrames.RunUntil(seconds, [&] { return log.Contains(line); });
    }
    void Run(double seconds) { idleFrames.RunFor(seconds); }
};

TEST(Threads, AWholeSessionOfCallbacksFromTheWorkerThread) {
    ThreadedWorld w;
    w.Build(Remote()); // fetch completes on the worker
    ASSERT_TRUE(w.Until("Initialization complete."));
    ASSERT_TRUE(w.Until("Banner ad loaded."));
    ASSERT_TRUE(w.Until("Interstitial ad loaded."));
    ASSERT_TRUE(w.Until("Rewarded ad loaded."));
    ASSERT_TRUE(w.Until("App Open ad loaded. Please background the app and return."));
    ASSERT_TRUE(w.Until("Vela Ads initialization complete."));
    w.Run(0.5);
    EXPECT_EQ(w.records.Count("AdMob", "hideBanner"), 2)
        << "both banners' scheduled hides ran on the main thread";

    w.ads().showBanner();
    w.ads().showBothInterstitial();
    ASSERT_TRUE(w.Until("Interstitial ad closed."));
    w.ads().showRewardedVideo();
    ASSERT_TRUE(w.Until("you got a reward"));
    ASSERT_TRUE(w.Until("Rewarded ad closed."));

    sdk::AppStateEventNotifier::NotifyAppStateChanged(sdk::AppState::Background);
    sdk::AppStateEventNotifier::NotifyAppStateChanged(sdk::AppState::Foreground);
    ASSERT_TRUE(w.Until("App open ad opened."));
    ASSERT_TRUE(w.Until("App open ad closed."));

    // AdMob's interstitial gone: the fallback takes over.
    w.Run(1);
    w.ads().DestroyInterstitialAd();
    w.ads().showBothInterstitial();
    ASSERT_TRUE(w.Until("Showing Ad: Android_Interstitial"));
    ASSERT_TRUE(w.Until("Load another ad"));
    w.Run(6);
    EXPECT_FALSE(w.runtime.overlay());
    EXPECT_FALSE(w.records.offMainThread) << "trace records are written on the main thread only";
}

TEST(Threads, VelaRetriesScheduledFromTheWorkerThread) {
    ThreadedWorld w;
    w.Configure([](sdk::SdkSettings& s) { s.vela.fillRate = 0; });
    w.Build();
    w.Run(0.5 + 1 + 2 + 0.6);
    EXPECT_EQ(w.runtime.vela().LoadRequests("Android_Interstitial"), 3);
    EXPECT_EQ(w.runtime.vela().LoadRequests("Android_Rewarded"), 3);
}

TEST(Threads, ShuttingDownWithCallbacksInFlight) {
    for (int round = 0; round < 5; ++round) {
        ThreadedWorld w;
        w.Configure([](sdk::SdkSettings& s) {
            s.admob.loadLatencyMin = s.admob.loadLatencyMax = 0;
            s.vela.loadLatencyMin = s.vela.loadLatencyMax = 0;
            s.admob.initLatency = s.vela.initLatency = 0;
        });
        w.Build();
        w.Step(3);
        for (int i = 0; i < 50; ++i) {
            w.ads().RequestAndLoadInterstitialAd();
            w.ads().RequestAndLoadRewardedAd();
            w.ads().LoadVelaInterstitial();
        }
        w.Step(1 + round); // the worker is busy with these as the engine goes
    }
    SUCCEED();
}

} // namespace
