/*
 * Checks the gauntlet's score table through a persistent store that is created anew for each test
 * or case, so no result leans on an earlier one. Runs go in through Record, which answers with the
 * place taken. They are then read back two ways: raw, key by key, and through Table and Best,
 * which bring odd values into bounds and order. Comparing the two shows whether the store itself
 * was kept sorted.
 */
#include "game/GauntletScores.h"
#include "engine/PersistentStore.h"
#include "game/GameManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rumbo {
namespace {

// Reads the ranks straight from the store and skips those without a key, so an unused rank is told
// apart from a stored 0.
std::vector<int64_t> Stored(engine::PersistentStore& store) {
    std::vector<int64_t> out;
    for (int rank = 1; rank <= GauntletScores::kTableSize; ++rank)
        if (store.HasKey(GauntletScores::BestKey(rank)))
            out.push_back(store.GetInt(GauntletScores::BestKey(rank)));
    return out;
}

TEST(GauntletScores, RunsEnterTheTableInOrderAndTheSixthBestDropsOut) {
    struct Case {
        std::vector<int64_t> before;
        int64_t score;
        int place;
        std::vector<int64_t> after;
    };
    const Case cases[] = {
        {{}, 120, 1, {120}},
        {{300, 100}, 200, 2, {300, 200, 100}},
        {{300, 100}, 50, 3, {300, 100, 50}},
        // A tie goes under the score it equals.
        {{300, 200}, 200, 3, {300, 200, 200}},
        {{500, 400, 300, 200, 100}, 450, 2, {500, 450, 400, 300, 200}},
        {{500, 400, 300, 200, 100}, 100, 0, {500, 400, 300, 200, 100}},
        {{500, 400, 300, 200, 100}, 900, 1, {900, 500, 400, 300, 200}},
        // A score of nothing is still a run that finished.
        {{}, 0, 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score));
        engine::PersistentStore store;
        for (size_t i = 0; i < c.before.size(); ++i)
            store.SetInt(GauntletScores::BestKey(static_cast<int>(i) + 1), c.before[i]);
        // Place 0 means the run missed the table: 100 against a full table ending in 100 goes
        // under its equal, which would be sixth.
        EXPECT_EQ(GauntletScores::Record(store, c.score, 3), c.place);
        EXPECT_EQ(Stored(store), c.after);
        EXPECT_EQ(GauntletScores::Table(store), c.after);
        EXPECT_EQ(GauntletScores::Best(store), c.after.front());
    }
}

TEST(GauntletScores, RunsAndTheMostWavesAreCountedAndNeverLowered) {
    engine::PersistentStore store;
    EXPECT_EQ(GauntletScores::Best(store), 0);
    EXPECT_TRUE(GauntletScores::Table(store).empty());
    GauntletScores::Record(store, 300, 6);
    // Lower in both score and waves than the first run, so the run count goes to 2 while the best
    // waves stay at 6.
    GauntletScores::Record(store, 100, 2);
    EXPECT_EQ(store.GetInt(GauntletScores::kRunsKey), 2);
    EXPECT_EQ(store.GetInt(GauntletScores::kBestWavesKey), 6);
    EXPECT_EQ(Stored(store), (std::vector<int64_t>{300, 100}));
}

TEST(GauntletScores, OddStoredValuesReadAsTheirBoundsAndInOrder) {
    engine::PersistentStore store;
    store.SetInt(GauntletScores::BestKey(1), -40);
    store.SetInt(GauntletScores::BestKey(2), int64_t{1} << 40);
    store.SetInt(GauntletScores::BestKey(3), 70);
    // The -40 reads as 0 and 2^40 as kMaxCount, and the three are then sorted from the highest.
    EXPECT_EQ(GauntletScores::Table(store), (std::vector<int64_t>{GameManager::kMaxCount, 70, 0}));
    // A score beyond the counters' limit is held to it, and a negative one to nothing.
    engine::PersistentStore fresh;
    GauntletScores::Record(fresh, int64_t{1} << 40, -3);
    EXPECT_EQ(GauntletScores::Best(fresh), GameManager::kMaxCount);
    EXPECT_EQ(fresh.GetInt(GauntletScores::kBestWavesKey), 0);
}

} // namespace
} // namespace rumbo
