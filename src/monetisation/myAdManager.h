#pragma once
#include "monetisation/BannerAdSlot.h"
#include "monetisation/FullScreenAdSlot.h"

#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Routine.h"
#include "sdk/AdMobTypes.h"
#include "sdk/AppOpenAd.h"
#include "sdk/IVelaAdsInitializationListener.h"
#include "sdk/IVelaAdsLoadListener.h"
#include "sdk/IVelaAdsShowListener.h"
#include "sdk/InterstitialAd.h"
#include "sdk/Lifeline.h"
#include "sdk/RewardedAd.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace engine {
class MainThreadQueue;
}

namespace rumbo {

// The one component that shows advertisements, for two networks: AdMob (top banner, 300 x 250
// big banner, interstitial, rewarded and app-open ads) and Vela Ads, the fallback for
// interstitials and rewarded ads when AdMob has none ready or is switched off. Game code calls
// only the show and hide operations (through Instance); the manager loads every ad itself and
// loads the next one after a full-screen ad closes. Every AdMob show and hide checks
// AdsOnOff::admobAdsBool, every fallback AdsOnOff::velaAdsBool. Progress and failures go to the
// log as English lines; nothing reaches the game.
//
// Threads: game code calls on the main thread. The SDKs may call back on threads of their own.
// AdMob's initialisation-complete and app-state handlers log one line there and do the rest on the
// main thread in the next frame; the ad handlers fill the slots below (which lock or are atomic)
// and bring anything that touches the engine (scheduled calls, new requests) to the main thread;
// the Vela Ads listener calls touch only the log, the SDK and the main-thread queue.
class myAdManager : public engine::Component,
                    public sdk::IVelaAdsInitializationListener,
                    public sdk::IVelaAdsLoadListener,
                    public sdk::IVelaAdsShowListener {
    RUMBO_COMPONENT(myAdManager, engine::Component)
public:
    myAdManager();

    // ---- Scene settings (AdMob, then Vela Ads's test mode) ----
    bool admobTestBool = true; // use the network's published test unit ids
    bool velaTestBool = false; // Vela Ads test mode
    bool useBanners = true;
    std::string bannerID;
    std::string bigBannerID;
    sdk::AdPosition bigBannerPosition = sdk::AdPosition::Bottom;
    bool useAppOpen = true;
    std::string appOpenId;
    std::string interstitialID;
    std::string rewardedVideoID;
    // The private Vela Ads scene settings.
    void SetVelaGameIds(std::string androidGameId, std::string iOSGameId);
    void SetVelaAdUnitIds(std::string androidInterstitial, std::string iOSInterstitial,
                          std::string androidRewarded, std::string iOSRewarded);

    // ---- AdMob operations ----
    void AdmobInitialization();
    void showBanner();
    void hideBanner();
    void showBigBanner();
    void hideBigBanner();
    void RequestAndLoadInterstitialAd();
    void showBothInterstitial();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void showRewardedVideo();
    void DestroyRewardedAd();
    void RequestAndLoadAppOpenAd();
    bool IsAppOpenAdAvailable() const;
    void ShowAppOpenAd();
    void OnAppStateChanged(sdk::AppState state);
    void DestroyAppOpenAd();
    // Both networks' rewards end here; it changes no game state.
    void GiveReward();

    // ---- Vela Ads operations ----
    void VelaInitialization();
    void LoadVelaInterstitial();
    void ShowVelaInterstitial();
    void LoadVelaRewarded();
    void ShowVelaRewarded();

    // ---- Vela Ads listener calls (any thread) ----
    void OnInitializationComplete() override;
    void OnInitializationFailed(sdk::VelaAdsInitializationError error, const std::string& message) override;
    void OnVelaAdsAdLoaded(const std::string& adUnitId) override;
    void OnVelaAdsFailedToLoad(const std::string& adUnitId, sdk::VelaAdsLoadError error,
                               const std::string& message) override;
    void OnVelaAdsShowStart(const std::string& adUnitId) override;
    void OnVelaAdsShowClick(const std::string& adUnitId) override;
    void OnVelaAdsShowComplete(const std::string& adUnitId, sdk::VelaAdsShowCompletionState state) override;
    void OnVelaAdsShowFailure(const std::string& adUnitId, sdk::VelaAdsShowError error,
                              const std::string& message) override;

    // A failed Vela Ads load is asked again after this long, doubling with every failure in a row
    // up to the longest, and back to the first after a load succeeds (seconds of real time).
    static constexpr double kVelaRetryFirst = 1;
    static constexpr double kVelaRetryLongest = 64;

    void Awake() override;
    void OnDestroy() override;

    RUMBO_MESSAGES(RUMBO_MESSAGE(myAdManager, hideBanner), RUMBO_MESSAGE(myAdManager, hideBigBanner),
                   RUMBO_MESSAGE(myAdManager, showBanner), RUMBO_MESSAGE(myAdManager, showBigBanner),
                   RUMBO_MESSAGE(myAdManager, showBothInterstitial),
                   RUMBO_MESSAGE(myAdManager, showRewardedVideo), RUMBO_MESSAGE(myAdManager, ShowAppOpenAd),
                   RUMBO_MESSAGE(myAdManager, RequestAndLoadInterstitialAd),
                   RUMBO_MESSAGE(myAdManager, RequestAndLoadRewardedAd),
                   RUMBO_MESSAGE(myAdManager, RequestAndLoadAppOpenAd),
                   RUMBO_MESSAGE(myAdManager, DestroyInterstitialAd),
                   RUMBO_MESSAGE(myAdManager, DestroyRewardedAd),
                   RUMBO_MESSAGE(myAdManager, DestroyAppOpenAd), RUMBO_MESSAGE(myAdManager, GiveReward))

private:
    friend class AdsOnOff; // starts Vela Ads through the private velaInitialization

    void admobInitialization();
    void HandleInitCompleteAction(const sdk::InitializationStatus& status);
    sdk::AdRequest CreateAdRequest() const;
    void RequestBannerAd();
    void RequestBigBannerAd();
    void velaInitialization();

    enum VelaSlot { kVelaInterstitial = 0, kVelaRewarded = 1 };
    // Asks for `slot`'s unit again after the current backoff (from any thread).
    void ScheduleVelaRetry(VelaSlot slot);
    engine::Routine RetryVelaLoad(VelaSlot slot, double delay);
    // Runs `work` now on the main thread, or during the next frame from any other.
    void OnMainThread(std::function<void()> work);
    // A full-screen slot's next request, brought to the main thread (from the network's).
    std::function<void()> ReloadLater(void (myAdManager::*request)());

    // ---- AdMob ----
    BannerAdSlot banner{"Banner ad"};
    BannerAdSlot bigBanner{"Big Banner ad"};
    FullScreenAdSlot<sdk::AppOpenAd> appOpenAd{
        {"App open ad", "App Open ad loaded. Please background the app and return.", "App open ad opened."}};
    std::atomic<engine::DateTime> appOpenExpireTime{engine::DateTime{}};
    const std::chrono::hours APPOPEN_TIMEOUT;
    FullScreenAdSlot<sdk::InterstitialAd> interstitialAd{
        {"Interstitial ad", "Interstitial ad loaded.", "Interstitial ad opening."}};
    FullScreenAdSlot<sdk::RewardedAd> rewardedAd{
        {"Rewarded ad", "Rewarded ad loaded.", "Rewarded ad opening."}};

    // ---- Vela Ads ----
    std::string _androidGameId;
    std::string _iOSGameId;
    std::string _gameId;
    std::string _androidInterstitialAdUnitId = "Android_Interstitial";
    std::string _iOSInterstitialAdUnitId = "iOS_Interstitial";
    std::string velaInterstitialAdUnit;
    std::string _androidRewardedAdUnitId = "Android_Rewarded";
    std::string _iOSRewardedAdUnitId = "iOS_Rewarded";
    std::string velaRewardedAdUnit;

    engine::Device* device_ = nullptr;
    engine::MainThreadQueue* mainThread_ = nullptr;
    std::thread::id mainThreadId_;
    int appStateHandlerId_ = 0;
    std::atomic<int> velaFailuresInARow_[2] = {0, 0};
    sdk::Lifeline life_; // last: cut in OnDestroy, before the fields above go
};

} // namespace rumbo
