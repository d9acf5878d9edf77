#pragma once
#include "sdk/FullScreenAd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sdk {

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;

    // Reports, on the network's callback thread, either an ad or the error that kept it away.
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show();

    explicit InterstitialAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId), "interstitial") {}
};

} // namespace sdk
