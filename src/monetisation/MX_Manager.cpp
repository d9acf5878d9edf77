/*
 * Turns moments of the game into analytics events and keeps no state of its own. The three mission
 * triggers differ only in the status they send and the suffix they hand to MissionId.
 * StatlyInitialization does not read the switch the triggers check, so that decision rests with
 * its caller.
 */
#include "monetisation/MX_Manager.h"

#include "monetisation/AdsOnOff.h"

#include "sdk/Statly.h"

#include <string>

namespace rumbo {
namespace {
// The number is not padded: 7 with "_failed" gives "mission7_failed".
std::string MissionId(int32_t missionID, const char* suffix) {
    return "mission" + std::to_string(missionID) + suffix;
}
} // namespace

void MX_Manager::StatlyInitialization() {
    sdk::Statly::Initialize();
}

void MX_Manager::TriggerMissionStart(int32_t missionID) {
    if (!AdsOnOff::statlyAdsBool) return;
    sdk::Statly::NewProgressionEvent(sdk::ProgressionStatus::Start, MissionId(missionID, "_started"));
}

void MX_Manager::TriggerMissionComplete(int32_t missionID) {
    if (!AdsOnOff::statlyAdsBool) return;
    sdk::Statly::NewProgressionEvent(sdk::ProgressionStatus::Complete, MissionId(missionID, "_completed"));
}

void MX_Manager::TriggerMissionFailed(int32_t missionID) {
    if (!AdsOnOff::statlyAdsBool) return;
    sdk::Statly::NewProgressionEvent(sdk::ProgressionStatus::Fail, MissionId(missionID, "_failed"));
}

void MX_Manager::TriggerDesignEvent(const std::string& eventName) {
    if (!AdsOnOff::statlyAdsBool) return;
    sdk::Statly::NewDesignEvent(eventName);
}

} // namespace rumbo
