#pragma once
#include "sdk/AdMobTypes.h"
#include "sdk/Lifeline.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace sdk {
class BannerView;
}

namespace rumbo {

// One AdMob banner (the top banner or the big one): its view, whether it has loaded and whether
// it is on screen, and the log lines of its events, each the banner's name and a fixed ending
// ("Banner ad" + " loaded."). The view is the main thread's; the flags are also set by the
// loaded event, on the network's thread.
class BannerAdSlot {
public:
    explicit BannerAdSlot(const char* kind) : kind_(kind) {}
    ~BannerAdSlot();
    BannerAdSlot(const BannerAdSlot&) = delete;
    BannerAdSlot& operator=(const BannerAdSlot&) = delete;

    // Destroys the banner held and loads a new one. Once loaded it counts as on screen, and
    // `onLoaded` runs (network's thread) while `life` is uncut.
    void Request(const sdk::Lifeline& life, const std::string& unit, sdk::AdSize size,
                 sdk::AdPosition position, const sdk::AdRequest& request, std::function<void()> onLoaded);
    // Each does nothing unless the banner has loaded and is not already where it is asked to be.
    void Show();
    void Hide();

private:
    const char* kind_;
    std::shared_ptr<sdk::BannerView> view_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> showing_{false};
};

} // namespace rumbo
