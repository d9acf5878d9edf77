#pragma once
#include <string>

namespace sdk {

// A full-screen ad on screen. The front-end draws it over the game and calls
// SdkRuntime::CloseOverlay when the player closes it; headless, it closes itself at `closeAt`.
// Times are seconds of the engine's unscaled clock.
struct AdOverlay {
    std::string network; // "AdMob" or "VelaAds"
    std::string format;  // "interstitial", "rewarded", "appOpen" or "video"
    std::string unit;    // ad unit id
    double shownAt = 0;
    double duration = 0; // closing before shownAt + duration is a skip
    double closeAt = 0;  // when the headless viewer closes it
};

} // namespace sdk
