/*
 * Runs two advertisement networks side by side. AdMob initialisation leads, one frame later, to a
 * request for each kind of ad; the slots keep what arrives and ask for the next full-screen ad
 * through ReloadLater. Vela Ads reports to the manager as listener: initialisation starts both
 * loads, a show starts the next load, and a failed load goes through a growing wait. Awake must
 * run before either initialisation, because it supplies the device, the queue and the main
 * thread's id. Callbacks handed out are wrapped by life_, which OnDestroy cuts.
 */
#include "monetisation/myAdManager.h"

#include "monetisation/AdsOnOff.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "sdk/AppOpenAd.h"
#include "sdk/AppStateEventNotifier.h"
#include "sdk/InterstitialAd.h"
#include "sdk/MobileAds.h"
#include "sdk/RewardedAd.h"
#include "sdk/SdkRuntime.h"
#include "sdk/VelaAds.h"

#include <algorithm>

namespace rumbo {

using engine::Log;

// Hours an app-open ad may be shown after its load; RequestAndLoadAppOpenAd turns them into a
// point in time.
myAdManager::myAdManager() : APPOPEN_TIMEOUT(4) {}

void myAdManager::Awake() {
    engine::Engine& e = engine::Engine::Current();
    device_ = &e.device;
    mainThread_ = &e.mainThread;
    // The thread that runs Awake is taken as the main thread from here on, and OnMainThread
    // compares against it.
    mainThreadId_ = std::this_thread::get_id();
}

void myAdManager::OnDestroy() {
    // Zero means no handler is registered, so destroying a manager that never started AdMob skips
    // the removal.
    if (appStateHandlerId_ != 0) {
        // Only while the stand-ins still exist: at shutdown they may already be gone.
        if (sdk::SdkRuntime::Current())
            sdk::AppStateEventNotifier::AppStateChanged().Remove(appStateHandlerId_);
        appStateHandlerId_ = 0;
    }
    // The Vela Ads listener calls do not pass through life_, so the listener is removed separately
    // from the cut that stops the guarded callbacks.
    sdk::VelaAds::RemoveListener(this);
    life_.Cut();
}

// Work given on the main thread has finished when this returns; from another thread it has only
// been queued. The queued copy is guarded because the manager may be destroyed before the next
// frame, while the direct call needs no guard.
void myAdManager::OnMainThread(std::function<void()> work) {
    if (engine::OnThread(mainThreadId_))
        work();
    else
        sdk::MobileAds::RaiseOnNextFrame(life_.Guard(std::move(work)));
}

void myAdManager::SetVelaGameIds(std::string androidGameId, std::string iOSGameId) {
    _androidGameId = std::move(androidGameId);
    _iOSGameId = std::move(iOSGameId);
}

// velaInitialization picks one unit of each kind from these four, so values set after it have no
// effect until it runs again.
void myAdManager::SetVelaAdUnitIds(std::string androidInterstitial, std::string iOSInterstitial,
                                   std::string androidRewarded, std::string iOSRewarded) {
    _androidInterstitialAdUnitId = std::move(androidInterstitial);
    _iOSInterstitialAdUnitId = std::move(iOSInterstitial);
    _androidRewardedAdUnitId = std::move(androidRewarded);
    _iOSRewardedAdUnitId = std::move(iOSRewarded);
}

// ---------------------------------------------------------------- AdMob: initialisation

void myAdManager::AdmobInitialization() {
    sdk::MobileAds::SetiOSAppPauseOnBackground(true);
    // The test ids overwrite the scene's own before admobInitialization, since the later requests
    // read these fields. Both banner slots get the same test unit.
    if (admobTestBool) {
        bannerID = "ca-app-pub-3940256099942544/6300978111";
        bigBannerID = "ca-app-pub-3940256099942544/6300978111";
        interstitialID = "ca-app-pub-3940256099942544/1033173712";
        rewardedVideoID = "ca-app-pub-3940256099942544/5224354917";
        appOpenId = "ca-app-pub-3940256099942544/3419835294";
    }
    admobInitialization();
}

void myAdManager::admobInitialization() {
    sdk::MobileAds::Initialize(
        life_.Guard([this](const sdk::InitializationStatus& s) { HandleInitCompleteAction(s); }));
    // A second initialisation replaces the handler rather than doubling every app-open show.
    if (appStateHandlerId_ != 0) sdk::AppStateEventNotifier::AppStateChanged().Remove(appStateHandlerId_);
    appStateHandlerId_ = sdk::AppStateEventNotifier::AppStateChanged().Add(
        life_.Guard([this](sdk::AppState s) { OnAppStateChanged(s); }));
}

// The requests wait for the next frame to leave the SDK's thread. The queued step has a guard of
// its own because the manager can be destroyed between this call and that frame.
void myAdManager::HandleInitCompleteAction(const sdk::InitializationStatus&) {
    Log::Info("Initialization complete.");
    sdk::MobileAds::RaiseOnNextFrame(life_.Guard([this] {
        if (useBanners) {
            RequestBannerAd();
            RequestBigBannerAd();
        }
        RequestAndLoadInterstitialAd();
        RequestAndLoadRewardedAd();
        RequestAndLoadAppOpenAd();
    }));
}

// One place for the request settings of every AdMob load here; at present they are all defaults.
sdk::AdRequest myAdManager::CreateAdRequest() const {
    return sdk::AdRequest{};
}

// ---------------------------------------------------------------- AdMob: banners

void myAdManager::RequestBannerAd() {
    // A loaded banner is on screen; the scheduled call takes it down.
    banner.Request(life_, bannerID, sdk::AdSize::Banner(), sdk::AdPosition::Top, CreateAdRequest(),
                   [this] { OnMainThread([this] { Invoke("hideBanner", 0.01f); }); });
}

// Invoke finds its target by name, so the string must match the RUMBO_MESSAGES entry in the
// header; renaming hideBigBanner means changing both. The call is scheduled through OnMainThread
// because the slot may report the load on another thread.
void myAdManager::RequestBigBannerAd() {
    bigBanner.Request(life_, bigBannerID, sdk::AdSize{300, 250}, bigBannerPosition, CreateAdRequest(),
                      [this] { OnMainThread([this] { Invoke("hideBigBanner", 0.01f); }); });
}

void myAdManager::showBanner() {
    if (useBanners && AdsOnOff::admobAdsBool) banner.Show();
}

// The hide scheduled after a banner loads passes through this check too, so it does nothing while
// admobAdsBool is off.
void myAdManager::hideBanner() {
    if (useBanners && AdsOnOff::admobAdsBool) banner.Hide();
}

void myAdManager::showBigBanner() {
    if (useBanners && AdsOnOff::admobAdsBool) bigBanner.Show();
}

void myAdManager::hideBigBanner() {
    if (useBanners && AdsOnOff::admobAdsBool) bigBanner.Hide();
}

// ---------------------------------------------------------------- AdMob: interstitial

std::function<void()> myAdManager::ReloadLater(void (myAdManager::*request)()) {
    // Taking a member pointer lets one helper serve all three full-screen kinds. The slot runs the
    // result when a loaded ad closes or fails to show, not when a load brings no ad.
    return [this, request] { OnMainThread([this, request] { (this->*request)(); }); };
}

// Any interstitial still held is destroyed before the new load starts, so calling this early gives
// up an ad that could have been shown.
void myAdManager::RequestAndLoadInterstitialAd() {
    interstitialAd.Request(
        life_,
        [this](sdk::InterstitialAd::LoadCallback done) {
            sdk::InterstitialAd::Load(interstitialID, CreateAdRequest(), std::move(done));
        },
        ReloadLater(&myAdManager::RequestAndLoadInterstitialAd));
}

// Shows one ad, not two. AdMob goes first if it has a showable ad and its switch is on; otherwise
// Vela Ads is tried if its switch is on. With AdMob switched off, an ad it holds is passed over
// and stays in its slot. With neither available the call does nothing.
void myAdManager::showBothInterstitial() {
    auto ad = interstitialAd.Showable();
    if (ad && AdsOnOff::admobAdsBool)
        ad->Show();
    else if (AdsOnOff::velaAdsBool)
        ShowVelaInterstitial();
}

void myAdManager::DestroyInterstitialAd() {
    interstitialAd.Destroy();
}

// ---------------------------------------------------------------- AdMob: rewarded

void myAdManager::RequestAndLoadRewardedAd() {
    rewardedAd.Request(
        life_,
        [this](sdk::RewardedAd::LoadCallback done) {
            sdk::RewardedAd::Load(rewardedVideoID, CreateAdRequest(), std::move(done));
        },
        ReloadLater(&myAdManager::RequestAndLoadRewardedAd));
}

// The same choice as in showBothInterstitial. The "not ready" line is also logged when an AdMob ad
// is ready but admobAdsBool is off.
void myAdManager::showRewardedVideo() {
    auto ad = rewardedAd.Showable();
    if (ad && AdsOnOff::admobAdsBool) {
        // The reward arrives through this callback, separately from the close event that leads to
        // the next request.
        ad->Show(life_.Guard([this](sdk::Reward reward) {
            Log::Info(fmt::format("Rewarded ad granted a reward: {}", reward.amount));
            GiveReward();
        }));
    } else if (AdsOnOff::velaAdsBool) {
        Log::Info("Rewarded ad is not ready yet.");
        ShowVelaRewarded();
    }
}

void myAdManager::DestroyRewardedAd() {
    rewardedAd.Destroy();
}

void myAdManager::GiveReward() {
    Log::Info("you got a reward");
}

// ---------------------------------------------------------------- AdMob: app open

void myAdManager::RequestAndLoadAppOpenAd() {
    appOpenAd.Request(
        life_,
        [this](sdk::AppOpenAd::LoadCallback done) {
            sdk::AppOpenAd::Load(appOpenId, device_->orientation, CreateAdRequest(), std::move(done));
        },
        ReloadLater(&myAdManager::RequestAndLoadAppOpenAd),
        [this] {
            // Runs after the slot has stored the ad. An ad loaded at 10:00 gets 14:00 as its
            // limit. The field is atomic because this runs on the network's thread while the main
            // thread reads it.
            appOpenExpireTime = device_->Now().AddHours(static_cast<double>(APPOPEN_TIMEOUT.count()));
        });
}

// The limit itself is excluded: with a limit of 14:00, an ad is refused at exactly 14:00. Until a
// first load sets the limit, it is a default DateTime.
bool myAdManager::IsAppOpenAdAvailable() const {
    return appOpenAd.Showable() && device_->Now() < appOpenExpireTime.load();
}

void myAdManager::ShowAppOpenAd() {
    if (!AdsOnOff::admobAdsBool || !useAppOpen || !IsAppOpenAdAvailable()) return;
    // The slot is asked again because the check above returns only a yes or no; the shared pointer
    // taken here keeps the ad alive during Show.
    if (auto ad = appOpenAd.Showable()) ad->Show();
}

// Every state is logged, but only a return to the foreground shows an ad, one frame later and
// subject to the checks in ShowAppOpenAd.
void myAdManager::OnAppStateChanged(sdk::AppState state) {
    Log::Info(std::string("App State is ") + sdk::ToString(state));
    sdk::MobileAds::RaiseOnNextFrame(life_.Guard([this, state] {
        if (state == sdk::AppState::Foreground) ShowAppOpenAd();
    }));
}

// Unlike the interstitial and rewarded versions, this one leaves the ad in its slot while
// admobAdsBool is off.
void myAdManager::DestroyAppOpenAd() {
    if (AdsOnOff::admobAdsBool) appOpenAd.Destroy();
}

// ---------------------------------------------------------------- Vela Ads

void myAdManager::VelaInitialization() {
    velaInitialization();
}

void myAdManager::velaInitialization() {
    // Every platform other than IPhonePlayer, the editor or a desktop included, takes the Android
    // ids.
    const bool iPhone = device_->platform == engine::RuntimePlatform::IPhonePlayer;
    _gameId = iPhone ? _iOSGameId : _androidGameId;
    sdk::VelaAds::Initialize(_gameId, velaTestBool, this);
    // The listener calls read these on the network's thread; a second initialisation picks the
    // same units, so they are written only the first time.
    const std::string& interstitial = iPhone ? _iOSInterstitialAdUnitId : _androidInterstitialAdUnitId;
    const std::string& rewarded = iPhone ? _iOSRewardedAdUnitId : _androidRewardedAdUnitId;
    if (velaInterstitialAdUnit != interstitial) velaInterstitialAdUnit = interstitial;
    if (velaRewardedAdUnit != rewarded) velaRewardedAdUnit = rewarded;
}

// Can run on the network's thread; both loads are started directly because they touch only the log
// and the SDK.
void myAdManager::OnInitializationComplete() {
    Log::Info("Vela Ads initialization complete.");
    LoadVelaInterstitial();
    LoadVelaRewarded();
}

void myAdManager::OnInitializationFailed(sdk::VelaAdsInitializationError error, const std::string& message) {
    Log::Info(std::string("Vela Ads Initialization Failed: ") + sdk::ToString(error) + " - " + message);
}

void myAdManager::LoadVelaInterstitial() {
    Log::Info("Loading Ad: " + velaInterstitialAdUnit);
    sdk::VelaAds::Load(velaInterstitialAdUnit, this);
}

// Does not read velaAdsBool; showBothInterstitial checks it before calling here.
void myAdManager::ShowVelaInterstitial() {
    Log::Info("Showing Ad: " + velaInterstitialAdUnit);
    sdk::VelaAds::Show(velaInterstitialAdUnit, this);
}

void myAdManager::LoadVelaRewarded() {
    Log::Info("Loading Ad: " + velaRewardedAdUnit);
    sdk::VelaAds::Load(velaRewardedAdUnit, this);
}

void myAdManager::ShowVelaRewarded() {
    Log::Info("Showing Ad: " + velaRewardedAdUnit);
    sdk::VelaAds::Show(velaRewardedAdUnit, this);
}

void myAdManager::OnVelaAdsAdLoaded(const std::string& adUnitId) {
    // A fill ends a run of failures: the next failure is retried after the shortest wait again.
    if (adUnitId == velaInterstitialAdUnit) velaFailuresInARow_[kVelaInterstitial] = 0;
    if (adUnitId == velaRewardedAdUnit) velaFailuresInARow_[kVelaRewarded] = 0;
}

void myAdManager::OnVelaAdsFailedToLoad(const std::string& adUnitId, sdk::VelaAdsLoadError error,
                                        const std::string& message) {
    Log::Info("Error loading Ad Unit: " + adUnitId + " - " + sdk::ToString(error) + " - " + message);
    // Not asked again at once: offline, that would spin (and a network that fails inside the call
    // would recurse). Each failure still leads to exactly one new request, after the backoff.
    if (adUnitId == velaInterstitialAdUnit) {
        ScheduleVelaRetry(kVelaInterstitial);
        Log::Info("Load another ad");
    }
    if (adUnitId == velaRewardedAdUnit) {
        ScheduleVelaRetry(kVelaRewarded);
        Log::Info("Load another ad");
    }
}

// Vela Ads reloads at the start of a show, whereas the AdMob slots wait until the ad has closed.
void myAdManager::OnVelaAdsShowStart(const std::string& adUnitId) {
    // The next ad of the kind is asked for as soon as one starts showing.
    if (adUnitId == velaInterstitialAdUnit) {
        LoadVelaInterstitial();
        Log::Info("Load another ad");
    }
    if (adUnitId == velaRewardedAdUnit) {
        LoadVelaRewarded();
        Log::Info("Load another ad");
    }
}

void myAdManager::OnVelaAdsShowClick(const std::string&) {}

// A rewarded ad that ends in any state but Completed gives nothing, and neither does a finished
// interstitial.
void myAdManager::OnVelaAdsShowComplete(const std::string& adUnitId, sdk::VelaAdsShowCompletionState state) {
    if (adUnitId == velaRewardedAdUnit && state == sdk::VelaAdsShowCompletionState::Completed) GiveReward();
}

// Logs only; the next load is started from OnVelaAdsShowStart, not from here.
void myAdManager::OnVelaAdsShowFailure(const std::string& adUnitId, sdk::VelaAdsShowError error,
                                       const std::string& message) {
    Log::Info("Error showing Ad Unit " + adUnitId + ": " + sdk::ToString(error) + " - " + message);
}

// Counts the failure and picks the wait in one atomic step, since a load may succeed on another
// thread and reset the count meanwhile. A failed exchange refreshes `failures`, so the loop
// retries with the current count.
void myAdManager::ScheduleVelaRetry(VelaSlot slot) {
    int failures = velaFailuresInARow_[slot].load();
    // 1, 2, 4 ... 64 s; the count stops growing once the longest wait is reached.
    while (!velaFailuresInARow_[slot].compare_exchange_weak(failures, std::min(failures + 1, 6))) {
    }
    // `failures` is the count before this failure: the first gives 1 << 0, or 1 s, the third 1 <<
    // 2, or 4 s, and the seventh and later 1 << 6, or 64 s.
    double delay =
        std::min(kVelaRetryLongest, kVelaRetryFirst * static_cast<double>(1 << std::min(failures, 6)));
    // The routine has to start on the main thread, and the guard drops the retry if the manager is
    // destroyed before the queue reaches it.
    mainThread_->Post(life_.Guard([this, slot, delay] { StartRoutine(RetryVelaLoad(slot, delay)); }));
}

engine::Routine myAdManager::RetryVelaLoad(VelaSlot slot, double delay) {
    // Real time: the game's clock stands still on the result panels, the network does not.
    co_await engine::WaitForSecondsRealtime(delay);
    // The unit id is read after the wait, through the load call, and a new failure there schedules
    // the next retry.
    if (slot == kVelaInterstitial)
        LoadVelaInterstitial();
    else
        LoadVelaRewarded();
}

} // namespace rumbo
