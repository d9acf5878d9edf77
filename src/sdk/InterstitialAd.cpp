/*
 * Answers a load request with either a fresh interstitial or the error, and shows the ad through
 * the shared full-screen path.
 */
#include "sdk/InterstitialAd.h"

#include "sdk/AdMobNetwork.h"
#include "sdk/SdkRuntime.h"

namespace sdk {

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    // The ad is created only when a successful answer arrives, so the callback keeps its own copy
    // of the unit id.
    SdkRuntime::Get().admob().Load("loadInterstitial", adUnitId,
                                   [adUnitId, callback = std::move(callback)](std::optional<AdError> error) {
                                       if (error)
                                           callback(nullptr, error);
                                       else
                                           callback(std::make_shared<InterstitialAd>(adUnitId), std::nullopt);
                                   });
}

void InterstitialAd::Show() {
    // An empty callback means that ShowAd skips the reward step.
    ShowAd(nullptr);
}

} // namespace sdk
