/*
 * Drives the VelaAds calls through initialisation, loading and showing, and compares the listener
 * calls that come back. A Recorder turns each call into a line of text, so that one comparison
 * covers the order, the ad unit and the error. Results arrive only as the engine is stepped, after
 * the latencies set by the fixture. Most tests therefore call Init first, start a request, step
 * past its latency and then look at the recorded lines.
 */
#include "sdk/SdkTestSupport.h"

#include "sdk/VelaAds.h"
#include "sdk/VelaAdsNetwork.h"

namespace {

using namespace sdktest;

// Writes down every listener call.
struct Recorder : sdk::IVelaAdsInitializationListener, sdk::IVelaAdsLoadListener, sdk::IVelaAdsShowListener {
    std::vector<std::string> calls;
    void OnInitializationComplete() override { calls.push_back("initComplete"); }
    void OnInitializationFailed(sdk::VelaAdsInitializationError e, const std::string& m) override {
        // The message is kept for this failure only; the load and show failures leave their text
        // out, so tests don't depend on it.
        calls.push_back(std::string("initFailed ") + sdk::ToString(e) + " " + m);
    }
    void OnVelaAdsAdLoaded(const std::string& u) override { calls.push_back("loaded " + u); }
    void OnVelaAdsFailedToLoad(const std::string& u, sdk::VelaAdsLoadError e, const std::string&) override {
        calls.push_back("loadFailed " + u + " " + sdk::ToString(e));
    }
    void OnVelaAdsShowFailure(const std::string& u, sdk::VelaAdsShowError e, const std::string&) override {
        calls.push_back("showFailure " + u + " " + sdk::ToString(e));
    }
    void OnVelaAdsShowStart(const std::string& u) override { calls.push_back("showStart " + u); }
    void OnVelaAdsShowClick(const std::string& u) override { calls.push_back("showClick " + u); }
    void OnVelaAdsShowComplete(const std::string& u, sdk::VelaAdsShowCompletionState s) override {
        calls.push_back("showComplete " + u + " " + sdk::ToString(s));
    }
};

class VelaStandIn : public SdkFixture {
protected:
    Recorder r;
    // Brings the SDK up and steps 0.2 s, past the initialisation latency of 0.1 s. The list is
    // cleared so that a test sees only the calls it causes.
    void Init() {
        sdk::VelaAds::Initialize("1234567", true, &r);
        StepSeconds(0.2);
        ASSERT_TRUE(sdk::VelaAds::isInitialized());
        r.calls.clear();
    }
};

TEST_F(VelaStandIn, InitialisesWithGameIdAndTestFlag) {
    sdk::VelaAds::Initialize("1234567", true, &r);
    // Still false right after the call, since initialisation finishes only after its latency.
    EXPECT_FALSE(sdk::VelaAds::isInitialized());
    StepSeconds(0.2);
    EXPECT_EQ(r.calls, std::vector<std::string>{"initComplete"});
    EXPECT_EQ(runtime.vela().gameId(), "1234567");
    EXPECT_TRUE(runtime.vela().testMode());
}

TEST_F(VelaStandIn, InitialisationFailures) {
    sdk::VelaAds::Initialize("", false, &r);
    // Set after the first call, which fails for its empty id alone. The second has a proper id and
    // fails because of this setting.
    Configure([](sdk::SdkSettings& s) { s.vela.initFails = true; });
    sdk::VelaAds::Initialize("1234567", false, &r);
    StepSeconds(0.2);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0], "initFailed INVALID_ARGUMENT Game id is empty");
    // Searching backwards from position 0 matches only at the start, so this tests the prefix and
    // leaves the message free.
    EXPECT_EQ(r.calls[1].rfind("initFailed INTERNAL_ERROR", 0), 0u);
    EXPECT_FALSE(sdk::VelaAds::isInitialized());
}

TEST_F(VelaStandIn, LoadAndShowBeforeInitialisationFail) {
    sdk::VelaAds::Load("unit", &r);
    sdk::VelaAds::Show("unit", &r);
    StepSeconds(0.3);
    // Show was called second, but its failure arrives first; the refused load reports later.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"showFailure unit NOT_INITIALIZED",
                                                 "loadFailed unit INITIALIZE_FAILED"}));
}

TEST_F(VelaStandIn, ShowNeedsALoadedAdAndUsesItUp) {
    Init();
    sdk::VelaAds::Show("unit", &r);
    Step();
    EXPECT_EQ(r.calls, std::vector<std::string>{"showFailure unit NOT_READY"});
    r.calls.clear();

    sdk::VelaAds::Load("unit", &r);
    StepSeconds(0.3);
    EXPECT_TRUE(runtime.vela().IsReady("unit"));
    sdk::VelaAds::Show("unit", &r);
    Step();
    // The ad is used up as soon as it is shown, while the overlay is still open.
    EXPECT_FALSE(runtime.vela().IsReady("unit"));
    ASSERT_TRUE(runtime.overlay());
    EXPECT_EQ(runtime.overlay()->network, "VelaAds");
    // Long enough for the ad to play to its end and close by itself.
    StepSeconds(5.1);
    EXPECT_EQ(r.calls,
              (std::vector<std::string>{"loaded unit", "showStart unit", "showComplete unit COMPLETED"}));
}

TEST_F(VelaStandIn, ViewerWhoLeavesEarlySkips) {
    // With a completion rate of zero no viewer stays to the end, so the result doesn't depend on a
    // random draw.
    Configure([](sdk::SdkSettings& s) { s.vela.completionRate = 0; });
    Init();
    sdk::VelaAds::Load("unit", &r);
    StepSeconds(0.3);
    sdk::VelaAds::Show("unit", &r);
    StepSeconds(5.1);
    EXPECT_EQ(r.calls.back(), "showComplete unit SKIPPED");
}

TEST_F(VelaStandIn, FailedLoadsReportTheConfiguredKinds) {
    Configure([](sdk::SdkSettings& s) {
        // Nothing fills, and with a single error kind in the list each failure has to be that one.
        s.vela.fillRate = 0;
        s.vela.loadErrors = {"TIMEOUT"};
    });
    Init();
    sdk::VelaAds::Load("unit", &r);
    sdk::VelaAds::Load("unit", &r);
    StepSeconds(0.3);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"loadFailed unit TIMEOUT", "loadFailed unit TIMEOUT"}));
    // Requests are counted when made, whether or not they fill.
    EXPECT_EQ(runtime.vela().LoadRequests("unit"), 2);
}

TEST_F(VelaStandIn, RemovedListenerHearsNothingMore) {
    Init();
    sdk::VelaAds::Load("unit", &r);
    // The load is already under way here, so its result has to be dropped when it arrives and not
    // sent to the removed listener.
    sdk::VelaAds::RemoveListener(&r);
    StepSeconds(0.3);
    EXPECT_TRUE(r.calls.empty());
}

} // namespace
