#pragma once
#include "sdk/AdMobTypes.h"

#include <functional>

namespace sdk {

// The AdMob network's entry points.
class MobileAds {
public:
    // `initCompleteAction` runs on the network's callback thread once the network is ready.
    static void Initialize(std::function<void(const InitializationStatus&)> initCompleteAction);
    // iOS: pause the app while a full-screen ad covers it.
    static void SetiOSAppPauseOnBackground(bool pause);
    // The next-frame executor: runs `action` on the main thread during the next frame update
    // (the engine's main-thread queue). Any thread.
    static void RaiseOnNextFrame(std::function<void()> action);
};

} // namespace sdk
