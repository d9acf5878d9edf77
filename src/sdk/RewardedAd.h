/*
 * Declares a full-screen ad that carries its reward from load to show, adding a reward callback to
 * the base class's one-time show.
 */
#pragma once
#include "sdk/FullScreenAd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sdk {

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;

    // The callback receives an ad and no error, or a null ad and the error.
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    // `userRewardEarnedCallback` runs when the viewer watched to the end, before "closed".
    void Show(std::function<void(Reward)> userRewardEarnedCallback);

    RewardedAd(std::string adUnitId, Reward reward)
        : FullScreenAd(std::move(adUnitId), "rewarded"), reward_(reward) {}
    Reward GetRewardItem() const { return reward_; }

private:
    // Set at construction; GetRewardItem and the callback given to Show both get copies of it.
    Reward reward_;
};

} // namespace sdk
