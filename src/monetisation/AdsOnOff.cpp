#include "monetisation/AdsOnOff.h"

#include "monetisation/Instance.h"
#include "monetisation/MX_Manager.h"
#include "monetisation/myAdManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "sdk/RemoteConfigService.h"
#include "sdk/SdkRuntime.h"

namespace rumbo {

std::atomic<bool> AdsOnOff::admobAdsBool{false};
std::atomic<bool> AdsOnOff::velaAdsBool{false};
std::atomic<bool> AdsOnOff::statlyAdsBool{false};

void AdsOnOff::Awake() {
    mainThread_ = &engine::Engine::Current().mainThread;
    if (UseThisPlugin) {
        auto& rc = sdk::RemoteConfigService::Instance();
        fetchCompletedId_ =
            rc.FetchCompleted.Add(life_.Guard([this](const sdk::ConfigResponse& r) { SetAds(r); }));
        rc.FetchConfigs(userAttributes{}, appAttributes{});
    } else {
        admobAdsBool = true;
        velaAdsBool = true;
        statlyAdsBool = true;
    }
}

void AdsOnOff::Start() {
    if (!UseThisPlugin) SetInitializations();
}

void AdsOnOff::OnDestroy() {
    if (fetchCompletedId_ != 0) {
        if (sdk::SdkRuntime* rt = sdk::SdkRuntime::Current())
            rt->remoteConfig().FetchCompleted.Remove(fetchCompletedId_);
        fetchCompletedId_ = 0;
    }
    // Waits for a SetAds running on the client's thread, and drops a queued SetInitializations.
    life_.Cut();
}

void AdsOnOff::SetAds(const sdk::ConfigResponse&) {
    const auto& config = sdk::RemoteConfigService::Instance().appConfig;
    admobAdsBool = config.GetBool(admobString, false);
    velaAdsBool = config.GetBool(velaString, false);
    statlyAdsBool = config.GetBool(statlyString, false);
    // The services are the main thread's.
    mainThread_->Post(life_.Guard([this] { SetInitializations(); }));
}

void AdsOnOff::SetInitializations() {
    Instance* locator = Instance::GetInstance();
    myAdManager* ads = locator ? locator->my_AdManager.get() : nullptr;
    MX_Manager* analytics = locator ? locator->mx_Manager.get() : nullptr;
    if (admobAdsBool) {
        if (ads)
            ads->AdmobInitialization();
        else
            engine::Log::Error(
                "AdsOnOff: no advertisement manager is set on the Instance; AdMob not started");
    }
    if (velaAdsBool) {
        if (ads)
            ads->velaInitialization();
        else
            engine::Log::Error(
                "AdsOnOff: no advertisement manager is set on the Instance; Vela Ads not started");
    }
    if (statlyAdsBool) {
        if (analytics)
            analytics->StatlyInitialization();
        else
            engine::Log::Error(
                "AdsOnOff: no analytics wrapper is set on the Instance; analytics not started");
    }
}

} // namespace rumbo
