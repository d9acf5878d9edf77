#pragma once
#include "engine/Component.h"

#include <cstdint>
#include <string>

namespace rumbo {

// The game's wrapper around the analytics service. Every event is sent only while
// AdsOnOff::statlyAdsBool is on; with it off the triggers do nothing. Main thread.
//
// Callers: GameManager sends the mission start when it sets up the level text, the mission
// complete in the level-complete sequence (before the level index advances) and the mission
// failed in the level-failed sequence, each with the level index; MenuManager.ButtonClick sends
// the button's name as a design event; the advertisement test scene's buttons send any of them.
class MX_Manager : public engine::Component {
    RUMBO_COMPONENT(MX_Manager, engine::Component)
public:
    // Starts the analytics service; called by the switchboard when statlyAdsBool is on.
    void StatlyInitialization();
    // Progression event "mission<missionID>_started", status start.
    void TriggerMissionStart(int32_t missionID);
    // Progression event "mission<missionID>_completed", status complete.
    void TriggerMissionComplete(int32_t missionID);
    // Progression event "mission<missionID>_failed", status fail.
    void TriggerMissionFailed(int32_t missionID);
    // Design event named `eventName`, passed on unchanged (an empty name included).
    void TriggerDesignEvent(const std::string& eventName);

    RUMBO_MESSAGES(RUMBO_MESSAGE(MX_Manager, StatlyInitialization),
                   RUMBO_MESSAGE(MX_Manager, TriggerMissionStart),
                   RUMBO_MESSAGE(MX_Manager, TriggerMissionComplete),
                   RUMBO_MESSAGE(MX_Manager, TriggerMissionFailed),
                   RUMBO_MESSAGE(MX_Manager, TriggerDesignEvent))
};

} // namespace rumbo
