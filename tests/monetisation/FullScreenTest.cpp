/*
 * Checks interstitial, rewarded and app-open ads from load to close across two ad networks. For
 * the first two kinds AdMob is tried first, and Vela Ads takes over when AdMob is off or has no
 * ad, as far as the switches allow. App-open ads are brought up by app state notifications instead
 * of a show call. Tests set the fill, failure, click and completion rates before Build, wait for
 * the loads, trigger a show, step on, and then read the recorded network calls and the log.
 */
#include "MonetisationWorld.h"

#include "sdk/AppStateEventNotifier.h"
#include "sdk/VelaAdsNetwork.h"

namespace {

using namespace montest;

const std::string kInterstitial = "ca-app-pub-3940256099942544/1033173712";
const std::string kRewarded = "ca-app-pub-3940256099942544/5224354917";

// Doc(true, false) gives {"admobAds": true, "velaAds": false, "statlyAds": true}; analytics stays
// on in each case.
std::string Doc(bool admob, bool vela) {
    return std::string(R"({"admobAds": )") + (admob ? "true" : "false") + R"(, "velaAds": )" +
           (vela ? "true" : "false") + R"(, "statlyAds": true})";
}

struct FallbackCase {
    bool admobOn;
    bool velaOn;
    // Becomes a fill rate of 1 or 0. It has no bearing on the result when admobOn is false.
    bool admobFills;
    const char* expected; // "AdMob", "VelaAds" or "" for nothing
};

// The third case, {true, true, false}, has both networks on but no AdMob ad, so Vela Ads shows.
// The fourth differs only in having Vela Ads off, so nothing does.
const FallbackCase kCases[] = {
    {true, true, true, "AdMob"}, {true, false, true, "AdMob"},   {true, true, false, "VelaAds"},
    {true, false, false, ""},    {false, true, true, "VelaAds"}, {false, false, true, ""},
};

// Starts the services the case switches on, and waits until every load has come back.
void Start(World& w, const FallbackCase& c) {
    // Settings and document are put in place before Build, because Build already starts the fetch
    // that leads to the services and their loads.
    w.Configure([&](sdk::SdkSettings& s) { s.admob.fillRate = c.admobFills ? 1 : 0; });
    w.RemoteDocument(Doc(c.admobOn, c.velaOn));
    w.Build(Remote());
    // Covers the fetch, which needs about 0.3 s, and the loads that can only begin after it.
    w.StepSeconds(1.5);
}

std::string Shown(World& w, const std::string& admobUnit, const std::string& velaUnit) {
    // The names are joined, so a request shown by both networks would give "AdMobVelaAds" and
    // match no case.
    std::string who;
    if (w.records.Count("AdMob", "show", admobUnit)) who += "AdMob";
    if (w.records.Count("VelaAds", "show", velaUnit)) who += "VelaAds";
    return who;
}

TEST(FullScreen, InterstitialFallsBackToVelaAdsByTheSwitches) {
    for (auto& c : kCases) {
        // A fresh world for each case, so that records and log lines from one do not count in the
        // next.
        World w;
        Start(w, c);
        w.ads().showBothInterstitial();
        w.Step();
        SCOPED_TRACE(testing::Message()
                     << "admob " << c.admobOn << " vela " << c.velaOn << " fills " << c.admobFills);
        EXPECT_EQ(Shown(w, kInterstitial, "Android_Interstitial"), c.expected);
        if (std::string(c.expected) == "VelaAds") {
            EXPECT_TRUE(w.log.Contains("Showing Ad: Android_Interstitial"));
        }
    }
}

TEST(FullScreen, RewardedFallsBackToVelaAdsByTheSwitches) {
    for (auto& c : kCases) {
        World w;
        Start(w, c);
        w.ads().showRewardedVideo();
        w.Step();
        SCOPED_TRACE(testing::Message()
                     << "admob " << c.admobOn << " vela " << c.velaOn << " fills " << c.admobFills);
        EXPECT_EQ(Shown(w, kRewarded, "Android_Rewarded"), c.expected);
        // The line goes with handing over to Vela Ads, not with a missing AdMob ad as such: with
        // AdMob on but unfilled and Vela Ads off, it is not logged.
        EXPECT_EQ(w.log.Contains("Rewarded ad is not ready yet."), std::string(c.expected) == "VelaAds");
    }
}

TEST(FullScreen, AfterAFailedInterstitialLoadEveryShowGoesToVelaAds) {
    World w;
    // Start does not read the last field, so it is left empty outside the table tests.
    Start(w, {true, true, false, ""});
    EXPECT_TRUE(w.log.Contains("Interstitial ad failed to load with error: "));
    for (int i = 0; i < 3; ++i) {
        w.ads().showBothInterstitial();
        // Gives each Vela Ads show time to end before the next request.
        w.StepSeconds(6);
    }
    EXPECT_EQ(w.records.Count("VelaAds", "show", "Android_Interstitial"), 3);
    EXPECT_EQ(w.records.Count("AdMob", "show"), 0);
    EXPECT_EQ(w.records.Count("AdMob", "loadInterstitial"), 1)
        << "a failed load is not retried by the manager";
}

TEST(FullScreen, ClosedInterstitialLoadsTheNextOne) {
    World w;
    Start(w, {true, true, true, ""});
    w.ads().showBothInterstitial();
    // The opening, impression and paid lines arrive together, so the other two can be checked as
    // soon as the first is seen.
    ASSERT_TRUE(w.StepUntilLogged("Interstitial ad opening."));
    EXPECT_TRUE(w.log.Contains("Interstitial ad recorded an impression."));
    EXPECT_TRUE(w.log.Contains("Interstitial ad received a paid event. (currency: USD, value: "));
    ASSERT_TRUE(w.StepUntilLogged("Interstitial ad closed.", 6));
    w.Step(2);
    EXPECT_EQ(w.records.Count("AdMob", "loadInterstitial"), 2);
    EXPECT_EQ(w.records.Count("AdMob", "destroy", kInterstitial), 1) << "the request destroys the shown ad";
    // Lets the second load come back. Without this wait the next show would have no AdMob ad and
    // the count of 2 below would not be reached.
    w.StepSeconds(0.5);
    w.ads().showBothInterstitial();
    w.Step();
    EXPECT_EQ(w.records.Count("AdMob", "show", kInterstitial), 2);
}

TEST(FullScreen, FailedShowLoadsTheNextOne) {
    World w;
    w.Configure([](sdk::SdkSettings& s) { s.admob.showFailRate = 1; });
    // Vela Ads is off, so the failed AdMob show is the only thing that happens before the next
    // load.
    Start(w, {true, false, true, ""});
    w.ads().showBothInterstitial();
    ASSERT_TRUE(w.StepUntilLogged(
        "Interstitial ad failed to show with error: The ad failed to show: internal error."));
    w.Step(2);
    EXPECT_EQ(w.records.Count("AdMob", "loadInterstitial"), 2);
}

// True when `wanted` appears in `lines` in this order, others between; a wanted line ending in
// "value: " (a paid event, whose amount is drawn) matches as a prefix.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted,
             std::string& missing) {
    // The position is kept from one wanted line to the next, which is what enforces the order. An
    // empty wanted list gives true and leaves missing untouched.
    size_t at = 0;
    for (auto& w : wanted) {
        bool prefix = w.ends_with("value: ");
        // The bound is tested first, so lines is not read past its end.
        while (at < lines.size() && !(prefix ? lines[at].starts_with(w) : lines[at] == w))
            ++at;
        if (at == lines.size()) {
            missing = w;
            return false;
        }
        // Uses up the matched line. A list that begins and ends with "Interstitial ad loaded."
        // therefore needs two such lines in the log, one for each load.
        ++at;
    }
    return true;
}

// Each kind's lines, word for word, through a clicked show and the next load; then a failed show
// and a failed load.
TEST(FullScreen, EachKindLogsItsLifeInItsOwnWords) {
    struct Kind {
        const char* name;
        // A plain function pointer, so the lambdas in the table can't capture anything and get the
        // world as an argument.
        void (*show)(World&);
        // Starts and ends with the line for a loaded ad. The failed-show check below takes front()
        // as that line for both the first load and the one that follows.
        std::vector<std::string> life;
        std::string showFailed;
        std::string loadFailed;
    };
    const Kind kinds[] = {
        {"interstitial",
         [](World& w) { w.ads().showBothInterstitial(); },
         {"Interstitial ad loaded.", "Interstitial ad opening.", "Interstitial ad recorded an impression.",
          "Interstitial ad received a paid event. (currency: USD, value: ",
          "Interstitial ad recorded a click.", "Interstitial ad closed.", "Interstitial ad loaded."},
         "Interstitial ad failed to show with error: The ad failed to show: internal error.",
         "Interstitial ad failed to load with error: No fill."},
        {"rewarded",
         [](World& w) { w.ads().showRewardedVideo(); },
         {"Rewarded ad loaded.", "Rewarded ad opening.", "Rewarded ad recorded an impression.",
          "Rewarded ad received a paid event. (currency: USD, value: ", "Rewarded ad recorded a click.",
          "Rewarded ad granted a reward: 10", "you got a reward", "Rewarded ad closed.",
          "Rewarded ad loaded."},
         "Rewarded ad failed to show with error: The ad failed to show: internal error.",
         "Rewarded ad failed to load with error: No fill."},
        {"app open",
         [](World&) {
             // The pair of notifications stands for leaving the app and coming back; the return is
             // what brings the ad up.
             sdk::AppStateEventNotifier::NotifyAppStateChanged(sdk::AppState::Background);
             sdk::AppStateEventNotifier::NotifyAppStateChanged(sdk::AppState::Foreground);
         },
         {"App Open ad loaded. Please background the app and return.", "App open ad opened.",
          "App open ad recorded an impression.",
          "App open ad received a paid event. (currency: USD, value: ", "App open ad recorded a click.",
          "App open ad closed.", "App Open ad loaded. Please background the app and return."},
         "App open ad failed to show with error: The ad failed to show: internal error.",
         "App open ad failed to load with error: No fill."},
    };
    for (auto& k : kinds) {
        SCOPED_TRACE(k.name);
        std::string missing;
        {
            World w;
            // Makes a click certain, so that its line can be demanded in the sequence.
            w.Configure([](sdk::SdkSettings& s) { s.admob.clickRate = 1; });
            w.Build();
            w.StepSeconds(1.5);
            k.show(w);
            // Long enough for the ad to open, close and be followed by the next load.
            w.StepSeconds(7);
            EXPECT_TRUE(InOrder(w.log.Lines(), k.life, missing)) << "missing or out of order: " << missing;
        }
        {
            World w;
            w.Configure([](sdk::SdkSettings& s) { s.admob.showFailRate = 1; });
            w.Build();
            w.StepSeconds(1.5);
            k.show(w);
            w.StepSeconds(1.5);
            EXPECT_TRUE(InOrder(w.log.Lines(), {k.life.front(), k.showFailed, k.life.front()}, missing))
                << "a failed show loads the next ad; missing: " << missing;
        }
        {
            World w;
            w.Configure([](sdk::SdkSettings& s) {
                s.admob.fillRate = 0;
                s.admob.loadErrors = {"NoFill"};
            });
            w.Build();
            w.StepSeconds(1.5);
            // Exactly one line in 1.5 s, so a failed load is not tried again.
            EXPECT_EQ(w.log.Count(k.loadFailed), 1);
        }
    }
}

TEST(FullScreen, RewardsComeFromWatchedRewardedAdsOnly) {
    struct Case {
        bool admob;
        double completion;
        bool interstitial;
        // AdMob logs the granted amount and then the common line, while Vela Ads logs the common
        // line alone.
        std::vector<std::string> expected;
    } cases[] = {
        {true, 1, false, {"Rewarded ad granted a reward: 10", "you got a reward"}},
        {true, 0, false, {}},
        {false, 1, false, {"you got a reward"}}, // Vela Ads, completed
        {false, 0, false, {}},                   // Vela Ads, skipped
        {false, 1, true, {}},                    // a completed Vela Ads interstitial
    };
    for (auto& c : cases) {
        World w;
        w.Configure(
            [&](sdk::SdkSettings& s) { s.admob.completionRate = s.vela.completionRate = c.completion; });
        // Exactly one network is on in each case, so the reward lines can only come from that one.
        w.RemoteDocument(Doc(c.admob, !c.admob));
        w.Build(Remote());
        w.StepSeconds(1.5);
        if (c.interstitial)
            w.ads().showBothInterstitial();
        else
            w.ads().showRewardedVideo();
        w.StepSeconds(6);
        SCOPED_TRACE(testing::Message() << "admob " << c.admob << " completion " << c.completion);
        // With no ad on screen any more the show is over, so a reward that has not been logged by
        // now is not just late.
        EXPECT_FALSE(w.runtime.overlay());
        std::vector<std::string> got;
        for (auto& l : w.log.Lines())
            if (l.find("reward") != std::string::npos && l != "Rewarded ad is not ready yet.")
                got.push_back(l);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(FullScreen, VelaShowStartAsksForTheNextAdOfItsKindOnly) {
    World w;
    Start(w, {false, true, true, ""});
    // Includes the load made at start-up, so the checks below compare against this number and not
    // against zero.
    int before = w.runtime.vela().LoadRequests("Android_Interstitial");
    w.log.Clear();
    // The callback is called directly with a unit the manager does not use, which must request
    // nothing and log nothing.
    w.ads().OnVelaAdsShowStart("someone else's unit");
    w.Step();
    EXPECT_EQ(w.runtime.vela().LoadRequests("Android_Interstitial"), before);
    EXPECT_FALSE(w.log.Contains("Load another ad"));
    w.ads().showBothInterstitial();
    w.Step(2);
    // Two steps are far too short for the ad to finish, so the new request comes from the start of
    // the show and not from its end.
    EXPECT_EQ(w.runtime.vela().LoadRequests("Android_Interstitial"), before + 1);
    EXPECT_EQ(w.log.Count("Load another ad"), 1);
    EXPECT_EQ(w.runtime.vela().LoadRequests("Android_Rewarded"), 1);
}

TEST(FullScreen, VelaShowFailureIsLoggedAndNothingReloads) {
    World w;
    w.Configure([](sdk::SdkSettings& s) { s.vela.showFailRate = 1; });
    Start(w, {false, true, true, ""});
    int loads = w.runtime.vela().LoadRequests("Android_Interstitial");
    w.ads().showBothInterstitial();
    w.StepSeconds(2);
    EXPECT_TRUE(w.log.Contains(
        "Error showing Ad Unit Android_Interstitial: VIDEO_PLAYER_ERROR - Video player error"));
    // A failed Vela Ads show asks for nothing, unlike a failed AdMob show, which loads the next
    // ad.
    EXPECT_EQ(w.runtime.vela().LoadRequests("Android_Interstitial"), loads);
    EXPECT_FALSE(w.log.Contains("you got a reward"));
}

TEST(AppOpen, ShownOnReturnToTheForegroundUntilFourHoursAfterItsLoad) {
    struct Case {
        // The limit itself counts as expired: after 14399 s the ad is still shown, after 14400 s
        // it is not.
        double secondsAway;
        bool shown;
    } cases[] = {{60, true}, {4 * 3600 - 1, true}, {4 * 3600, false}, {5 * 3600, false}};
    for (auto& c : cases) {
        World w;
        // A fixed time, 18250 days after the clock's epoch, keeps the result independent of the
        // real date. It is set before Build so that the load is timed by the same clock.
        w.engine.device.SetNow(
            engine::DateTime{std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50))});
        w.Build();
        ASSERT_TRUE(w.StepUntilLogged("App Open ad loaded. Please background the app and return."));
        sdk::AppStateEventNotifier::NotifyAppStateChanged(sdk::AppState::Background);
        // Moves the device's time forward in one call, since stepping through hours of frames
        // would take far too long.
        w.engine.device.Advance(c.secondsAway);
        sdk::AppStateEventNotifier::NotifyAppStateChanged(sdk::AppState::Foreground);
        w.Step(3);
        SCOPED_TRACE(c.secondsAway);
        EXPECT_TRUE(w.log.Contains("App State is Background"));
        EXPECT_TRUE(w.log.Contains("App State is Foreground"));
        EXPECT_FALSE(w.ads().IsAppOpenAdAvailable()) << "shown or expired, it is not available";
        EXPECT_EQ(w.runtime.overlay().has_value(), c.shown);
        if (c.shown) {
            EXPECT_EQ(w.runtime.overlay()->format, "appOpen");
            EXPECT_TRUE(w.StepUntilLogged("App open ad closed.", 6));
            w.Step(2);
            EXPECT_EQ(w.records.Count("AdMob", "loadAppOpen"), 2) << "closing loads the next";
        } else {
            // Leaves a second in which a request for a replacement would show up in the records.
            w.StepSeconds(1);
            EXPECT_EQ(w.records.Count("AdMob", "loadAppOpen"), 1) << "an expired ad is not replaced";
        }
    }
}

TEST(AppOpen, BackgroundAloneAndSwitchedOffShowNothing) {
    World w;
    w.Build(WithManager([](rumbo::myAdManager& m) { m.useAppOpen = false; }));
    ASSERT_TRUE(w.StepUntilLogged("App Open ad loaded. Please background the app and return."));
    // useAppOpen governs showing and not loading: with it off the ad is still loaded and reported
    // as available.
    EXPECT_TRUE(w.ads().IsAppOpenAdAvailable());
    sdk::AppStateEventNotifier::NotifyAppStateChanged(sdk::AppState::Foreground);
    w.Step(3);
    EXPECT_FALSE(w.runtime.overlay()) << "useAppOpen off";
    // The field is changed on the running manager, so the missing ad below is due to the
    // background notification alone and no longer to the switch.
    w.ads().useAppOpen = true;
    sdk::AppStateEventNotifier::NotifyAppStateChanged(sdk::AppState::Background);
    w.Step(3);
    EXPECT_FALSE(w.runtime.overlay());
    w.ads().DestroyAppOpenAd();
    EXPECT_FALSE(w.ads().IsAppOpenAdAvailable());
}

} // namespace
