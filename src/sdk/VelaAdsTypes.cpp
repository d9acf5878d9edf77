/*
 * Maps the ad network's enums to fixed upper-case names, and load errors back from those names.
 * The parser compares against ToString instead of keeping a table of its own, so the two
 * directions cannot drift apart.
 */
#include "sdk/VelaAdsTypes.h"

namespace sdk {

const char* ToString(VelaAdsInitializationError e) {
    switch (e) {
    case VelaAdsInitializationError::Unknown:
        return "UNKNOWN";
    case VelaAdsInitializationError::InternalError:
        return "INTERNAL_ERROR";
    case VelaAdsInitializationError::InvalidArgument:
        return "INVALID_ARGUMENT";
    case VelaAdsInitializationError::AdBlockerDetected:
        return "AD_BLOCKER_DETECTED";
    }
    // Reached only by a value outside the enum, such as a bad cast; callers get a string literal
    // in every case, never null.
    return "UNKNOWN";
}

const char* ToString(VelaAdsLoadError e) {
    switch (e) {
    case VelaAdsLoadError::Unknown:
        return "UNKNOWN";
    case VelaAdsLoadError::InitializeFailed:
        return "INITIALIZE_FAILED";
    case VelaAdsLoadError::InternalError:
        return "INTERNAL_ERROR";
    case VelaAdsLoadError::InvalidArgument:
        return "INVALID_ARGUMENT";
    case VelaAdsLoadError::NoFill:
        return "NO_FILL";
    case VelaAdsLoadError::Timeout:
        return "TIMEOUT";
    }
    return "UNKNOWN";
}

const char* ToString(VelaAdsShowError e) {
    switch (e) {
    case VelaAdsShowError::Unknown:
        return "UNKNOWN";
    case VelaAdsShowError::NotInitialized:
        return "NOT_INITIALIZED";
    case VelaAdsShowError::NotReady:
        return "NOT_READY";
    case VelaAdsShowError::VideoPlayerError:
        return "VIDEO_PLAYER_ERROR";
    case VelaAdsShowError::InvalidArgument:
        return "INVALID_ARGUMENT";
    case VelaAdsShowError::NoConnection:
        return "NO_CONNECTION";
    case VelaAdsShowError::AlreadyShowing:
        return "ALREADY_SHOWING";
    case VelaAdsShowError::InternalError:
        return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

const char* ToString(VelaAdsShowCompletionState s) {
    switch (s) {
    case VelaAdsShowCompletionState::Skipped:
        return "SKIPPED";
    case VelaAdsShowCompletionState::Completed:
        return "COMPLETED";
    case VelaAdsShowCompletionState::Unknown:
        return "UNKNOWN";
    }
    return "UNKNOWN";
}

// Matching is exact and case-sensitive: "NO_FILL" gives NoFill, while "no_fill" and an empty name
// give nullopt. "UNKNOWN" is a real match and returns Unknown, so callers can tell it from a name
// that was not recognised.
std::optional<VelaAdsLoadError> ParseVelaAdsLoadError(std::string_view name) {
    // A new load error must be added to this list as well as to ToString, or its name will print
    // but not parse.
    for (auto e :
         {VelaAdsLoadError::Unknown, VelaAdsLoadError::InitializeFailed, VelaAdsLoadError::InternalError,
          VelaAdsLoadError::InvalidArgument, VelaAdsLoadError::NoFill, VelaAdsLoadError::Timeout})
        if (name == ToString(e)) return e;
    return std::nullopt;
}

} // namespace sdk
