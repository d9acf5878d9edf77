// The engine's generator: integer ranges exclude the top, float ranges include both ends, and a
// seed replays the same draws.
#include "engine/Random.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

// Draws many values from fixed seeds, so a failure can be repeated run after run. The argument
// types pick the overload: int bounds give a half-open range, float bounds a closed one. The last
// two tests compare whole sequences, between generators and then between the static helpers and a
// generator with the same seed, so they depend on the number and order of draws as well as on the
// values.
TEST(Random, IntegerRangeExcludesItsUpperBound) {
    engine::RandomGenerator g(42);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        int v = g.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // Set equality also checks coverage: 0, 1 and 2 must each turn up at least once in the 1000
    // draws.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));

    std::set<int> negative;
    for (int i = 0; i < 1000; ++i)
        negative.insert(g.Range(-2, 1));
    EXPECT_EQ(negative, (std::set<int>{-2, -1, 0}));
}

TEST(Random, EmptyOrReversedIntegerRangeGivesItsMinimum) {
    engine::RandomGenerator g(1);
    EXPECT_EQ(g.Range(5, 5), 5);
    EXPECT_EQ(g.Range(5, 2), 5);
    // The widest range works without overflow.
    for (int i = 0; i < 100; ++i) {
        // The width here is 4294967295, more than a signed 32-bit int can hold. The lower bound
        // needs no check, since no int32 lies below INT32_MIN.
        int v = g.Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
    }
}

TEST(Random, FloatRangeStaysInsideAndIncludesBothEnds) {
    engine::RandomGenerator g(7);
    for (int i = 0; i < 10000; ++i) {
        float v = g.Range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        float u = g.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // Seeds found by search whose first draw is exactly an end of the range.
    engine::RandomGenerator low(3054910), high(17296265);
    // Exact equality holds for this seed's first draw alone, so a change to the generator or to
    // its float mapping calls for newly searched seeds.
    EXPECT_EQ(low.Range(2.0f, 5.0f), 2.0f);
    EXPECT_EQ(high.Range(2.0f, 5.0f), 5.0f);
    // Reversed bounds still stay between them.
    for (int i = 0; i < 1000; ++i) {
        float v = g.Range(3.0f, 1.0f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 3.0f);
    }
}

TEST(Random, SameSeedReplaysTheSameDraws) {
    // Mixes integer and float draws from one stream, 100 values in all; integers below 100 convert
    // to float exactly, so comparing with == is sound.
    auto draw = [](engine::RandomGenerator& g) {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(g.Range(0, 100)));
            out.push_back(g.Range(-1.0f, 1.0f));
        }
        return out;
    };
    engine::RandomGenerator a(1234), b(1234), c(1235);
    auto first = draw(a);
    EXPECT_EQ(first, draw(b));
    EXPECT_NE(first, draw(c));
    a.InitState(1234);
    // By now a has advanced by 100 draws, so equality shows that InitState discards the old
    // position.
    EXPECT_EQ(draw(a), first);
}

TEST(Random, StaticHelpersDrawFromTheEngineGenerator) {
    engine::Engine e;
    engine::Random::InitState(99);
    std::vector<int> viaHelper;
    for (int i = 0; i < 20; ++i)
        viaHelper.push_back(engine::Random::Range(0, 1000));
    engine::RandomGenerator g(99);
    std::vector<int> direct;
    for (int i = 0; i < 20; ++i)
        direct.push_back(g.Range(0, 1000));
    EXPECT_EQ(viaHelper, direct);
}
