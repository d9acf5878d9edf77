#pragma once
// Error kinds and completion states of the Vela Ads network. Their names (ToString) are the text
// the network reports and the game logs.
#include <optional>
#include <string_view>

namespace sdk {

enum class VelaAdsInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class VelaAdsLoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class VelaAdsShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};
enum class VelaAdsShowCompletionState { Skipped, Completed, Unknown };

const char* ToString(VelaAdsInitializationError e);
const char* ToString(VelaAdsLoadError e);
const char* ToString(VelaAdsShowError e);
const char* ToString(VelaAdsShowCompletionState s);
std::optional<VelaAdsLoadError> ParseVelaAdsLoadError(std::string_view name);

} // namespace sdk
