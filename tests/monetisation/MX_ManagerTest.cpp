#include "MonetisationWorld.h"

#include "sdk/Statly.h"
#include "sdk/StatlyService.h"

namespace {

using namespace montest;

TEST(MX_Manager, SendsTheGamesEventsWithTheirIdentifiers) {
    World w;
    w.Build();
    w.Step();
    ASSERT_TRUE(w.runtime.statly().initialized());
    auto& mx = w.analytics();
    mx.TriggerMissionStart(0);
    mx.TriggerMissionComplete(3);
    mx.TriggerMissionFailed(12);
    // Mission numbers are not range-checked: -1 goes straight into the identifier as
    // "mission-1_started". The empty design event below is passed on too, so six calls give six
    // events.
    mx.TriggerMissionStart(-1);
    mx.TriggerDesignEvent("PlayButton");
    mx.TriggerDesignEvent("");
    auto sent = w.runtime.statly().sent();
    // This has to stop the test on a mismatch, because the loop below indexes the six expected
    // rows by the number of events sent.
    ASSERT_EQ(sent.size(), 6u);
    struct Expect {
        const char* type;
        const char* status;
        const char* id;
    } expected[] = {{"progression", "start", "mission0_started"},
                    {"progression", "complete", "mission3_completed"},
                    {"progression", "fail", "mission12_failed"},
                    {"progression", "start", "mission-1_started"},
                    {"design", "", "PlayButton"},
                    {"design", "", ""}};
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].type, expected[i].type) << i;
        EXPECT_EQ(sent[i].status, expected[i].status) << i;
        EXPECT_EQ(sent[i].id, expected[i].id) << i;
    }
}

TEST(MX_Manager, SwitchedOffNoTriggerReachesTheService) {
    World w;
    // Only the analytics switch is off; both advertisement switches stay on, so the silence comes
    // from that one value.
    w.RemoteDocument(R"({"admobAds": true, "velaAds": true, "statlyAds": false})");
    w.Build(Remote());
    w.StepSeconds(0.5);
    auto& mx = w.analytics();
    mx.TriggerMissionStart(1);
    mx.TriggerMissionComplete(1);
    mx.TriggerMissionFailed(1);
    mx.TriggerDesignEvent("Shop");
    EXPECT_FALSE(w.runtime.statly().initialized());
    sdk::Statly::Initialize(); // anything the service had been handed would be delivered now
    EXPECT_TRUE(w.runtime.statly().sent().empty());
}

TEST(TestCalling, ButtonsReachTheManagersThroughTheLocator) {
    World w;
    w.Build();
    ASSERT_TRUE(w.StepUntilLogged("Interstitial ad loaded."));
    // The two banners' scheduled hides fall within this half second. They have to be over before
    // the hideBanner count below, which expects those 2 plus 1 from the button.
    w.StepSeconds(0.5);
    auto* buttons = w.engine.FindFirstObjectOfType<rumbo::TestCalling>();
    ASSERT_NE(buttons, nullptr);
    buttons->ClickButton("Shop");
    buttons->LevelStart(2);
    // These two handlers are reached by name through the scene object, not by a direct call, so
    // renaming either method means changing its string here.
    buttons->sceneObject()->SendMessage("LevelWin", 2);
    buttons->sceneObject()->SendMessage("LevelFail", 5);
    auto sent = w.runtime.statly().sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].id, "Shop");
    EXPECT_EQ(sent[1].id, "mission2_started");
    EXPECT_EQ(sent[2].id, "mission2_completed");
    EXPECT_EQ(sent[3].id, "mission5_failed");

    buttons->showBanner();
    EXPECT_EQ(w.records.Count("AdMob", "showBanner"), 1);
    buttons->hideBanner();
    EXPECT_EQ(w.records.Count("AdMob", "hideBanner"), 3); // the two banners' scheduled ones, and this
    buttons->ShowBothInterstitial();
    w.Step();
    EXPECT_EQ(w.runtime.overlay()->format, "interstitial");
}

TEST(myAdManager, PlatformPicksTheVelaAdsIds) {
    // Linux stands for the platforms that are not an iPhone and gets the Android identifiers.
    for (auto platform : {engine::RuntimePlatform::IPhonePlayer, engine::RuntimePlatform::Android,
                          engine::RuntimePlatform::LinuxPlayer}) {
        World w;
        w.engine.device.platform = platform;
        w.Build();
        w.StepSeconds(1);
        bool iPhone = platform == engine::RuntimePlatform::IPhonePlayer;
        SCOPED_TRACE(engine::ToString(platform));
        EXPECT_EQ(w.runtime.vela().gameId(), iPhone ? "ios-game" : "android-game");
        EXPECT_EQ(w.runtime.vela().LoadRequests(iPhone ? "iOS_Interstitial" : "Android_Interstitial"), 1);
        EXPECT_EQ(w.runtime.vela().LoadRequests(iPhone ? "iOS_Rewarded" : "Android_Rewarded"), 1);
        EXPECT_TRUE(w.log.Contains("Vela Ads initialization complete."));
    }
}

TEST(myAdManager, TestModeSwapsInThePublishedTestUnits) {
    {
        // The inner scope destroys this World before the second one is built, so the two engines
        // and their records never overlap.
        World w;
        w.Build(WithManager([](rumbo::myAdManager& m) {
            m.admobTestBool = false;
            m.bannerID = "ca-app-pub-1/1";
            m.interstitialID = "ca-app-pub-1/2";
        }));
        w.StepSeconds(1);
        EXPECT_EQ(w.records.Count("AdMob", "loadBanner", "ca-app-pub-1/1"), 1);
        EXPECT_EQ(w.records.Count("AdMob", "loadInterstitial", "ca-app-pub-1/2"), 1);
    }
    World t;
    // admobTestBool keeps its scene default here, so the app open identifier set by hand is
    // replaced, and the rewarded unit comes out as a test unit as well.
    t.Build(WithManager([](rumbo::myAdManager& m) { m.appOpenId = "ca-app-pub-1/3"; }));
    t.StepSeconds(1);
    EXPECT_EQ(t.records.Count("AdMob", "loadAppOpen", "ca-app-pub-3940256099942544/3419835294"), 1);
    EXPECT_EQ(t.records.Count("AdMob", "loadRewarded", "ca-app-pub-3940256099942544/5224354917"), 1);
}

} // namespace
