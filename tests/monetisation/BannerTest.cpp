/*
 * Checks how the top and big banners load, show, hide and log. A loaded banner is on screen at
 * once and counts as showing until a scheduled hide takes it down, about 0.01 s later; after that,
 * show and hide work on request. The tests step up to the log line that marks the load, call the
 * manager, and compare the banner state held by the network with the calls recorded on the way
 * there.
 */
#include "MonetisationWorld.h"

#include "sdk/AdMobNetwork.h"

namespace {

using namespace montest;

const std::string kTestBanner = "ca-app-pub-3940256099942544/6300978111";
const std::string kTop = "top-banner";

// The network's test id is the same for both banners; own ids tell them apart in the trace.
SceneValues OwnBannerIds() {
    return WithManager([](rumbo::myAdManager& m) {
        // Test mode loads both banners with the published test id, so it has to be off for these
        // ids to reach the network.
        m.admobTestBool = false;
        m.bannerID = kTop;
        m.bigBannerID = "big-banner";
    });
}

struct BannerWorld : World {
    // Steps until the top banner's load has just been handled: the 0.01 s window is open.
    void UntilBannerLoaded() {
        Build(OwnBannerIds());
        // A failed ASSERT returns only from this helper, so the calling test carries on. It also
        // requires the helper to return void.
        ASSERT_TRUE(StepUntilLogged("Banner ad loaded."));
    }
    bool TopVisible() {
        // The banner is found by its position, so a big banner placed at the top could be taken
        // for it. With no banner there, the answer is false.
        for (auto& b : runtime.admob().Banners())
            if (b.position == sdk::AdPosition::Top) return b.visible;
        return false;
    }
};

TEST(Banners, ShowWithinTheWindowDoesNothingAndTheScheduledHideTakesItDown) {
    BannerWorld w;
    w.UntilBannerLoaded();
    EXPECT_TRUE(w.TopVisible()) << "a loaded banner is on screen";
    w.ads().showBanner();
    EXPECT_EQ(w.records.Count("AdMob", "showBanner"), 0) << "it already counts as showing";
    // One step is enough to pass the window, and the scheduled hide runs in it.
    w.Step();
    EXPECT_FALSE(w.TopVisible());
    EXPECT_EQ(w.records.Count("AdMob", "hideBanner", kTop), 1);

    // After the window the operations work, once each.
    w.ads().showBanner();
    w.ads().showBanner();
    EXPECT_TRUE(w.TopVisible());
    EXPECT_EQ(w.records.Count("AdMob", "showBanner", kTop), 1);
    w.ads().hideBanner();
    w.ads().hideBanner();
    EXPECT_FALSE(w.TopVisible());
    // One is the scheduled hide, the other the first of the two calls above; the repeated call
    // does not reach the network.
    EXPECT_EQ(w.records.Count("AdMob", "hideBanner", kTop), 2);
}

TEST(Banners, BigBannerUsesItsSizeAndPositionAndItsOwnWindow) {
    BannerWorld w;
    w.Build(WithManager([](rumbo::myAdManager& m) { m.bigBannerPosition = sdk::AdPosition::Center; }));
    ASSERT_TRUE(w.StepUntilLogged("Big Banner ad loaded."));
    w.Step();
    // Holds the state from before the show and hide calls, so the later checks ask Banners()
    // again.
    auto banners = w.runtime.admob().Banners();
    ASSERT_EQ(banners.size(), 2u);
    auto& big = banners[1];
    EXPECT_EQ(big.size, (sdk::AdSize{300, 250}));
    EXPECT_EQ(big.position, sdk::AdPosition::Center);
    EXPECT_FALSE(big.visible);
    w.ads().showBigBanner();
    EXPECT_TRUE(w.runtime.admob().Banners()[1].visible);
    EXPECT_FALSE(w.runtime.admob().Banners()[0].visible) << "the top banner is its own";
    w.ads().hideBigBanner();
    EXPECT_FALSE(w.runtime.admob().Banners()[1].visible);
}

TEST(Banners, WithoutBannersNothingIsRequestedAndTheOperationsDoNothing) {
    BannerWorld w;
    w.Build(WithManager([](rumbo::myAdManager& m) { m.useBanners = false; }));
    // No banner will load here, so the interstitial's line is what shows that the manager has got
    // as far as loading ads.
    ASSERT_TRUE(w.StepUntilLogged("Interstitial ad loaded."));
    w.ads().showBanner();
    w.ads().hideBanner();
    w.ads().showBigBanner();
    w.ads().hideBigBanner();
    EXPECT_EQ(w.records.Count("AdMob", "loadBanner"), 0);
    EXPECT_EQ(w.records.Count("AdMob", "showBanner") + w.records.Count("AdMob", "hideBanner"), 0);
    EXPECT_TRUE(w.runtime.admob().Banners().empty());
}

TEST(Banners, FailedLoadIsLoggedAndLeavesShowAndHideDoingNothing) {
    BannerWorld w;
    w.Configure([](sdk::SdkSettings& s) {
        // Nothing fills, and with a single error to draw from the logged text is fixed.
        s.admob.fillRate = 0;
        s.admob.loadErrors = {"NoFill"};
    });
    w.Build();
    ASSERT_TRUE(w.StepUntilLogged("Banner ad failed to load with error: No fill."));
    EXPECT_TRUE(w.StepUntilLogged("Big Banner ad failed to load with error: No fill."));
    w.ads().showBanner();
    w.ads().showBigBanner();
    EXPECT_EQ(w.records.Count("AdMob", "showBanner"), 0);
}

TEST(Banners, SwitchedOffAdMobNeitherShowsNorHides) {
    BannerWorld w;
    w.UntilBannerLoaded();
    // Lets the scheduled hide run first, so that the visibility checked below comes from the calls
    // alone.
    w.Step();
    rumbo::AdsOnOff::admobAdsBool = false;
    w.ads().showBanner();
    EXPECT_FALSE(w.TopVisible());
    rumbo::AdsOnOff::admobAdsBool = true;
    w.ads().showBanner();
    rumbo::AdsOnOff::admobAdsBool = false;
    w.ads().hideBanner();
    // The switch blocks hiding as well as showing, so a banner that is already up stays up.
    EXPECT_TRUE(w.TopVisible());
}

TEST(Banners, TestModeLoadsBothBannersWithThePublishedTestId) {
    World w;
    w.Build();
    ASSERT_TRUE(w.StepUntilLogged("Big Banner ad loaded."));
    EXPECT_EQ(w.records.Count("AdMob", "loadBanner", kTestBanner), 2);
}

TEST(Banners, PaidEventsAreLoggedInTheNetworksFormat) {
    BannerWorld w;
    w.UntilBannerLoaded();
    w.Step();
    auto lines = w.log.Lines();
    bool found = false;
    // rfind at position 0 tests for a prefix, and the amount after it is not compared. The format
    // has no closing parenthesis, which the check of the last character pins down.
    for (auto& l : lines)
        if (l.rfind("Banner ad received a paid event. (currency: USD, value: ", 0) == 0 && l.back() != ')')
            found = true;
    EXPECT_TRUE(found);
}

} // namespace
