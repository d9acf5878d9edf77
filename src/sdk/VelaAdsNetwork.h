#pragma once
#include "sdk/IVelaAdsInitializationListener.h"
#include "sdk/IVelaAdsLoadListener.h"
#include "sdk/IVelaAdsShowListener.h"
#include "sdk/Lifeline.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace sdk {

class SdkRuntime;

// The simulated Vela Ads network behind VelaAds: initialisation, which units have an ad ready,
// and the listener calls. Thread-safe.
class VelaAdsNetwork {
public:
    static constexpr const char* kName = "VelaAds";

    explicit VelaAdsNetwork(SdkRuntime& runtime);

    void Initialize(const std::string& gameId, bool testMode, IVelaAdsInitializationListener* listener);
    void Load(const std::string& unit, IVelaAdsLoadListener* listener);
    void Show(const std::string& unit, IVelaAdsShowListener* listener);
    void RemoveListener(const void* object);

    bool initialized() const;
    std::string gameId() const;
    bool testMode() const;
    bool IsReady(const std::string& unit) const;
    // Load requests made for a unit so far (diagnostics and tests).
    int LoadRequests(const std::string& unit) const;

private:
    // Wraps a call to a listener so that it is dropped once the listener has gone.
    std::function<void()> Guarded(const void* owner, std::function<void()> call);
    void Call(const void* owner, const std::string& op, const std::string& unit, double delay,
              std::function<void()> call, bool isInitialization = false);

    SdkRuntime& runtime_;
    mutable std::mutex mutex_;
    bool initialized_ = false;
    std::string gameId_;
    bool testMode_ = false;
    std::set<std::string> ready_;
    std::map<std::string, int> loadRequests_;
    std::map<const void*, std::shared_ptr<Lifeline>> listeners_;
};

} // namespace sdk
