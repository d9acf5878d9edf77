#pragma once
#include "platform/GameHost.h"
#include "platform/sdl/FrameClock.h"
#include "platform/sdl/QualityGovernor.h"

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace platform::sdl {

class FrameRenderer;
class SdlAudio;
class SdlInput;
class Window;

// How the window front-end runs its frames (from the command line, through the app).
struct FrontEndSettings {
    bool dev = false; // the frame-statistics overlay (F3 toggles it)
    // -1 follows the display (vsync), 0 runs unpaced, N caps at N fps.
    int maxFps = -1;
    // Every frame steps the game by fixedDt, not by the time it took, so a seed gives the same
    // frames however fast they are drawn. Pacing is unchanged.
    bool fixedStep = false;
    double fixedDt = 1.0 / 60.0;
    std::filesystem::path screenshotFile; // a PNG of the frame at screenshotAt unscaled seconds
    double screenshotAt = 0;
    // The renderer's tier; none: chosen from the measured frame times (High under fixedStep, so
    // that a seed gives the same pictures on every machine).
    std::optional<QualityTier> quality;
};

// The game in a window: SDL events in, one frame of the host, the frame drawn, the screenshot if
// one is due, then the swap. Stops when the host finishes or the window is closed. While the window
// is minimised the game's clock stands still and its sound holds. Focus loss and backgrounding are
// reported as application events (engine::ApplicationEvents); what they mean is the game's call.
// A full-screen ad has every key, button, pointer and pad to itself while it is up; its close
// button, Escape and pad B close it.
class WindowedGame {
public:
    // The host must outlive this.
    WindowedGame(GameHost& host, const FrontEndSettings& settings, Window& window, FrameRenderer& renderer);
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    // Runs to the end; returns the process exit status.
    int Run();
    // One pass of the loop: events, a frame, the picture. False once the run is over.
    bool Step();
    int exitStatus() const;
    engine::Engine& engine();

    // Runs after each frame is drawn and before the swap, while the frame can still be read back
    // (Screenshot::Capture): captures at moments picked by the game's state rather than a time.
    std::function<void()> onFrameDrawn;

private:
    void HandleEvent(const SDL_Event& ev);
    void HandleWindowEvent(const SDL_WindowEvent& w);
    // Input that a full-screen ad or a banner takes; true when the game must not see it.
    bool HandleAdInput(const SDL_Event& ev);
    void HoldInputUnderAd();
    void SetBackground(bool background);
    void SetFocus(bool focus);
    void SyncScreenSize();
    void MaybeScreenshot();
    void LogCost() const;

    GameHost& host_;
    FrontEndSettings settings_;
    Window& window_;
    FrameRenderer& renderer_;
    std::unique_ptr<SdlInput> input_;
    SdlAudio* audio_ = nullptr; // owned by the engine's audio system
    FrameClock clock_;
    QualityGovernor quality_;
    double lastWait_ = 0; // the pacing sleep after the last frame
    // The game's CPU time of the last frames (logic, and building what to draw), for the line the
    // run ends with: the part of a frame that a faster GPU would not make shorter.
    static constexpr size_t kCostFrames = 3600;
    std::vector<float> logicCost_, listCost_;
    size_t costAt_ = 0;
    bool background_ = false;
    bool focus_ = true;
    bool adHeld_ = false; // a full-screen ad had the input at the last frame
    bool screenshotTaken_ = false;
    bool quit_ = false;
    double lastStart_ = 0;
    double fpsStart_ = 0;
    int fpsFrames_ = 0;
};

} // namespace platform::sdl
