#include "app/GameSession.h"

#include "autoplay/AutoplayBot.h"
#include "content/Content.h"
#include "engine/ApplicationEvents.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/input/ScriptedInput.h"
#include "game/GameMode.h"
#include "game/RunSettings.h"
#include "platform/headless/TraceWriter.h"
#include "sdk/SdkRuntime.h"
#include "sdk/SdkSettings.h"

#include <cstdio>

namespace app {

struct GameSession::Extras {
    std::unique_ptr<rumbo::AutoplayBot> bot; // --autoplay; outlives the engine (see ~GameSession)
    size_t levelsPrinted = 0;                // of the run's finished levels (--print-levels)
    size_t gauntletsPrinted = 0;             // and of its finished gauntlets
};

GameSession::GameSession(const RunOptions& options) : options_(options) {
    // Debug lines (the director's count every frame) reach the file only in development.
    engine::Log::Configure(options_.logFile, options_.dev || options_.verbose, options_.dev);
    engine::EngineOptions eo;
    engine_ = std::make_unique<engine::Engine>(eo);
    engine::Engine& e = *engine_;
    if (!options_.traceFile.empty()) trace_ = std::make_unique<platform::TraceWriter>(options_.traceFile, e);
    e.random.InitState(options_.seed);
    e.device.persistentDataPath = options_.dataDir;
    e.device.screenWidth = options_.windowWidth;
    e.device.screenHeight = options_.windowHeight;
    e.SetStore(std::make_unique<engine::PersistentStore>(options_.dataDir / "save.db"));
    // Writes that failed (a lock, a full disk) are tried again on a short backoff, paused or not.
    e.AddHook(engine::Phase::EndOfFrame, [&e] { e.store().Poll(); });

    auto& settings = e.GetService<engine::RunContext>().Get<rumbo::RunSettings>();
    settings.dev = options_.dev;
    settings.autoplay = options_.autoplay;
    e.GetService<engine::RunContext>().Get<rumbo::GameMode>().kind =
        options_.mode == "gauntlet" ? rumbo::GameMode::Kind::Gauntlet : rumbo::GameMode::Kind::Level;

    // The outside-service stand-ins: how they behave, where analytics go, what the remote
    // configuration answers.
    sdk::SdkSettings sdkSettings;
    if (!options_.sdkConfig.empty()) {
        std::string err;
        auto loaded = sdk::SdkSettings::Load(options_.sdkConfig, err);
        if (!loaded) {
            Fail(err);
            return;
        }
        sdkSettings = *loaded;
    }
    if (!options_.remoteConfig.empty()) sdkSettings.remoteConfig.document = options_.remoteConfig;
    // In a window the player closes a full-screen ad; headless it closes itself, and so it does for
    // a bot or a script, which cannot press the close button.
    if (!options_.headless) sdkSettings.autoCloseAds = options_.autoplay || !options_.inputFile.empty();
    auto& sdkRuntime = e.GetService<sdk::SdkRuntime>();
    sdkRuntime.SetDataDirectory(options_.dataDir);
    sdkRuntime.Configure(sdkSettings);
    if (!sdkSettings.seed) sdkRuntime.Seed(options_.seed);

    // The bot plays through scripted input; made first, so its decisions of a frame come before
    // the scripted input applies that frame's commands.
    extras_ = std::make_unique<Extras>();
    if (options_.autoplay) {
        extras_->bot = std::make_unique<rumbo::AutoplayBot>(e, options_.seed);
        extras_->bot->PlayGauntlet(options_.mode == "gauntlet");
    }

    // Scripted input goes through the same device path as a real finger or key.
    if (!options_.inputFile.empty()) {
        auto& script = e.GetService<engine::ScriptedInput>();
        if (!script.LoadFile(options_.inputFile)) {
            Fail(script.error());
            return;
        }
        script.onQuit = [this] { Quit(EndReason::Quit); };
    }

    if (trace_ && !trace_->failure().empty()) {
        Fail(trace_->failure());
        return;
    }
    std::string err = rumbo::content::Start(e, {options_.scene, options_.level});
    if (!err.empty()) Fail(err);
}

void GameSession::Fail(const std::string& message) {
    // One line on the console (the one below); the log file and the trace keep it too.
    engine::Log::Info("Run stopped: " + message);
    std::fprintf(stderr, "rumbo: %s\n", message.c_str());
    if (endReason_ == EndReason::None) failure_ = message;
    Quit(EndReason::Error);
}

std::string GameSession::endReasonText() const {
    switch (endReason_) {
    case EndReason::None:
        return "shutdown";
    case EndReason::TimeLimit:
        return "time-limit";
    case EndReason::Levels:
        return "levels";
    case EndReason::Quit:
        return "quit";
    case EndReason::PlayerQuit:
        return "player-quit";
    case EndReason::WindowClosed:
        return "window-closed";
    case EndReason::Signal:
        return "signal";
    case EndReason::Error:
        return "error: " + failure_;
    case EndReason::OutputFailed:
        return "output-failed: " + failure_;
    }
    return "shutdown";
}

GameSession::~GameSession() {
    // The last chance for writes that are still waiting for the disk; said before the trace ends.
    if (!engine_->store().SaveNow())
        engine::Log::Errorf(
            "Progress of this run could not be written to {} before quitting; it keeps what it "
            "last saved.",
            engine_->store().path().string());
    if (engine::Trace::Enabled()) engine::Trace::Emit("end", {{"reason", endReasonText()}});
    engine_.reset();
    trace_.reset();
    engine::Log::Shutdown();
}

void GameSession::Quit(EndReason reason) {
    if (endReason_ == EndReason::None) endReason_ = reason;
}

void GameSession::Frame(double dt) {
    if (Finished()) return;
    engine_->Step(dt);
    if (trace_ && !trace_->failure().empty()) {
        // Said at error level: the console shows it whatever --verbose says.
        engine::Log::Error("Run stopped: " + trace_->failure());
        failure_ = trace_->failure();
        Quit(EndReason::OutputFailed);
        return;
    }
    const auto& results = engine_->GetService<engine::RunContext>().Get<rumbo::RunResults>();
    for (; extras_->levelsPrinted < results.levels.size(); ++extras_->levelsPrinted) {
        if (!options_.printLevels) continue;
        const auto& l = results.levels[extras_->levelsPrinted];
        std::printf("level: %s %s, coins %d, stored level %d\n", l.environment.c_str(),
                    l.won ? "won" : "lost", l.coins, l.storedLevel);
        std::fflush(stdout);
    }
    for (; extras_->gauntletsPrinted < results.gauntlets.size(); ++extras_->gauntletsPrinted) {
        if (!options_.printLevels) continue;
        const auto& g = results.gauntlets[extras_->gauntletsPrinted];
        std::printf("gauntlet: %s wave %d, %d knock-outs, score %lld, coins %d\n", g.environment.c_str(),
                    g.wave, g.knockOuts, static_cast<long long>(g.score), g.coins);
        std::fflush(stdout);
    }
    if (auto* app = engine_->FindService<engine::ApplicationEvents>(); app && app->quitRequested())
        Quit(EndReason::PlayerQuit);
    if (options_.timeLimit && engine_->time.unscaledTime + 1e-9 >= *options_.timeLimit)
        Quit(EndReason::TimeLimit);
    if (options_.levels && results.finished() >= static_cast<size_t>(*options_.levels))
        Quit(EndReason::Levels);
}

} // namespace app
