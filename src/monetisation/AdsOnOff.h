#pragma once
#include "engine/Component.h"
#include "sdk/ConfigResponse.h"
#include "sdk/Lifeline.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <string>

namespace engine {
class MainThreadQueue;
}

namespace rumbo {

// The switchboard: decides once per run which of the AdMob network, the Vela Ads network and
// analytics start, and starts them in that order.
//
// With UseThisPlugin off every switch is on at creation and the services start on the first
// frame. With it on, the switches come from the remote configuration: the fetch starts at
// creation, and when it completes (on the client's thread) the three keys are read, each false
// when missing, and the services are started on the main thread during the next frame. If the
// fetch never completes, or this component goes first, everything stays off for the run.
class AdsOnOff : public engine::Component {
    RUMBO_COMPONENT(AdsOnOff, engine::Component)
public:
    bool UseThisPlugin = false;             // scene setting: take the switches from the remote configuration
    std::string admobString = "admobAds";   // scene setting: remote key of the AdMob switch
    std::string velaString = "velaAds";     // scene setting: remote key of the Vela Ads switch
    std::string statlyString = "statlyAds"; // scene setting: remote key of the analytics switch

    // Process-wide; false at process start. Written once at start-up (possibly on the remote
    // configuration's thread), read by the services' operations on the main thread.
    static std::atomic<bool> admobAdsBool;
    static std::atomic<bool> velaAdsBool;
    static std::atomic<bool> statlyAdsBool;

    // The (empty) attribute sets sent with the remote fetch.
    struct userAttributes {
        friend void to_json(nlohmann::json& j, const userAttributes&) { j = nlohmann::json::object(); }
    };
    struct appAttributes {
        friend void to_json(nlohmann::json& j, const appAttributes&) { j = nlohmann::json::object(); }
    };

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Fetch completed; the response itself is not inspected. Runs on the client's thread.
    void SetAds(const sdk::ConfigResponse& response);
    // Starts the switched-on services. Main thread.
    void SetInitializations();

    sdk::Lifeline life_;
    engine::MainThreadQueue* mainThread_ = nullptr;
    int fetchCompletedId_ = 0;
};

} // namespace rumbo
