#pragma once
#include <cstdint>
#include <vector>

namespace engine {
class PersistentStore;
} // namespace engine

namespace rumbo {

// The gauntlet's best scores, kept in the store beside the level and the coins: the five best
// scores in order (GauntletBest1 the best), the most waves cleared in one run and how many runs were
// played. Every write is a maximum or an addition applied to the value on disk, so a second game
// on the same save never lowers a best nor loses a run it counted.
struct GauntletScores {
    static constexpr int kTableSize = 5;
    static constexpr const char* kBestWavesKey = "GauntletBestWaves";
    static constexpr const char* kRunsKey = "GauntletRuns";
    // "GauntletBest1" .. "GauntletBest5".
    static const char* BestKey(int rank);

    // The stored table, best first, without the empty places. A stored value out of range (below
    // 0, above the counters' limit) reads as its bound; a table out of order reads sorted.
    static std::vector<int64_t> Table(engine::PersistentStore& store);
    static int64_t Best(engine::PersistentStore& store);
    // Enters one finished run. Returns its place in the table (1..5), or 0 when five better or
    // equal scores are kept already.
    static int Record(engine::PersistentStore& store, int64_t score, int64_t wavesCleared);
};

} // namespace rumbo
