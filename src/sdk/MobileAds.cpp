/*
 * Stateless entry points: two forward to the AdMob network object, and the third posts to the
 * engine's main-thread queue, a way back for code on callback threads.
 */
#include "sdk/MobileAds.h"

#include "sdk/AdMobNetwork.h"
#include "sdk/SdkRuntime.h"

#include "engine/MainThreadQueue.h"

namespace sdk {

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> initCompleteAction) {
    SdkRuntime::Get().admob().Initialize(std::move(initCompleteAction));
}

void MobileAds::SetiOSAppPauseOnBackground(bool pause) {
    SdkRuntime::Get().admob().SetiOSAppPauseOnBackground(pause);
}

void MobileAds::RaiseOnNextFrame(std::function<void()> action) {
    SdkRuntime::Get().mainThread().Post(std::move(action));
}

} // namespace sdk
