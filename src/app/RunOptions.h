#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// Everything the command line can say about a run.
struct RunOptions {
    bool headless = false;
    bool realtime = false;
    bool dev = false;
    bool verbose = false;          // info lines on the console too
    std::filesystem::path dataDir; // resolved: never empty after ParseCommandLine
    bool dataDirGiven = false;     // --data-dir was on the command line
    std::filesystem::path logFile; // resolved
    uint64_t seed = 1;
    double fixedDt = 1.0 / 60.0;     // seconds per frame of the fixed clock
    std::optional<double> timeLimit; // unscaled seconds
    std::filesystem::path inputFile;
    std::filesystem::path traceFile;
    bool autoplay = false;
    // "level" or "gauntlet": what the bot plays from the menu, and what --level starts.
    std::string mode = "level";
    std::optional<int> levels;
    std::filesystem::path remoteConfig;
    std::filesystem::path sdkConfig;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    // Windowed frame-rate cap: -1 follows the display (vsync), 0 runs unpaced, N caps at N fps.
    int maxFps = -1;
    // Windowed: every frame steps the game by fixedDt, not by the time it took, so a seed gives
    // the same frames however fast they are drawn. Pacing (vsync, maxFps) is unchanged.
    bool fixedStep = false;
    // Windowed renderer tier, "low", "medium" or "high"; empty: chosen from the frame rate.
    std::string quality;
    std::filesystem::path screenshotFile;
    double screenshotAt = 0;
    std::string level; // EnvironmentN, development only
    std::string scene; // a scene of the build list, development only
    // Prints one line per finished level (the no-display demo).
    bool printLevels = false;
};

} // namespace app
