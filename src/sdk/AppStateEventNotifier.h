#pragma once
#include "sdk/AdMobTypes.h"
#include "sdk/Event.h"

namespace sdk {

// The app going to and coming back from the background, as the AdMob network reports it.
class AppStateEventNotifier {
public:
    // Handlers run on the network's callback thread.
    static Event<AppState>& AppStateChanged();
    // The platform calls this when the app loses or regains the foreground (any thread).
    static void NotifyAppStateChanged(AppState state);
};

} // namespace sdk
