/*
 * Forwards both the subscription and the notification to the runtime's AdMob network object, so no
 * state is kept here.
 */
#include "sdk/AppStateEventNotifier.h"

#include "sdk/AdMobNetwork.h"
#include "sdk/SdkRuntime.h"

namespace sdk {

Event<AppState>& AppStateEventNotifier::AppStateChanged() {
    return SdkRuntime::Get().admob().appStateChanged();
}

void AppStateEventNotifier::NotifyAppStateChanged(AppState state) {
    SdkRuntime::Get().admob().NotifyAppStateChanged(state);
}

} // namespace sdk
