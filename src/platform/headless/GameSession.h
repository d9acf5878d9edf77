#pragma once
#include "platform/headless/RunOptions.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace platform {

class TraceWriter;

// One run of the game, whatever drives its frames: sets up the log, the engine, the save store,
// the trace, the command-line settings and the first scene, and knows when the run is over.
// The headless loop and the windowed front-end both drive a GameSession.
class GameSession {
public:
    explicit GameSession(const RunOptions& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::Engine& engine() { return *engine_; }
    const RunOptions& options() const { return options_; }

    // Runs one frame of dt unscaled seconds.
    void Frame(double dt);
    // True once a limit of the command line (time, levels, a scripted quit) has been reached or
    // Quit was called; endReason says which.
    bool Finished() const { return !endReason_.empty(); }
    const std::string& endReason() const { return endReason_; }
    void Quit(const std::string& reason);
    // Ends the run before it starts with a one-line message (exit status 2).
    void Fail(const std::string& message);
    bool failed() const { return endReason_.rfind("error", 0) == 0; }

private:
    RunOptions options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<TraceWriter> trace_;
    std::string endReason_;
    struct Extras;
    std::unique_ptr<Extras> extras_;
};

// The headless loop: fixed step, unpaced unless --realtime. Returns the process exit status.
int RunHeadless(const RunOptions& options);

} // namespace platform
