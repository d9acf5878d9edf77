#pragma once
#include "sdk/VelaAdsTypes.h"

#include <string>

namespace sdk {

// Called by the Vela Ads network, on its callback thread.
class IVelaAdsLoadListener {
public:
    virtual ~IVelaAdsLoadListener() = default;
    virtual void OnVelaAdsAdLoaded(const std::string& adUnitId) = 0;
    virtual void OnVelaAdsFailedToLoad(const std::string& adUnitId, VelaAdsLoadError error,
                                       const std::string& message) = 0;
};

} // namespace sdk
