#pragma once
#include "engine/RunContext.h"

namespace rumbo {

// Which fight the next load of the gameplay scene builds: a level of the level cycle, or a
// gauntlet of waves. Chosen by the menu's buttons (or --mode); the level cycle's texts, analytics
// and stored Level belong to levels alone. A retry or a restart keeps the mode it was played in.
// A record of the run's context: a new run starts in the level cycle.
struct GameMode {
    enum class Kind { Level, Gauntlet };
    Kind kind = Kind::Level;

    static GameMode& Current() { return engine::RunContext::Current<GameMode>(); }
    static void Choose(Kind k) { Current().kind = k; }
    static bool Gauntlet() { return Current().kind == Kind::Gauntlet; }
};

} // namespace rumbo
