#pragma once
#include "engine/RunContext.h"

#include <cstdint>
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

// The levels and gauntlets this run has finished, in order: the harness stops after --levels
// (a gauntlet counts as one) and prints each one.
struct RunResults {
    struct Level {
        std::string environment;
        bool won = false;
        int coins = 0;       // of the level
        int storedLevel = 0; // the level the save holds afterwards
    };
    struct Gauntlet {
        std::string environment;
        int wave = 0; // the wave the player fell in
        int knockOuts = 0;
        int64_t score = 0;
        int coins = 0;
    };
    std::vector<Level> levels;
    std::vector<Gauntlet> gauntlets;

    size_t finished() const { return levels.size() + gauntlets.size(); }

    static RunResults& Current() { return engine::RunContext::Current<RunResults>(); }
    static void LevelFinished(const std::string& environment, bool won, int coins, int storedLevel) {
        Current().levels.push_back({environment, won, coins, storedLevel});
    }
    static void GauntletFinished(const std::string& environment, int wave, int knockOuts, int64_t score,
                                 int coins) {
        Current().gauntlets.push_back({environment, wave, knockOuts, score, coins});
    }
};

} // namespace rumbo
