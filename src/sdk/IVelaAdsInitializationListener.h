#pragma once
#include "sdk/VelaAdsTypes.h"

#include <string>

namespace sdk {

// Called by the Vela Ads network, on its callback thread.
class IVelaAdsInitializationListener {
public:
    virtual ~IVelaAdsInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(VelaAdsInitializationError error, const std::string& message) = 0;
};

} // namespace sdk
