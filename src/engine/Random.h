#pragma once
#include <cstdint>

namespace engine {

// The engine's one generator. Everything random in the game draws from it so that a seed replays
// a run. The algorithm (xoshiro128**) is fixed here rather than taken from the standard library,
// whose distributions differ between implementations.
class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 0x5eed) { InitState(seed); }
    void InitState(uint64_t seed);

    uint32_t NextU32();
    // [min, max) for integers; min when max <= min.
    int Range(int min, int max);
    // [min, max] for floats, both ends included.
    float Range(float min, float max);
    // [0, 1] inclusive.
    float value();

private:
    uint32_t s_[4];
};

} // namespace engine
