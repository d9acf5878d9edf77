#include "monetisation/TestCalling.h"

#include "monetisation/Instance.h"
#include "monetisation/MX_Manager.h"
#include "monetisation/myAdManager.h"

#include "engine/Log.h"

namespace rumbo {
namespace {

myAdManager* Ads() {
    Instance* i = Instance::GetInstance();
    myAdManager* m = i ? i->my_AdManager.get() : nullptr;
    if (!m) engine::Log::Error("TestCalling: no advertisement manager is set on the Instance");
    return m;
}

MX_Manager* Analytics() {
    Instance* i = Instance::GetInstance();
    MX_Manager* m = i ? i->mx_Manager.get() : nullptr;
    if (!m) engine::Log::Error("TestCalling: no analytics wrapper is set on the Instance");
    return m;
}

} // namespace

void TestCalling::showBanner() {
    if (auto* m = Ads()) m->showBanner();
}
void TestCalling::hideBanner() {
    if (auto* m = Ads()) m->hideBanner();
}
void TestCalling::showBigBanner() {
    if (auto* m = Ads()) m->showBigBanner();
}
void TestCalling::hideBigBanner() {
    if (auto* m = Ads()) m->hideBigBanner();
}
void TestCalling::ShowBothInterstitial() {
    if (auto* m = Ads()) m->showBothInterstitial();
}
void TestCalling::showRewardVideo() {
    if (auto* m = Ads()) m->showRewardedVideo();
}
void TestCalling::ShowAppOpen() {
    if (auto* m = Ads()) m->ShowAppOpenAd();
}
void TestCalling::ClickButton(const std::string& buttonName) {
    if (auto* m = Analytics()) m->TriggerDesignEvent(buttonName);
}
void TestCalling::LevelStart(int missionIndex) {
    if (auto* m = Analytics()) m->TriggerMissionStart(missionIndex);
}
void TestCalling::LevelWin(int missionIndex) {
    if (auto* m = Analytics()) m->TriggerMissionComplete(missionIndex);
}
void TestCalling::LevelFail(int missionIndex) {
    if (auto* m = Analytics()) m->TriggerMissionFailed(missionIndex);
}

} // namespace rumbo
