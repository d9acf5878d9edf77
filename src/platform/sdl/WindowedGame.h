#pragma once
#include "platform/headless/RunOptions.h"
#include "platform/sdl/FrameClock.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace platform {
class GameSession;
}

namespace platform::sdl {

class FrameRenderer;
class SdlAudio;
class SdlInput;
class Window;

// The game in a window: SDL events in, one engine frame, the frame drawn, the screenshot if one
// is due, then the swap. Stops when the session finishes or the window is closed. While the window
// is minimised the game's clock stands still and its sound holds.
class WindowedGame {
public:
    WindowedGame(const RunOptions& options, Window& window, FrameRenderer& renderer);
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    // Runs to the end; returns the process exit status.
    int Run();
    // One pass of the loop: events, a frame, the picture. False once the run is over.
    bool Step();
    int exitStatus() const;
    engine::Engine& engine();

    // Pauses a fight in progress through the game's own pause (the panel shows, time stops), as
    // a phone game does when the player leaves it. Nothing happens outside a fight, or when it is
    // already paused or decided.
    static bool PauseFight(engine::Engine& e);

    // Runs after each frame is drawn and before the swap, while the frame can still be read back
    // (Screenshot::Capture): captures at moments picked by the game's state rather than a time.
    std::function<void()> onFrameDrawn;

private:
    void HandleEvent(const SDL_Event& ev);
    void HandleWindowEvent(const SDL_WindowEvent& w);
    bool HandleAdPointer(const SDL_Event& ev);
    void SetBackground(bool background);
    void SyncScreenSize();
    void MaybeScreenshot();

    const RunOptions& options_;
    Window& window_;
    FrameRenderer& renderer_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<SdlInput> input_;
    SdlAudio* audio_ = nullptr; // owned by the engine's audio system
    FrameClock clock_;
    bool background_ = false;
    bool screenshotTaken_ = false;
    bool quit_ = false;
    double lastStart_ = 0;
    double fpsStart_ = 0;
    int fpsFrames_ = 0;
};

} // namespace platform::sdl
