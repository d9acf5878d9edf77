/*
 * Runs the simulated AdMob network through its public ad classes: start-up, failed and successful
 * loads, full-screen ads, banners and app state changes. Tests load an ad, step the fixture's
 * clock until the callback arrives, then show it and step again before reading its events. The
 * overlay and banner list tell what would be on screen, and the call log counts what the network
 * was asked to do. Settings such as the fill rate have to be configured before the load they
 * should affect.
 */
#include "sdk/SdkTestSupport.h"

#include "sdk/AdMobNetwork.h"
#include "sdk/AppOpenAd.h"
#include "sdk/AppStateEventNotifier.h"
#include "sdk/BannerView.h"
#include "sdk/InterstitialAd.h"
#include "sdk/MobileAds.h"
#include "sdk/RewardedAd.h"

namespace {

using namespace sdktest;

class AdMobStandIn : public SdkFixture {
protected:
    // The callback writes to a local variable by reference, so the clock is stepped until the load
    // has finished before returning. The result is null if no ad arrived in that time, which is
    // why callers assert on it first.
    std::shared_ptr<sdk::InterstitialAd> LoadInterstitial() {
        std::shared_ptr<sdk::InterstitialAd> got;
        sdk::InterstitialAd::Load("inter", {}, [&](auto ad, auto error) {
            EXPECT_FALSE(error);
            got = ad;
        });
        StepSeconds(0.3);
        return got;
    }
};

TEST_F(AdMobStandIn, InitialisationCompletesAfterItsLatency) {
    int done = 0;
    sdk::MobileAds::Initialize([&](const sdk::InitializationStatus& s) {
        ++done;
        EXPECT_FALSE(s.adapters.empty());
    });
    // Brackets the latency: nothing after 0.05 seconds, done by 0.15. The callback must run
    // exactly once.
    StepSeconds(0.05);
    EXPECT_EQ(done, 0);
    StepSeconds(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(runtime.admob().initialized());
}

TEST_F(AdMobStandIn, FailedLoadsCarryTheNetworksErrorMessages) {
    Configure([](sdk::SdkSettings& s) {
        // No load can be filled at a rate of 0, and listing a single error makes the outcome
        // predictable.
        s.admob.fillRate = 0;
        s.admob.loadErrors = {"NetworkError"};
    });
    std::optional<sdk::AdError> error;
    // Starts as true so that the later check for false also proves that the callback ran.
    bool gotAd = true;
    sdk::RewardedAd::Load("rew", {}, [&](auto ad, auto e) {
        gotAd = ad != nullptr;
        error = e;
    });
    StepSeconds(0.3);
    ASSERT_TRUE(error);
    EXPECT_FALSE(gotAd);
    EXPECT_EQ(error->GetMessage(), "Network error.");
    EXPECT_EQ(error->GetCode(), 2);
    EXPECT_EQ(ads.Count("AdMob", "loadRewarded", "rew"), 1);
    EXPECT_EQ(ads.Count("AdMob", "loadFailed", "rew"), 1);

    // The same `error` variable is reused, so the new message shows that this second callback
    // arrived and replaced the first result.
    sdk::InterstitialAd::Load("", {}, [&](auto, auto e) { error = e; });
    StepSeconds(0.3);
    EXPECT_EQ(error->GetMessage(), "Invalid request.");
}

TEST_F(AdMobStandIn, InterstitialShowsOnceAsAnOverlayWithItsEvents) {
    auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    // Handlers are attached before Show, so that none of the events can be missed; all of them
    // append to one list, which makes their order testable.
    ad->OnAdFullScreenContentOpened.Add([&] { events.push_back("opened"); });
    ad->OnAdImpressionRecorded.Add([&] { events.push_back("impression"); });
    ad->OnAdPaid.Add([&](sdk::AdValue v) {
        events.push_back("paid");
        EXPECT_EQ(v.currencyCode, "USD");
        EXPECT_GT(v.value, 0);
    });
    ad->OnAdFullScreenContentClosed.Add([&] { events.push_back("closed"); });
    ad->OnAdFullScreenContentFailed.Add(
        [&](sdk::AdError e) { events.push_back("failed: " + e.GetMessage()); });

    EXPECT_TRUE(ad->CanShowAd());
    ad->Show();
    // The ad counts as used from the call to Show itself, before any frame has passed, while the
    // overlay and the events are checked after a step.
    EXPECT_FALSE(ad->CanShowAd());
    Step();
    ASSERT_TRUE(runtime.overlay());
    EXPECT_EQ(runtime.overlay()->format, "interstitial");
    EXPECT_EQ(runtime.overlay()->unit, "inter");
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid"}));

    StepSeconds(5.1); // headless viewer closes it after the ad's five seconds
    EXPECT_FALSE(runtime.overlay());
    EXPECT_EQ(events.back(), "closed");

    // An ad object is good for one showing. A second Show does not throw or reopen the overlay but
    // reports through the failed event on the next step.
    ad->Show();
    Step();
    EXPECT_EQ(events.back(), "failed: The ad has already been shown.");
}

TEST_F(AdMobStandIn, RewardComesOnlyWhenWatchedToTheEnd) {
    for (bool watch : {true, false}) {
        // A completion rate of 1 has the viewer watch to the end and 0 has them leave early. The
        // ad closes in both cases, so code that grants a reward must wait for the reward callback
        // and not for the closed event.
        Configure([&](sdk::SdkSettings& s) { s.admob.completionRate = watch ? 1 : 0; });
        std::shared_ptr<sdk::RewardedAd> ad;
        sdk::RewardedAd::Load("rew", {}, [&](auto a, auto) { ad = a; });
        StepSeconds(0.3);
        ASSERT_TRUE(ad);
        std::vector<double> rewards;
        bool closed = false;
        ad->OnAdFullScreenContentClosed.Add([&] { closed = true; });
        ad->Show([&](sdk::Reward r) { rewards.push_back(r.amount); });
        StepSeconds(6);
        EXPECT_TRUE(closed);
        EXPECT_EQ(rewards, watch ? std::vector<double>{10} : std::vector<double>{}) << "watch " << watch;
    }
}

TEST_F(AdMobStandIn, SecondFullScreenAdCannotCoverTheFirst) {
    auto a = LoadInterstitial();
    std::shared_ptr<sdk::AppOpenAd> b;
    sdk::AppOpenAd::Load("open", engine::ScreenOrientation::Portrait, {}, [&](auto ad, auto) { b = ad; });
    StepSeconds(0.3);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->orientation(), engine::ScreenOrientation::Portrait);
    std::string failure;
    b->OnAdFullScreenContentFailed.Add([&](sdk::AdError e) { failure = e.GetMessage(); });
    // Both are shown before any step. The first call already claims the screen, so the second ad
    // fails and the overlay still belongs to "inter".
    a->Show();
    b->Show();
    Step();
    EXPECT_EQ(failure, "An ad is already being shown.");
    EXPECT_EQ(runtime.overlay()->unit, "inter");
}

TEST_F(AdMobStandIn, BannerAppearsWhenLoadedAndFollowsShowAndHide) {
    auto banner = std::make_shared<sdk::BannerView>("top", sdk::AdSize::Banner(), sdk::AdPosition::Top);
    int loaded = 0;
    banner->OnBannerAdLoaded.Add([&] { ++loaded; });
    banner->LoadAd({});
    EXPECT_TRUE(runtime.admob().Banners().empty()) << "not drawn before it has loaded";
    StepSeconds(0.3);
    EXPECT_EQ(loaded, 1);
    auto drawn = runtime.admob().Banners();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].unit, "top");
    EXPECT_EQ(drawn[0].size, (sdk::AdSize{320, 50}));
    EXPECT_EQ(drawn[0].position, sdk::AdPosition::Top);
    EXPECT_TRUE(drawn[0].visible);

    // Hide, Show and Destroy change the banner list at once, without a step. A hidden banner stays
    // in the list with `visible` off, while a destroyed one is gone from it.
    banner->Hide();
    EXPECT_FALSE(runtime.admob().Banners()[0].visible);
    banner->Show();
    EXPECT_TRUE(runtime.admob().Banners()[0].visible);
    banner->Destroy();
    EXPECT_TRUE(runtime.admob().Banners().empty());
    EXPECT_EQ(ads.Count("AdMob", "hideBanner", "top"), 1);
    // Exactly one: the banner's first appearance after loading is not logged as a show, only the
    // explicit call is.
    EXPECT_EQ(ads.Count("AdMob", "showBanner", "top"), 1);
}

TEST_F(AdMobStandIn, PlatformAppStateNotificationsReachSubscribers) {
    std::vector<sdk::AppState> seen;
    int id = sdk::AppStateEventNotifier::AppStateChanged().Add([&](sdk::AppState s) { seen.push_back(s); });
    sdk::AppStateEventNotifier::NotifyAppStateChanged(sdk::AppState::Background);
    sdk::AppStateEventNotifier::NotifyAppStateChanged(sdk::AppState::Foreground);
    Step();
    EXPECT_EQ(seen, (std::vector<sdk::AppState>{sdk::AppState::Background, sdk::AppState::Foreground}));
    EXPECT_EQ(ads.Count("AdMob", "appStateChanged", "Foreground"), 1);
    // The subscriber list is reached through a static call and the handler refers to the local
    // `seen`, so it has to be removed before the test ends. The third notification then leaves the
    // count at 2.
    sdk::AppStateEventNotifier::AppStateChanged().Remove(id);
    sdk::AppStateEventNotifier::NotifyAppStateChanged(sdk::AppState::Background);
    Step();
    EXPECT_EQ(seen.size(), 2u);
}

} // namespace
