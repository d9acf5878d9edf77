/*
 * Forwards each button press in one step: a helper looks up the locator, and the press goes to the
 * service that helper returns. Nothing is cached here, so each press reads Instance again.
 */
#include "monetisation/TestCalling.h"

#include "monetisation/Instance.h"
#include "monetisation/MX_Manager.h"
#include "monetisation/myAdManager.h"

#include <cassert>

namespace rumbo {
namespace {

// The scene's buttons work only beside the first scene's run-long locator, which every run that
// starts at this scene builds first.
myAdManager& Ads() {
    Instance* i = Instance::GetInstance();
    // A precondition, not a handled case: the locator must exist and its manager be set before a
    // button is pressed.
    assert(i && i->my_AdManager);
    return *i->my_AdManager;
}

MX_Manager& Analytics() {
    Instance* i = Instance::GetInstance();
    assert(i && i->mx_Manager);
    return *i->mx_Manager;
}

} // namespace

void TestCalling::showBanner() {
    Ads().showBanner();
}
void TestCalling::hideBanner() {
    Ads().hideBanner();
}
void TestCalling::showBigBanner() {
    Ads().showBigBanner();
}
void TestCalling::hideBigBanner() {
    Ads().hideBigBanner();
}
// One ad at most comes of a press, from AdMob or else from Vela Ads.
void TestCalling::ShowBothInterstitial() {
    Ads().showBothInterstitial();
}
void TestCalling::showRewardVideo() {
    Ads().showRewardedVideo();
}
void TestCalling::ShowAppOpen() {
    Ads().ShowAppOpenAd();
}
// With statlyAdsBool off the wrapper drops the event, so the press sends nothing.
void TestCalling::ClickButton(const std::string& buttonName) {
    Analytics().TriggerDesignEvent(buttonName);
}
void TestCalling::LevelStart(int missionIndex) {
    Analytics().TriggerMissionStart(missionIndex);
}
void TestCalling::LevelWin(int missionIndex) {
    Analytics().TriggerMissionComplete(missionIndex);
}
void TestCalling::LevelFail(int missionIndex) {
    Analytics().TriggerMissionFailed(missionIndex);
}

} // namespace rumbo
