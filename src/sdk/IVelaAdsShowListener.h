#pragma once
#include "sdk/VelaAdsTypes.h"

#include <string>

namespace sdk {

// Called by the Vela Ads network, on its callback thread.
class IVelaAdsShowListener {
public:
    virtual ~IVelaAdsShowListener() = default;
    virtual void OnVelaAdsShowFailure(const std::string& adUnitId, VelaAdsShowError error,
                                      const std::string& message) = 0;
    virtual void OnVelaAdsShowStart(const std::string& adUnitId) = 0;
    virtual void OnVelaAdsShowClick(const std::string& adUnitId) = 0;
    virtual void OnVelaAdsShowComplete(const std::string& adUnitId, VelaAdsShowCompletionState state) = 0;
};

} // namespace sdk
