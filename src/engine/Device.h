#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WebGLPlayer, Headless };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Local calendar time, as the device's clock shows it.
struct DateTime {
    std::chrono::system_clock::time_point utc;
    DateTime AddHours(double h) const {
        return {utc + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                          std::chrono::duration<double>(h * 3600.0))};
    }
    DateTime AddSeconds(double s) const { return AddHours(s / 3600.0); }
    // Spelt out: not every standard library has <=> for time points yet.
    bool operator==(const DateTime& o) const { return utc == o.utc; }
    bool operator!=(const DateTime& o) const { return utc != o.utc; }
    bool operator<(const DateTime& o) const { return utc < o.utc; }
    bool operator<=(const DateTime& o) const { return utc <= o.utc; }
    bool operator>(const DateTime& o) const { return utc > o.utc; }
    bool operator>=(const DateTime& o) const { return utc >= o.utc; }
};

// The parts of the screen the system draws over (a notch, rounded corners, a home indicator), in
// pixels from each edge. The platform fills them; a desktop window has none.
struct ScreenInsets {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Device queries. Tests and the headless harness set them; the windowed front-end fills them from
// the real device.
class Device {
public:
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    int screenWidth = 1280;
    int screenHeight = 720;
    float dpi = 96;
    // An interface keeps what must be seen and touched inside these.
    ScreenInsets safeAreaInsets;
    // Where the game may write its files (save, analytics); empty means nowhere (tests).
    std::filesystem::path persistentDataPath;
    // A front-end whose save lives in memory and is copied elsewhere (the browser's, to IndexedDB)
    // says here why the copies fail, for the player's notice; empty while they land.
    std::string saveCopyProblem;

    // Now on the device's clock; a fixed value set by a test stays until cleared.
    DateTime Now() const;
    void SetNow(std::optional<DateTime> fixed) { fixedNow_ = fixed; }
    // Moves a fixed clock on (tests of expiry times).
    void Advance(double seconds);

private:
    std::optional<DateTime> fixedNow_;
};

const char* ToString(RuntimePlatform p);

} // namespace engine
