#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace rumbo {

// Process-wide settings of one run of the game, set from the command line before the first scene
// loads, and the few facts about the run that the harness reads back.
struct RunSettings {
    // Development facilities (debug keys, scene reload). Off for players.
    static inline bool dev = false;
    // A bot plays through the scripted-input path.
    static inline bool autoplay = false;
    // Levels finished (won or lost) so far in this run; the harness stops after --levels.
    static inline int levelsFinished = 0;
    // Called once per finished level with (environment, won, coins of the level, stored level).
    static inline std::function<void(const std::string&, bool, int, int)> onLevelFinished;

    // Called once per finished gauntlet with (environment, wave reached, knock-outs, score, coins).
    static inline std::function<void(const std::string&, int, int, int64_t, int)> onGauntletFinished;

    static void LevelFinished(const std::string& environment, bool won, int coins, int storedLevel) {
        ++levelsFinished;
        if (onLevelFinished) onLevelFinished(environment, won, coins, storedLevel);
    }
    // A gauntlet counts as one finished level for --levels.
    static void GauntletFinished(const std::string& environment, int wave, int knockOuts, int64_t score,
                                 int coins) {
        ++levelsFinished;
        if (onGauntletFinished) onGauntletFinished(environment, wave, knockOuts, score, coins);
    }
    static void Reset() {
        dev = false;
        autoplay = false;
        levelsFinished = 0;
        onLevelFinished = nullptr;
        onGauntletFinished = nullptr;
    }
};

} // namespace rumbo
