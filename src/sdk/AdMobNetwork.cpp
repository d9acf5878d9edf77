/*
 * Turns ad calls into trace records and callbacks queued through SdkRuntime::Deliver. Load settles
 * its outcome at once, and only the report waits out the latency. One mutex guards the two flags
 * and the banner list, and it is never held while work is handed to the runtime.
 */
#include "sdk/AdMobNetwork.h"

#include "sdk/BannerView.h"
#include "sdk/SdkRuntime.h"

#include <algorithm>

namespace sdk {

AdMobNetwork::AdMobNetwork(SdkRuntime& runtime) : runtime_(runtime) {}

CallbackThread AdMobNetwork::callbackThread() const {
    return runtime_.settings().admob.callbackThread;
}

void AdMobNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    runtime_.TraceAd(kName, "initialize", "");
    auto s = runtime_.settings().admob;
    // Initialisation always completes later, never inside the call, as on the real network.
    CallbackThread thread =
        s.callbackThread == CallbackThread::Caller ? CallbackThread::Main : s.callbackThread;
    // The callback captures this, so the network must outlive a pending delivery. The reported
    // latency is the configured one in milliseconds: an initLatency of 0.5 gives 500.
    runtime_.Deliver(s.initLatency, thread, {kName, "initializationComplete", ""},
                     [this, onComplete = std::move(onComplete), ms = static_cast<int>(s.initLatency * 1000)] {
                         {
                             // The lock ends before onComplete runs: the mutex is not recursive,
                             // so a callback asking initialized() would otherwise deadlock.
                             // Setting the flag first means it already reads true there.
                             std::lock_guard lock(mutex_);
                             initialized_ = true;
                         }
                         InitializationStatus status;
                         status.adapters["com.google.android.gms.ads.MobileAds"] = {true, "Ready", ms};
                         if (onComplete) onComplete(status);
                     });
}

bool AdMobNetwork::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void AdMobNetwork::SetiOSAppPauseOnBackground(bool pause) {
    runtime_.TraceAd(kName, "setiOSAppPauseOnBackground", pause ? "true" : "false");
    std::lock_guard lock(mutex_);
    pauseOnBackground_ = pause;
}

bool AdMobNetwork::iOSAppPauseOnBackground() const {
    std::lock_guard lock(mutex_);
    return pauseOnBackground_;
}

void AdMobNetwork::Load(const std::string& op, const std::string& unit,
                        std::function<void(std::optional<AdError>)> onResult) {
    runtime_.TraceAd(kName, op, unit);
    auto s = runtime_.settings().admob;
    std::optional<AdError> error;
    // An empty unit fails before the fill rate is consulted, so even a rate of 1 cannot fill it.
    if (unit.empty()) {
        error = AdError::FromKind(AdErrorKind::InvalidRequest);
    } else if (!runtime_.Chance(s.fillRate)) {
        AdErrorKind kind = AdErrorKind::NoFill;
        // With no configured errors the kind stays NoFill and Pick is not called with zero; a name
        // that does not parse also becomes NoFill.
        if (!s.loadErrors.empty())
            kind = ParseAdErrorKind(s.loadErrors[runtime_.Pick(static_cast<int>(s.loadErrors.size()))])
                       .value_or(AdErrorKind::NoFill);
        error = AdError::FromKind(kind);
    }
    double latency = runtime_.Uniform(s.loadLatencyMin, s.loadLatencyMax);
    runtime_.Deliver(latency, s.callbackThread, {kName, error ? "loadFailed" : "loaded", unit},
                     [onResult = std::move(onResult), error] { onResult(error); });
}

void AdMobNetwork::Raise(const std::string& op, const std::string& unit, std::function<void()> callback) {
    runtime_.Deliver(0, callbackThread(), {kName, op, unit}, std::move(callback));
}

std::vector<BannerState> AdMobNetwork::Banners() const {
    std::vector<std::shared_ptr<BannerView>> alive;
    {
        // Only the weak pointers are resolved under the mutex. The shared pointers in alive keep
        // each banner valid while it is queried after the lock is released.
        std::lock_guard lock(mutex_);
        for (auto& w : banners_)
            if (auto b = w.lock()) alive.push_back(b);
    }
    std::vector<BannerState> out;
    for (auto& b : alive)
        if (b->IsLoaded() && !b->IsDestroyed())
            out.push_back({b->adUnitId(), b->size(), b->position(), b->IsVisible()});
    return out;
}

void AdMobNetwork::Track(const std::shared_ptr<BannerView>& banner) {
    std::lock_guard lock(mutex_);
    // Expired entries are dropped on each call, so destroyed banners do not pile up. A banner
    // already listed keeps its place, which preserves the oldest-first order Banners reports.
    banners_.erase(std::remove_if(banners_.begin(), banners_.end(),
                                  [](const std::weak_ptr<BannerView>& w) { return w.expired(); }),
                   banners_.end());
    for (auto& w : banners_)
        if (w.lock() == banner) return;
    banners_.push_back(banner);
}

void AdMobNetwork::NotifyAppStateChanged(AppState state) {
    runtime_.Deliver(0, callbackThread(), {kName, "appStateChanged", ToString(state)},
                     [this, state] { appStateChanged_.Raise(state); });
}

} // namespace sdk
