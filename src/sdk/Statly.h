#pragma once
#include <string>

namespace sdk {

enum class ProgressionStatus { Start, Complete, Fail };
const char* ToString(ProgressionStatus s); // "start", "complete", "fail"

// The analytics service's entry points. Main thread.
class Statly {
public:
    static void Initialize();
    // One progression event carrying one progression level (`progression01`), no score.
    static void NewProgressionEvent(ProgressionStatus status, const std::string& progression01);
    // One design event, no value.
    static void NewDesignEvent(const std::string& eventId);
};

} // namespace sdk
