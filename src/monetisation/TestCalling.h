#pragma once
#include "engine/Component.h"

#include <string>

namespace rumbo {

// The buttons of the advertisement test scene: each operation passes one press on to the
// advertisement manager or the analytics wrapper found through Instance.
class TestCalling : public engine::Component {
    RUMBO_COMPONENT(TestCalling, engine::Component)
public:
    void showBanner();                               // myAdManager::showBanner
    void hideBanner();                               // myAdManager::hideBanner
    void showBigBanner();                            // myAdManager::showBigBanner
    void hideBigBanner();                            // myAdManager::hideBigBanner
    void ShowBothInterstitial();                     // myAdManager::showBothInterstitial
    void showRewardVideo();                          // myAdManager::showRewardedVideo
    void ShowAppOpen();                              // myAdManager::ShowAppOpenAd
    void ClickButton(const std::string& buttonName); // MX_Manager::TriggerDesignEvent
    void LevelStart(int missionIndex);               // MX_Manager::TriggerMissionStart
    void LevelWin(int missionIndex);                 // MX_Manager::TriggerMissionComplete
    void LevelFail(int missionIndex);                // MX_Manager::TriggerMissionFailed

    RUMBO_MESSAGES(RUMBO_MESSAGE(TestCalling, showBanner), RUMBO_MESSAGE(TestCalling, hideBanner),
                   RUMBO_MESSAGE(TestCalling, showBigBanner), RUMBO_MESSAGE(TestCalling, hideBigBanner),
                   RUMBO_MESSAGE(TestCalling, ShowBothInterstitial),
                   RUMBO_MESSAGE(TestCalling, showRewardVideo), RUMBO_MESSAGE(TestCalling, ShowAppOpen),
                   RUMBO_MESSAGE(TestCalling, ClickButton), RUMBO_MESSAGE(TestCalling, LevelStart),
                   RUMBO_MESSAGE(TestCalling, LevelWin), RUMBO_MESSAGE(TestCalling, LevelFail))
};

} // namespace rumbo
