/*
 * Checks which ad and analytics services start, when, and in what order, as the three static
 * switches of AdsOnOff decide. Each test builds a World, gives it a remote document first where
 * one is needed, steps the engine and reads the recorded start-up calls through Starts. Without
 * the plugin the switches are on at creation; with it they stay off until a fetch completes and
 * then follow the document. The last test turns to Instance, which outlives scene loads and must
 * remain single.
 */
#include "MonetisationWorld.h"

namespace {

using namespace montest;

// The start-up calls of the three services, in the order they reached the stand-ins.
std::vector<std::string> Starts(const World& w) {
    // A service that starts twice is listed twice, which the test with a second fetch depends on.
    std::vector<std::string> out;
    for (auto& r : w.records.records)
        if (r.op == "initialize") out.push_back(r.network);
    return out;
}

TEST(AdsOnOff, WithoutThePluginEverythingIsOnAtCreationAndStartsInOrderOnTheFirstFrame) {
    World w;
    w.Build(Direct());
    EXPECT_TRUE(rumbo::AdsOnOff::admobAdsBool);
    EXPECT_TRUE(rumbo::AdsOnOff::velaAdsBool);
    EXPECT_TRUE(rumbo::AdsOnOff::statlyAdsBool);
    EXPECT_TRUE(Starts(w).empty()) << "nothing starts before the first frame";
    w.Step();
    EXPECT_EQ(Starts(w), (std::vector<std::string>{"AdMob", "VelaAds", "Statly"}));
    EXPECT_EQ(w.runtime.remoteConfig().fetchesStarted(), 0);
}

TEST(AdsOnOff, RemoteSwitchesStartOnlyWhatIsOnAndAMissingKeyIsOff) {
    World w;
    // velaAds is left out and statlyAds is false, so one document covers both ways of being off.
    w.RemoteDocument(R"({"admobAds": true, "statlyAds": false})");
    w.Build(Remote());
    EXPECT_EQ(w.runtime.remoteConfig().fetchesStarted(), 1);
    // The fetch begins during Build, but three frames are too few for it to complete; the further
    // 0.3 s below are enough.
    w.Step(3);
    EXPECT_FALSE(rumbo::AdsOnOff::admobAdsBool) << "false until the fetch completes";
    EXPECT_TRUE(Starts(w).empty());
    w.StepSeconds(0.3);
    EXPECT_TRUE(rumbo::AdsOnOff::admobAdsBool);
    EXPECT_FALSE(rumbo::AdsOnOff::velaAdsBool);
    EXPECT_FALSE(rumbo::AdsOnOff::statlyAdsBool);
    EXPECT_EQ(Starts(w), std::vector<std::string>{"AdMob"});
}

TEST(AdsOnOff, BuiltInRemoteDocumentStartsAllThreeInOrder) {
    World w;
    w.Build(Remote());
    w.StepSeconds(0.3);
    EXPECT_EQ(Starts(w), (std::vector<std::string>{"AdMob", "VelaAds", "Statly"}));
}

TEST(AdsOnOff, SceneKeysAreTheOnesRead) {
    World w;
    w.RemoteDocument(R"({"admobAds": true, "velaAds": true, "statlyAds": true, "analyticsOn": false})");
    // The scene is put together by hand so that the key names can be set on the component. The
    // document turns all the usual keys on, so AdMob and Vela Ads staying off shows that the
    // configured names are the ones looked up.
    w.engine.SetBuildList({{"First", [](engine::Scene& s) {
                                auto* o = s.CreateObject("Instance");
                                auto* locator = o->AddComponent<rumbo::Instance>();
                                auto* board = o->AddComponent<rumbo::AdsOnOff>();
                                locator->mx_Manager = o->AddComponent<rumbo::MX_Manager>();
                                locator->my_AdManager = o->AddComponent<rumbo::myAdManager>();
                                board->UseThisPlugin = true;
                                board->admobString = "adsOff"; // absent: off
                                board->velaString = "adsOff";
                                board->statlyString = "statlyAds";
                            }}});
    w.engine.LoadScene(0);
    w.StepSeconds(0.4);
    EXPECT_EQ(Starts(w), std::vector<std::string>{"Statly"});
}

TEST(AdsOnOff, NoRemoteConfigurationKeepsEverythingOff) {
    World w;
    w.RemoteDocument("{ not json");
    w.Build(Remote());
    // Well past the 0.3 s in which a good document takes effect elsewhere, so the switches are off
    // for good and not merely late.
    w.StepSeconds(2);
    EXPECT_FALSE(rumbo::AdsOnOff::admobAdsBool);
    EXPECT_FALSE(rumbo::AdsOnOff::velaAdsBool);
    EXPECT_FALSE(rumbo::AdsOnOff::statlyAdsBool);
    EXPECT_TRUE(Starts(w).empty());
    // Ads and analytics calls do nothing.
    w.ads().showBanner();
    w.ads().showBothInterstitial();
    w.ads().showRewardedVideo();
    w.analytics().TriggerMissionStart(1);
    w.Step();
    EXPECT_TRUE(w.runtime.statly().sent().empty());
    EXPECT_EQ(w.records.Count("VelaAds", "show"), 0);
    EXPECT_EQ(w.records.Count("AdMob", "show"), 0);
}

TEST(AdsOnOff, DestroyedBeforeTheFetchCompletesLeavesTheSwitchesOff) {
    World w;
    w.Build(Remote());
    // The component goes while its fetch is still under way. The fetch completes all the same, so
    // the handler has to be gone by then.
    w.engine.Destroy(w.engine.FindFirstObjectOfType<rumbo::AdsOnOff>());
    w.StepSeconds(1);
    EXPECT_EQ(w.runtime.remoteConfig().fetchesCompleted(), 1);
    EXPECT_FALSE(rumbo::AdsOnOff::admobAdsBool);
    EXPECT_TRUE(Starts(w).empty());
    // No listener may remain, or a completed fetch would call into a destroyed component.
    EXPECT_EQ(w.runtime.remoteConfig().FetchCompleted.size(), 0u);
}

TEST(AdsOnOff, EveryCompletedFetchStartsTheServicesAgain) {
    World w;
    w.Build(Remote());
    w.StepSeconds(0.3);
    // This fetch is started by the test and not by the component. The component's handler stays
    // subscribed after the first completion, so it runs again and starts all three services once
    // more.
    sdk::RemoteConfigService::Instance().FetchConfigs(rumbo::AdsOnOff::userAttributes{},
                                                      rumbo::AdsOnOff::appAttributes{});
    w.StepSeconds(0.3);
    EXPECT_EQ(Starts(w),
              (std::vector<std::string>{"AdMob", "VelaAds", "Statly", "AdMob", "VelaAds", "Statly"}));
}

TEST(Instance, LoadingTheFirstSceneAgainLeavesOnlyTheFirstLocator) {
    World w;
    w.Build();
    rumbo::Instance* first = rumbo::Instance::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sceneObject()->scene(), w.engine.survivorsScene());
    w.engine.LoadScene(1);
    w.Step();
    EXPECT_EQ(rumbo::Instance::GetInstance(), first) << "survives a scene load";
    // Loading the first scene again creates a second locator with its own manager. The three
    // frames let the duplicate go, and would also show its services starting if it stayed.
    w.engine.LoadScene(0);
    w.Step(3);
    EXPECT_EQ(rumbo::Instance::GetInstance(), first);
    EXPECT_EQ(w.engine.FindObjectsOfType<rumbo::Instance>().size(), 1u);
    EXPECT_EQ(w.engine.FindObjectsOfType<rumbo::myAdManager>().size(), 1u)
        << "the duplicate took its manager along";
    int adMobStarts = 0;
    for (auto& r : w.records.records)
        adMobStarts += r.network == "AdMob" && r.op == "initialize";
    EXPECT_EQ(adMobStarts, 1) << "the duplicate never started anything";
}

} // namespace
