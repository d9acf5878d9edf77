#pragma once
#include "app/RunOptions.h"
#include "platform/GameHost.h"

#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace platform {
class TraceWriter;
}

namespace app {

// Why a run ended. The trace's `end` record carries the text of EndReasonText.
enum class EndReason {
    None,         // still running
    TimeLimit,    // --time-limit reached
    Levels,       // --levels finished
    Quit,         // a scripted quit
    PlayerQuit,   // the player chose Quit in the menu
    WindowClosed, // the player closed the window or the page
    Signal,       // SIGTERM, SIGINT or SIGHUP
    Error,        // a bad file or setting: one line on stderr, exit status 2
    OutputFailed, // the trace could not be written (a full disk): one line on stderr, exit status 1
};

// One run of the game, whatever drives its frames: sets up the log, the engine, the save store,
// the trace, the command-line settings and the first scene, and knows when the run is over.
// The headless loop and the windowed and browser front-ends all drive a GameSession.
class GameSession : public platform::GameHost {
public:
    explicit GameSession(const RunOptions& options);
    ~GameSession() override;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::Engine& engine() override { return *engine_; }
    const RunOptions& options() const { return options_; }

    // Runs one frame of dt unscaled seconds.
    void Frame(double dt) override;
    // True once a limit of the command line (time, levels, a scripted quit) has been reached or
    // Quit was called; endReason says which.
    bool Finished() const override { return endReason_ != EndReason::None; }
    void CloseRequested() override { Quit(EndReason::WindowClosed); }
    int ExitStatus() const override { return failed() ? 2 : endReason_ == EndReason::OutputFailed ? 1 : 0; }

    EndReason endReason() const { return endReason_; }
    // As the trace writes it: "time-limit", "levels", "quit", "player-quit", "window-closed", "signal",
    // "error: <message>", "output-failed: <message>"; "shutdown" while still running.
    std::string endReasonText() const;
    // The first reason given wins.
    void Quit(EndReason reason);
    // Ends the run before it starts with a one-line message (exit status 2).
    void Fail(const std::string& message);
    bool failed() const { return endReason_ == EndReason::Error; }
    // The one-line message of a failed run (Error or OutputFailed).
    const std::string& failure() const { return failure_; }

private:
    RunOptions options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<platform::TraceWriter> trace_;
    EndReason endReason_ = EndReason::None;
    std::string failure_; // the one-line message of an Error
    struct Extras;
    std::unique_ptr<Extras> extras_;
};

} // namespace app
