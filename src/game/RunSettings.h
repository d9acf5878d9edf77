#pragma once
#include "engine/RunContext.h"

#include <string>
#include <vector>

namespace rumbo {

// How this run of the game was started, from the command line, before the first scene loads.
// A record of the run's context (engine::RunContext), filled by the session that starts the run.
struct RunSettings {
    // Development facilities (debug keys, scene reload). Off for players.
    bool dev = false;
    // A bot plays through the scripted-input path.
    bool autoplay = false;

    static RunSettings& Current() { return engine::RunContext::Current<RunSettings>(); }
};

// The levels this run has finished (won or lost), in order: the harness stops after --levels and
// prints each one.
struct RunResults {
    struct Level {
        std::string environment;
        bool won = false;
        int coins = 0;       // of the level
        int storedLevel = 0; // the level the save holds afterwards
    };
    std::vector<Level> levels;

    static RunResults& Current() { return engine::RunContext::Current<RunResults>(); }
    static void LevelFinished(const std::string& environment, bool won, int coins, int storedLevel) {
        Current().levels.push_back({environment, won, coins, storedLevel});
    }
};

} // namespace rumbo
