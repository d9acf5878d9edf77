#pragma once

namespace rumbo {

// Which fight the next load of the gameplay scene builds: a level of the level cycle, or a
// gauntlet of waves. Chosen by the menu's buttons (or --mode); the level cycle's texts, analytics
// and stored Level belong to levels alone. A retry or a restart keeps the mode it was played in.
struct GameMode {
    enum class Kind { Level, Gauntlet };
    static inline Kind current = Kind::Level;
    static bool Gauntlet() { return current == Kind::Gauntlet; }
};

} // namespace rumbo
