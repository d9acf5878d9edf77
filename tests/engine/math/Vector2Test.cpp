/*
 * Checks that 2D vectors keep the 3D tolerances: equality within 1e-5, and zero when normalising a
 * vector that short.
 */
#include "engine/math/Vector2.h"

#include <gtest/gtest.h>

using engine::Vector2;

TEST(Vector2, SameRulesAsVector3) {
    EXPECT_TRUE(Vector2(0, 0) == Vector2(0.9e-5f, 0));
    EXPECT_FALSE(Vector2(0, 0) == Vector2(0, 1.1e-5f));
    // Compared through the exact squared length, because == would also accept a tiny non-zero
    // vector.
    EXPECT_EQ(Vector2(1e-5f, 0).normalized().sqrMagnitude(), 0.0f);
    EXPECT_NEAR(Vector2(3, 4).normalized().x, 0.6f, 1e-6f);
    EXPECT_NEAR(Vector2::ClampMagnitude({3, 4}, 1).magnitude(), 1, 1e-6f);
    EXPECT_EQ(Vector2::ClampMagnitude({0.3f, 0.4f}, 1), Vector2(0.3f, 0.4f));
}
