// The stick target: a sphere swept along the stick direction seen from the main camera.
#include "CombatArena.h"

#include "engine/math/Quaternion.h"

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

} // namespace
} // namespace combattest
