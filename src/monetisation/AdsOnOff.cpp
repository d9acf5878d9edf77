/*
 * Sets three process-wide switches and starts the matching services, either straight from Awake
 * and Start or by way of a remote fetch whose completion posts the start to the main thread.
 */
#include "monetisation/AdsOnOff.h"

#include "monetisation/Instance.h"
#include "monetisation/MX_Manager.h"
#include "monetisation/myAdManager.h"

#include "engine/Engine.h"
#include "sdk/RemoteConfigService.h"
#include "sdk/SdkRuntime.h"

#include <cassert>

namespace rumbo {

std::atomic<bool> AdsOnOff::admobAdsBool{false};
std::atomic<bool> AdsOnOff::velaAdsBool{false};
std::atomic<bool> AdsOnOff::statlyAdsBool{false};

void AdsOnOff::Awake() {
    // Stored before the handler is added, since SetAds uses it from another thread.
    mainThread_ = &engine::Engine::Current().mainThread;
    if (UseThisPlugin) {
        auto& rc = sdk::RemoteConfigService::Instance();
        // Subscribed before the fetch begins, so that a quick completion is not missed.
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
    // Zero means no subscription was made, as when UseThisPlugin is off. The runtime may already
    // be gone, hence the null test.
    if (fetchCompletedId_ != 0) {
        if (sdk::SdkRuntime* rt = sdk::SdkRuntime::Current())
            rt->remoteConfig().FetchCompleted.Remove(fetchCompletedId_);
        fetchCompletedId_ = 0;
    }
    // Waits for a SetAds running on the client's thread, and drops a queued SetInitializations.
    life_.Cut();
}

// The switches are written before the post, so SetInitializations sees the fetched values.
void AdsOnOff::SetAds(const sdk::ConfigResponse&) {
    const auto& config = sdk::RemoteConfigService::Instance().appConfig;
    admobAdsBool = config.GetBool(admobString, false);
    velaAdsBool = config.GetBool(velaString, false);
    statlyAdsBool = config.GetBool(statlyString, false);
    // The services are the main thread's.
    mainThread_->Post(life_.Guard([this] { SetInitializations(); }));
}

void AdsOnOff::SetInitializations() {
    // The switchboard sits under the locator, whose references the scene sets.
    Instance* locator = Instance::GetInstance();
    assert(locator && locator->my_AdManager && locator->mx_Manager);
    if (admobAdsBool) locator->my_AdManager->AdmobInitialization();
    if (velaAdsBool) locator->my_AdManager->velaInitialization();
    if (statlyAdsBool) locator->mx_Manager->StatlyInitialization();
}

} // namespace rumbo
