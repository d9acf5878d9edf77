/*
 * Forwards the static calls to the VelaAdsNetwork of the current SdkRuntime, passing listeners on
 * as plain pointers.
 */
#include "sdk/VelaAds.h"

#include "sdk/SdkRuntime.h"
#include "sdk/VelaAdsNetwork.h"

namespace sdk {

void VelaAds::Initialize(const std::string& gameId, bool testMode, IVelaAdsInitializationListener* listener) {
    SdkRuntime::Get().vela().Initialize(gameId, testMode, listener);
}

void VelaAds::Load(const std::string& adUnitId, IVelaAdsLoadListener* listener) {
    SdkRuntime::Get().vela().Load(adUnitId, listener);
}

void VelaAds::Show(const std::string& adUnitId, IVelaAdsShowListener* listener) {
    SdkRuntime::Get().vela().Show(adUnitId, listener);
}

bool VelaAds::isInitialized() {
    return SdkRuntime::Get().vela().initialized();
}

void VelaAds::RemoveListenerObject(const void* object) {
    // Uses Current, not Get, so that a listener going away after the runtime does nothing here
    // instead of making a new runtime.
    if (SdkRuntime* rt = SdkRuntime::Current()) rt->vela().RemoveListener(object);
}

} // namespace sdk
