#pragma once
// Value types of the AdMob network's interface, as the stand-in hands them out.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// A default ad request: no keywords, no extras.
struct AdRequest {};

// The network's seven banner anchors.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* ToString(AdPosition p);

// Density-independent pixels, as the network lays banners out.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
    bool operator==(const AdSize&) const = default;
};

// What an impression earned: micros of the currency (1 000 000 = one unit).
struct AdValue {
    std::string currencyCode;
    int64_t value = 0;
    int precision = 0; // 0 unknown, 1 estimated, 2 publisher provided, 3 precise
};

// The failure kinds of loads on this network, with their codes and messages.
enum class AdErrorKind { InternalError = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3 };
const char* ToString(AdErrorKind k);
std::optional<AdErrorKind> ParseAdErrorKind(std::string_view name);

struct AdError {
    int code = 0;
    std::string domain = "com.google.android.gms.ads";
    std::string message;
    int GetCode() const { return code; }
    const std::string& GetMessage() const { return message; }
    static AdError FromKind(AdErrorKind k);
};

struct Reward {
    std::string type;
    double amount = 0;
};

enum class AppState { Background, Foreground };
const char* ToString(AppState s);

struct AdapterStatus {
    bool ready = false;
    std::string description;
    int latencyMillis = 0;
};

// Handed to the initialisation-complete callback.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
};

} // namespace sdk
