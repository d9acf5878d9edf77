/*
 * Forwards each Statly call to the StatlyService of the current engine's SdkRuntime, which is made
 * if there is none yet, and packs event arguments into a StatlyEvent.
 */
#include "sdk/Statly.h"

#include "sdk/SdkRuntime.h"
#include "sdk/StatlyService.h"

namespace sdk {

const char* ToString(ProgressionStatus s) {
    switch (s) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    }
    return "start";
}

void Statly::Initialize() {
    SdkRuntime::Get().statly().Initialize();
}

void Statly::NewProgressionEvent(ProgressionStatus status, const std::string& progression01) {
    SdkRuntime::Get().statly().Send({"progression", ToString(status), progression01});
}

void Statly::NewDesignEvent(const std::string& eventId) {
    // The middle field is the status, which design events do not have.
    SdkRuntime::Get().statly().Send({"design", "", eventId});
}

} // namespace sdk
