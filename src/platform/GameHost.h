#pragma once
// The contract between a front-end (a window, a browser page, the headless loop) and the game it
// runs. The front-end owns the device side (events, drawing, sound, pacing) and calls the host
// once per frame; the host is the app's game session. Platform code sees nothing of the game but
// this and the engine.

namespace engine {
class Engine;
}

namespace platform {

class GameHost {
public:
    virtual ~GameHost() = default;

    virtual engine::Engine& engine() = 0;
    // Runs one frame of dt unscaled seconds (the front-end's measured or fixed step).
    virtual void Frame(double dt) = 0;
    // True once the run is over (a limit reached, a scripted quit, an error, CloseRequested).
    virtual bool Finished() const = 0;
    // The player closed the window or the page: the run ends after this frame.
    virtual void CloseRequested() = 0;
    // The process exit status the run ends with (valid once Finished).
    virtual int ExitStatus() const = 0;
};

} // namespace platform
