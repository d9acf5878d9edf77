#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// Where a stand-in's callbacks come back:
//  - Main: on the engine's main thread, at the start of the frame in which they fall due;
//  - Worker: on the stand-ins' own worker thread, as a real SDK's background thread would;
//  - Caller: inside the call that caused them, on the caller's thread, with no delay (a network
//    that fails at once). Initialisation still completes later, on the main thread, as every real
//    SDK's does.
enum class CallbackThread { Main, Worker, Caller };
const char* ToString(CallbackThread t);

// How one simulated ad network behaves. Times are seconds of the engine's unscaled clock.
struct AdNetworkSettings {
    double initLatency = 0.1;    // Initialize -> its completion
    double loadLatencyMin = 0.2; // a load's result arrives uniformly within [min, max]
    double loadLatencyMax = 0.5;
    double fillRate = 1.0; // chance, 0..1, that a load brings an ad
    // Failure kinds a failed load reports, drawn evenly; the network's own names (AdMob: NoFill,
    // NetworkError, InternalError, InvalidRequest; Vela Ads: NO_FILL, TIMEOUT, INTERNAL_ERROR, ...).
    std::vector<std::string> loadErrors;
    CallbackThread callbackThread = CallbackThread::Worker;
    double adDuration = 5.0;     // length of a full-screen ad; closing it earlier is a skip
    double completionRate = 1.0; // chance, 0..1, that the viewer (headless) watches to the end
    double showFailRate = 0.0;   // chance, 0..1, that a show fails
    double clickRate = 0.0;      // chance, 0..1, that a shown ad is clicked
    bool initFails = false;      // Vela Ads: initialisation reports a failure
    double rewardAmount = 10;    // AdMob: amount of a rewarded ad's reward
};

struct RemoteConfigSettings {
    double latency = 0.3; // FetchConfigs -> the document is read on the worker thread
    // JSON document the fetch returns; empty: the built-in one, which switches every service on.
    std::filesystem::path document;
};

// How the outside-service stand-ins behave (`--sdk-config FILE`). Every field has a default, so a
// file lists only what it changes; unknown keys are errors, so a misspelt key is never ignored.
struct SdkSettings {
    AdNetworkSettings admob = DefaultAdMob();
    AdNetworkSettings vela = DefaultVela();
    RemoteConfigSettings remoteConfig;
    // The main thread waits, each frame, for the worker's callbacks of that frame to finish, so a
    // seeded run replays exactly. Off, the worker runs beside the frame as a real SDK's would.
    bool lockstep = true;
    // Headless: a full-screen ad closes itself when its viewer is done. The windowed front-end
    // turns this off and closes the overlay when the player does.
    bool autoCloseAds = true;
    std::optional<uint64_t> seed; // the stand-ins' own generator; else the run's seed

    static AdNetworkSettings DefaultAdMob();
    static AdNetworkSettings DefaultVela();

    // Reads a settings file. On failure returns nothing and sets `error` to one line naming the
    // file (and the line and column of a syntax error, or the key at fault).
    static constexpr size_t kMaxFileBytes = 1u << 20;
    static std::optional<SdkSettings> Load(const std::filesystem::path& file, std::string& error);
    // `origin` names the text in error messages.
    static std::optional<SdkSettings> Parse(std::string_view text, const std::string& origin,
                                            std::string& error);
};

} // namespace sdk
