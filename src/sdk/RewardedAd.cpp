/*
 * Loads rewarded ads and passes their reward to the caller's callback when the ad is watched to
 * the end.
 */
#include "sdk/RewardedAd.h"

#include "sdk/AdMobNetwork.h"
#include "sdk/SdkRuntime.h"

namespace sdk {

void RewardedAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    // Read when the load is requested, so a settings change before the answer does not alter this
    // ad's reward.
    Reward reward{"Reward", SdkRuntime::Get().settings().admob.rewardAmount};
    SdkRuntime::Get().admob().Load(
        "loadRewarded", adUnitId,
        [adUnitId, reward, callback = std::move(callback)](std::optional<AdError> error) {
            if (error)
                callback(nullptr, error);
            else
                callback(std::make_shared<RewardedAd>(adUnitId, reward), std::nullopt);
        });
}

void RewardedAd::Show(std::function<void(Reward)> userRewardEarnedCallback) {
    Reward reward = reward_;
    ShowAd([reward, cb = std::move(userRewardEarnedCallback)] {
        // ShowAd tests only this wrapper, which is never empty, so an empty user callback has to
        // be caught here.
        if (cb) cb(reward);
    });
}

} // namespace sdk
