/*
 * Turns the network's answer to a load request into either a new app-open ad or an error for the
 * caller's callback. Showing goes through the base class with an empty reward callback.
 */
#include "sdk/AppOpenAd.h"

#include "sdk/AdMobNetwork.h"
#include "sdk/SdkRuntime.h"

namespace sdk {

void AppOpenAd::Load(const std::string& adUnitId, engine::ScreenOrientation orientation, const AdRequest&,
                     LoadCallback callback) {
    SdkRuntime::Get().admob().Load(
        "loadAppOpen", adUnitId,
        [adUnitId, orientation, callback = std::move(callback)](std::optional<AdError> error) {
            if (error)
                callback(nullptr, error);
            else
                callback(std::make_shared<AppOpenAd>(adUnitId, orientation), std::nullopt);
        });
}

void AppOpenAd::Show() {
    ShowAd(nullptr);
}

} // namespace sdk
