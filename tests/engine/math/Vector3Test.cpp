// Vector rules shared by all game code: approximate equality and normalising short vectors.
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

using engine::Vector3;

TEST(Vector3, EqualWhenTheSquaredDistanceIsBelowOneE5Squared) {
    struct Case {
        Vector3 a, b;
        bool equal;
    };
    // The limit on the squared distance is 1e-10: 0.9e-5 squared is 0.81e-10 and passes, 1.1e-5
    // squared is 1.21e-10 and fails.
    const Case cases[] = {
        {{0, 0, 0}, {0.9e-5f, 0, 0}, true},
        {{0, 0, 0}, {1.1e-5f, 0, 0}, false},
        {{0, 0, 0}, {0.5e-5f, 0.5e-5f, 0.5e-5f}, true},  // squared distance 0.75e-10
        {{0, 0, 0}, {0.6e-5f, 0.6e-5f, 0.6e-5f}, false}, // 1.08e-10: each axis is close, the sum is not
        {{100, 0, 0}, {100, 0, 0.9e-5f}, true},
        {{1, 2, 3}, {1, 2, 3}, true},
        {{0, 0, 0}, {0, 0, -2e-5f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.x << "," << c.b.y << "," << c.b.z);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Checked separately so that != stays the exact opposite of ==.
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(Vector3, NormalisingAVectorNoLongerThanOneE5GivesZero) {
    // A length of exactly 1e-5 still counts as too short. The squared length is compared exactly,
    // since == would let a tiny remainder pass as zero.
    EXPECT_EQ(Vector3(1e-5f, 0, 0).normalized().sqrMagnitude(), 0.0f);
    EXPECT_EQ(Vector3(0, 0.5e-5f, 0.5e-5f).normalized().sqrMagnitude(), 0.0f);
    EXPECT_EQ(Vector3::zero().normalized().sqrMagnitude(), 0.0f);
    // Just above the limit the vector gets its full unit length, with no fading in between.
    Vector3 n = Vector3(2e-5f, 0, 0).normalized();
    EXPECT_NEAR(n.x, 1.0f, 1e-6f);
    Vector3 m = Vector3(3, -4, 12).normalized();
    EXPECT_NEAR(m.magnitude(), 1.0f, 1e-6f);
    // The length of (3, -4, 12) is 13, as 9 + 16 + 144 = 169.
    EXPECT_NEAR(m.y, -4.0f / 13, 1e-6f);
}

TEST(Vector3, Helpers) {
    // Fixes the sign of the cross product: swapping the arguments would give left.
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32);
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5);
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
    // The step of 3 is longer than the distance of 1, so it stops at the target.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0));
    EXPECT_EQ(Vector3::ProjectOnPlane({1, 5, 2}, Vector3::up()), Vector3(1, 0, 2));
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90, 1e-4f);
    // A zero vector has no direction; the angle is defined as 0 rather than NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::right()), 0);
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2), Vector3(10, 0, 0));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 2), Vector3(20, 0, 0));
}
