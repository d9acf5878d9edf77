// Rotations: axis conventions, Euler angles both ways, LookRotation.
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

using engine::Quaternion;
using engine::Vector3;

namespace {
// Compares axis by axis, since rotated vectors carry rounding errors; tol is the largest
// difference allowed on one axis.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
} // namespace

TEST(Quaternion, AxisConventions) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(0, -90, 0) * Vector3::forward(), Vector3::left());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // Roll first, then pitch, then yaw.
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // The rightmost factor acts on a vector first, so the roll of 50 stands last and the yaw of 40
    // first.
    Quaternion composed =
        Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50);
    EXPECT_TRUE(q == composed);
    // A zero axis gives no direction to turn about, so the result is no rotation at all.
    EXPECT_TRUE(Quaternion::AngleAxis(45, Vector3::zero()) == Quaternion::identity());
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    // Angles are in [0, 360), so a pitch of 300 stands for -60 and 275 for -85, both still short
    // of the poles.
    const Vector3 cases[] = {{0, 0, 0},   {10, 20, 30},  {80, 170, 5},   {300, 45, 270}, {359, 359, 1},
                             {0, 180, 0}, {45, 270, 90}, {275, 10, 200}, {30, 0, 359}};
    for (Vector3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        ExpectNear(back, e, 2e-3f); // pitch kept within (-90, 90): the same three numbers come back
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
    // Out of range or at the poles the numbers differ, but the rotation is the same.
    for (Vector3 e : {Vector3{90, 30, 0}, Vector3{-90, 10, 20}, Vector3{120, 0, 0}, Vector3{-400, 725, 33}}) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        Quaternion q = Quaternion::Euler(e);
        EXPECT_TRUE(Quaternion::Euler(q.eulerAngles()) == q);
    }
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUp) {
    for (Vector3 dir : {Vector3{1, 0, 0}, Vector3{0, 0, -3}, Vector3{1, 1, 1}, Vector3{-2, 0.5f, 7}}) {
        SCOPED_TRACE(testing::Message() << dir.x << " " << dir.y << " " << dir.z);
        Quaternion q = Quaternion::LookRotation(dir);
        // The directions have different lengths; the length must not affect the rotation, so the
        // result is compared with the unit vector.
        ExpectNear(q * Vector3::forward(), dir.normalized());
        Vector3 right = q * Vector3::right();
        EXPECT_NEAR(right.y, 0, 1e-5f); // no roll: right stays level
        // A level right vector alone would also allow an upside-down result; this rules it out.
        EXPECT_GT((q * Vector3::up()).y, 0);
    }
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::right()) == Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero()) == Quaternion::identity());
    // Straight up: forward still lands on up, and the result is a proper rotation.
    Quaternion up = Quaternion::LookRotation(Vector3::up());
    ExpectNear(up * Vector3::forward(), Vector3::up());
    // Checked because up is parallel to the view direction here, which leaves the usual way of
    // finding right from a cross product with a zero vector.
    EXPECT_NEAR(Vector3::Dot(up * Vector3::right(), up * Vector3::up()), 0, 1e-5f);
    EXPECT_NEAR((up * Vector3::right()).magnitude(), 1, 1e-5f);
}

TEST(Quaternion, InterpolationAndAngles) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(Quaternion::Slerp(a, b, 0.5f) == Quaternion::Euler(0, 45, 0));
    // A factor of 2 is clamped to 1 and stops at b, while the unclamped form goes on to twice the
    // 90 degree turn.
    EXPECT_TRUE(Quaternion::Slerp(a, b, 2) == b);
    EXPECT_TRUE(Quaternion::SlerpUnclamped(a, b, 2) == Quaternion::Euler(0, 180, 0));
    EXPECT_NEAR(Quaternion::Angle(a, b), 90, 1e-3f);
    EXPECT_TRUE(Quaternion::RotateTowards(a, b, 30) == Quaternion::Euler(0, 30, 0));
    // The step of 300 is larger than the 90 degrees left, so it ends on b without overshooting.
    EXPECT_TRUE(Quaternion::RotateTowards(a, b, 300) == b);
    ExpectNear(Quaternion::FromToRotation(Vector3::forward(), Vector3::up()) * Vector3::forward(),
               Vector3::up());
    // Opposite vectors have no single shortest turn: a half turn about any perpendicular axis will
    // do, so just the turned vector is checked.
    ExpectNear(Quaternion::FromToRotation(Vector3::forward(), Vector3::back()) * Vector3::forward(),
               Vector3::back());
    ExpectNear(Quaternion::Inverse(b) * (b * Vector3{1, 2, 3}), {1, 2, 3});
    // q and -q are one rotation.
    EXPECT_TRUE(b == (Quaternion{-b.x, -b.y, -b.z, -b.w}));
}
