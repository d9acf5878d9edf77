// The stick target: a sphere swept along the stick direction seen from the main camera.
#include "CombatArena.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

#include <cmath>

#include <gtest/gtest.h>

namespace combattest {
namespace {

// The stick is written straight into the movement component (its widget is not in this scene).
void Stick(Arena& a, engine::Vector2 v) {
    a.movement->SetEnabled(false);
    a.movement->moveAxis = v;
    a.Step();
}

TEST(EnemyDetection, FindsTheEnemyInTheStickDirectionRelativeToTheCamera) {
    Arena a({{0, 0, 6}, {6, 0, 0}, {-6, 0, 0}});
    Stick(a, {0, 1});
    EXPECT_EQ(a.detection->CurrentTarget(), a.enemies[0]);
    Stick(a, {0.3f, 0}); // a half push counts in full
    EXPECT_EQ(a.detection->CurrentTarget(), a.enemies[1]);
    EXPECT_FLOAT_EQ(a.detection->InputMagnitude(), 1);

    // Turn the camera to look along +x: "forward" on the stick is now world +x.
    auto* cam = engine::Camera::main()->sceneObject();
    cam->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    Stick(a, {0, 1});
    EXPECT_EQ(a.detection->CurrentTarget(), a.enemies[1]);
    Stick(a, {0, -1});
    EXPECT_EQ(a.detection->CurrentTarget(), a.enemies[2]);
}

TEST(EnemyDetection, ReleasedStickKeepsTheTargetAndFindsNothing) {
    Arena a({{0, 0, 6}});
    Stick(a, {0, 1});
    ASSERT_EQ(a.detection->CurrentTarget(), a.enemies[0]);
    Stick(a, {0, 0});
    EXPECT_EQ(a.detection->inputDirection, Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(a.detection->InputMagnitude(), 0);
    EXPECT_EQ(a.detection->CurrentTarget(), a.enemies[0]);
    Stick(a, {-1, 0}); // empty space: still unchanged
    EXPECT_EQ(a.detection->CurrentTarget(), a.enemies[0]);
}

TEST(EnemyDetection, KnockedOutEnemiesAndOtherLayersAreNotTargets) {
    Arena a({{0, 0, 6}, {6, 0, 0}});
    a.enemies[0]->health = 0;
    Stick(a, {0, 1});
    EXPECT_EQ(a.detection->CurrentTarget(), nullptr);
    Stick(a, {1, 0});
    EXPECT_EQ(a.detection->CurrentTarget(), a.enemies[1]);
    // A first hit on an object of another layer is not seen at all.
    a.enemies[0]->health = 3;
    a.enemies[0]->sceneObject()->layer = 0;
    Stick(a, {0, 1});
    EXPECT_EQ(a.detection->CurrentTarget(), a.enemies[1]);
}

TEST(EnemyDetection, CameraLookingStraightDownKeepsOnlyTheSidewaysAxis) {
    Arena a({{0, 0, 6}, {6, 0, 0}});
    engine::Camera::main()->sceneObject()->transform().SetRotation(engine::Quaternion::Euler(90, 0, 0));
    Stick(a, {0, 1});
    EXPECT_EQ(a.detection->inputDirection, Vector3(0, 0, 0));
    EXPECT_EQ(a.detection->CurrentTarget(), nullptr);
    Stick(a, {1, 0});
    EXPECT_EQ(a.detection->CurrentTarget(), a.enemies[1]);
}

TEST(EnemyDetection, ALandedHitClearsTheTargetWhicheverEnemyWasHit) {
    Arena a({{0, 0, 6}, {6, 0, 0}});
    Stick(a, {0, 1});
    ASSERT_EQ(a.detection->CurrentTarget(), a.enemies[0]);
    a.combat->OnHit.Invoke(a.enemies[1]);
    EXPECT_EQ(a.detection->CurrentTarget(), nullptr);
}

// The sweep starts inside an enemy 2 to 3.4 units away and never meets it; such an enemy within
// 45 degrees of the stick is the target when the sweep finds nothing, and the hit goes to it.
TEST(EnemyDetection, AnEnemyInsideTheSweepsStartIsTakenWithinTheStickCone) {
    for (float d : {2.0f, 3.0f, 3.4f}) {
        SCOPED_TRACE(d);
        Arena a({{0, 0, d}, {-8, 0, 0}});
        Stick(a, {0, 1});
        EXPECT_EQ(a.detection->CurrentTarget(), a.enemies[0]);
        a.combat->AttackCheck();
        EXPECT_EQ(a.combat->lockedTarget, a.enemies[0]);
    }
    struct Case {
        float degrees; // from the stick direction
        bool taken;
    };
    for (Case c : {Case{30, true}, Case{44, true}, Case{50, false}, Case{135, false}}) {
        SCOPED_TRACE(c.degrees);
        const float r = c.degrees * engine::Mathf::Deg2Rad;
        Arena a({{3 * std::sin(r), 0, 3 * std::cos(r)}});
        Stick(a, {0, 1});
        EXPECT_EQ(a.detection->CurrentTarget() == a.enemies[0], c.taken);
    }
}

TEST(EnemyDetection, TheCloseEnemyInTheConeWinsOverFartherSweepHits) {
    {
        // Two inside the start sphere: the one nearer the stick direction wins.
        Arena a({{1.2f, 0, 2.5f}, {-0.2f, 0, 2.8f}});
        Stick(a, {0, 1});
        EXPECT_EQ(a.detection->CurrentTarget(), a.enemies[1]);
    }
    for (float near : {1.4f, 2.0f, 2.5f}) {
        // The sweep meets an enemy farther on, up to its full reach; the one in front wins.
        SCOPED_TRACE(near);
        for (float far : {4.0f, 7.0f, 10.0f}) {
            Arena b({{0.3f, 0, near}, {0.5f, 0, far}});
            Stick(b, {0, 1});
            EXPECT_EQ(b.detection->CurrentTarget(), b.enemies[0]) << "far enemy at " << far;
        }
    }
    {
        // Outside the cone, the close one leaves the pick to the sweep.
        Arena b({{2.5f, 0, 0.5f}, {0.5f, 0, 7}});
        Stick(b, {0, 1});
        EXPECT_EQ(b.detection->CurrentTarget(), b.enemies[1]);
    }
    {
        // Knocked out, or with the stick released: the fallback takes nothing.
        Arena c({{0, 0, 2.5f}});
        c.enemies[0]->health = 0;
        Stick(c, {0, 1});
        EXPECT_EQ(c.detection->CurrentTarget(), nullptr);
        c.enemies[0]->health = 3;
        Stick(c, {0, 0});
        EXPECT_EQ(c.detection->CurrentTarget(), nullptr);
    }
}

} // namespace
} // namespace combattest
