#include "game/GauntletScores.h"

#include "engine/PersistentStore.h"
#include "game/GameManager.h"

#include <algorithm>
#include <array>
#include <functional>

namespace rumbo {

const char* GauntletScores::BestKey(int rank) {
    static constexpr std::array<const char*, kTableSize> kKeys{
        "GauntletBest1", "GauntletBest2", "GauntletBest3", "GauntletBest4", "GauntletBest5"};
    return kKeys[static_cast<size_t>(std::clamp(rank, 1, kTableSize) - 1)];
}

std::vector<int64_t> GauntletScores::Table(engine::PersistentStore& store) {
    std::vector<int64_t> out;
    for (int rank = 1; rank <= kTableSize; ++rank)
        if (store.HasKey(BestKey(rank)))
            out.push_back(store.GetInRange(BestKey(rank), 0, GameManager::kMaxCount));
    std::sort(out.begin(), out.end(), std::greater<>());
    return out;
}

int64_t GauntletScores::Best(engine::PersistentStore& store) {
    auto table = Table(store);
    return table.empty() ? 0 : table.front();
}

int GauntletScores::Record(engine::PersistentStore& store, int64_t score, int64_t wavesCleared) {
    score = std::clamp<int64_t>(score, 0, GameManager::kMaxCount);
    store.AddInt(kRunsKey, 1, 0, GameManager::kMaxCount);
    store.MaxInt(kBestWavesKey, std::clamp<int64_t>(wavesCleared, 0, GameManager::kMaxCount));
    // The score walks down the table: each place keeps the larger of what it held and what
    // arrives, and hands the smaller one on to the next place. Each step is a maximum taken on
    // disk, so what another game entered meanwhile is kept rather than overwritten; at worst its
    // lower entry moves one place down.
    int place = 0;
    int64_t carry = score;
    for (int rank = 1; rank <= kTableSize; ++rank) {
        const char* key = BestKey(rank);
        if (!store.HasKey(key)) {
            store.MaxInt(key, carry);
            if (place == 0) place = rank;
            break;
        }
        const int64_t held = store.GetInRange(key, 0, GameManager::kMaxCount);
        if (carry <= held) continue;
        store.MaxInt(key, carry);
        if (place == 0) place = rank;
        carry = held;
    }
    return place;
}

} // namespace rumbo
