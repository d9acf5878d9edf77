#pragma once
#include "sdk/IVelaAdsInitializationListener.h"
#include "sdk/IVelaAdsLoadListener.h"
#include "sdk/IVelaAdsShowListener.h"

#include <string>

namespace sdk {

// The Vela Ads network's entry points. Listener calls come back on the network's callback thread.
class VelaAds {
public:
    static void Initialize(const std::string& gameId, bool testMode,
                           IVelaAdsInitializationListener* listener);
    static void Load(const std::string& adUnitId, IVelaAdsLoadListener* listener);
    static void Show(const std::string& adUnitId, IVelaAdsShowListener* listener);
    static bool isInitialized();

    // The network keeps plain pointers to its listeners, so an object that is one must call this
    // before it goes: its pending calls are dropped, and a call running on another thread is
    // waited for.
    template <class L> static void RemoveListener(L* listener) {
        RemoveListenerObject(dynamic_cast<const void*>(listener));
    }
    static void RemoveListenerObject(const void* object);
};

} // namespace sdk
