#pragma once
#include "sdk/AdMobTypes.h"
#include "sdk/Event.h"
#include "sdk/SdkSettings.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

class SdkRuntime;
class BannerView;

// A banner as the front-end draws it.
struct BannerState {
    std::string unit;
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool visible = false;
};

// The simulated AdMob network behind MobileAds and the ad classes: decides whether and when a
// load fills, on which thread callbacks come back, and keeps the banners and the app-state event.
// Thread-safe.
class AdMobNetwork {
public:
    static constexpr const char* kName = "AdMob";

    explicit AdMobNetwork(SdkRuntime& runtime);

    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool initialized() const;
    void SetiOSAppPauseOnBackground(bool pause);
    // The front-end may stop the game's clock while a full-screen ad covers an iPhone app.
    bool iOSAppPauseOnBackground() const;

    // Decides a load of one ad unit and reports it, after the load latency, on the callback
    // thread: no error means an ad came. `op` names the load in the trace ("loadBanner", ...).
    void Load(const std::string& op, const std::string& unit,
              std::function<void(std::optional<AdError>)> onResult);
    // Raises a callback on the network's callback thread right away, with a trace record.
    void Raise(const std::string& op, const std::string& unit, std::function<void()> callback);
    CallbackThread callbackThread() const;

    // Banners that have loaded and are not destroyed, oldest first.
    std::vector<BannerState> Banners() const;
    void Track(const std::shared_ptr<BannerView>& banner);

    Event<AppState>& appStateChanged() { return appStateChanged_; }
    void NotifyAppStateChanged(AppState state);

private:
    SdkRuntime& runtime_;
    mutable std::mutex mutex_;
    bool initialized_ = false;
    bool pauseOnBackground_ = false;
    std::vector<std::weak_ptr<BannerView>> banners_;
    Event<AppState> appStateChanged_;
};

} // namespace sdk
