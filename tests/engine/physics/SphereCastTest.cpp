// Sphere sweeps: the nearest collider first, the layer mask, colliders the sphere starts in, and
// static shapes placed by their object's transform.
#include "PhysicsScene.h"

#include "engine/Log.h"

#include <cmath>

using namespace physics_test;
using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;

namespace {

constexpr int kEnemies = 8;

class SphereCasts : public PhysicsScene {};

TEST_F(SphereCasts, ReportsTheNearestColliderWhateverTheOrderTheyWereMade) {
    Ground();
    auto* far = Standing("Far", 0, 9, kEnemies);
    auto* mid = Standing("Mid", 0, 6, kEnemies);
    auto* near = Standing("Near", 0, 3, kEnemies);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 20, Physics::LayerBit(kEnemies)));
    EXPECT_EQ(hit.collider.get(), near);
    EXPECT_EQ(hit.sceneObject(), near->sceneObject());
    EXPECT_NEAR(hit.distance, 3 - 0.5f - kRadius, 1e-4f);
    ExpectNear(hit.point, {0, 1, 3 - kRadius}, 1e-4f);
    ExpectNear(hit.normal, {0, 0, -1}, 1e-4f);

    // Too short to reach the nearest: nothing.
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 1.9f, Physics::LayerBit(kEnemies)));
    EXPECT_EQ(hit.collider.get(), nullptr);

    // A wall in front comes first; the direction need not be unit length.
    Box({0, 1, 1.75f}, {2, 2, 0.5f}, kEnemies); // face at z = 1.5
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 7}, hit, 20, Physics::LayerBit(kEnemies)));
    EXPECT_NE(hit.collider.get(), near);
    EXPECT_NEAR(hit.distance, 1.0f, 2e-3f);
    ExpectNear(hit.normal, {0, 0, -1}, 1e-3f);
    EXPECT_NEAR(hit.point.z, 1.5f, 2e-3f);
    (void)far;
    (void)mid;
}

TEST_F(SphereCasts, SeesOnlyTheLayersOfTheMask) {
    Ground();
    auto* other = Standing("OtherLayer", 0, 3, 9);
    auto* enemy = Standing("Enemy", 0, 6, kEnemies);
    Box({0, 1, 1.75f}, {2, 2, 0.5f}, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 20, Physics::LayerBit(kEnemies)));
    EXPECT_EQ(hit.collider.get(), enemy);
    EXPECT_NEAR(hit.distance, 6 - 0.5f - kRadius, 1e-4f);
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 20,
                                    Physics::LayerBit(kEnemies) | Physics::LayerBit(9)));
    EXPECT_EQ(hit.collider.get(), other);
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 20, 0));
    // All layers: the box on the default layer is nearest.
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.distance, 1.0f, 2e-3f);

    // A layer changed at run time counts at once.
    other->sceneObject()->layer = kEnemies;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 20, Physics::LayerBit(kEnemies)));
    EXPECT_EQ(hit.collider.get(), other);
}

TEST_F(SphereCasts, IgnoresCollidersTheSphereStartsIn) {
    // The target sweep: radius 3 from the player's feet, 10 m along the stick.
    Ground(0, kEnemies);
    Standing("Close", 0, 2, kEnemies);         // within reach of the sphere already
    Box({0.5f, 0.5f, 0}, {1, 1, 1}, kEnemies); // so is this crate
    auto* target = Standing("Target", 0, 6, kEnemies);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, kRest, 0}, 3, {0, 0, 1}, hit, 10, Physics::LayerBit(kEnemies)));
    EXPECT_EQ(hit.collider.get(), target);
    // The sphere's centre is 0.5 below the bottom of the target's segment (at kRest + 0.5), so it
    // meets the lower end sphere: 3.5 from its centre.
    EXPECT_NEAR(hit.distance, 6 - std::sqrt(3.5f * 3.5f - 0.5f * 0.5f), 1e-3f);
    EXPECT_NEAR((hit.point - Vector3{0, kRest + 0.5f, 6}).magnitude(), kRadius, 1e-3f);
}

TEST_F(SphereCasts, FindsStaticShapesWherePlacedRotatedAndScaled) {
    // A 1 × 2 × 1 box stretched twice along its own z, then turned a quarter about up: 2 m along
    // world x, 1 m along world z.
    auto* box = Box({0, 1, 5}, {1, 2, 1}, 0, engine::Quaternion::Euler(0, 90, 0));
    box->transform().SetLocalScale({1, 1, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({-5, 1, 5}, 0.25f, {1, 0, 0}, hit, 10));
    EXPECT_NEAR(hit.distance, 4 - 0.25f, 2e-3f);
    ExpectNear(hit.normal, {-1, 0, 0}, 1e-3f);
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.25f, {0, 0, 1}, hit, 10));
    EXPECT_NEAR(hit.distance, 4.5f - 0.25f, 2e-3f);

    box->transform().SetPosition({0, 1, 7});
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.25f, {0, 0, 1}, hit, 10));
    EXPECT_NEAR(hit.distance, 6.5f - 0.25f, 2e-3f);

    // Dropping onto 30° ramps, a mesh one and a tilted box: the sphere touches each 0.5 / cos 30°
    // above the slope, and the normal faces the sweep.
    Ramp(2, 30, 4, RampKind::Mesh);
    Ramp(2, 30, 4, RampKind::TiltedBox, -20);
    const float rad = 30 * 3.14159265f / 180;
    for (float z : {0.0f, -20.0f}) {
        ASSERT_TRUE(Physics::SphereCast({4, 5, z}, 0.5f, {0, -1, 0}, hit, 10)) << z;
        EXPECT_NEAR(hit.distance, 5 - 2 * std::tan(rad) - 0.5f / std::cos(rad), 2e-3f) << z;
        ExpectNear(hit.normal, {-std::sin(rad), std::cos(rad), 0}, 1e-3f);
    }

    box->SetEnabled(false);
    EXPECT_EQ(world().staticCount(), 2u);
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.25f, {0, 0, 1}, hit, 10));
}

TEST_F(SphereCasts, BadQueriesAndBadMeshesFindNothing) {
    engine::LogCapture log;
    Standing("Someone", 0, 3);
    RaycastHit hit;
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 0}, hit, 10));
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, -1, {0, 0, 1}, hit, 10));
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, std::nanf("")));
    EXPECT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit)); // endless by default

    auto* o = e.CreateObject("BadMesh");
    auto* mesh = o->AddComponent<engine::MeshCollider>();
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}));
    EXPECT_TRUE(log.Contains("MeshCollider on BadMesh: mesh refused"));
    EXPECT_TRUE(mesh->triangles().empty());
    EXPECT_FALSE(Physics::SphereCast({0.2f, 5, 0.2f}, 0.1f, {0, -1, 0}, hit, 10));

    // A box placed nowhere collides with nothing, and the others are still found.
    auto* lost = Box({0, 1, 10}, {2, 2, 2});
    auto* wall = Box({5, 1, 0}, {1, 2, 4});
    lost->transform().SetPosition({std::nanf(""), 1, 10});
    Frames(1);
    EXPECT_FALSE(Physics::SphereCast({0, 1, 8}, 0.5f, {0, 0, 1}, hit, 10));
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {1, 0, 0}, hit, 10));
    EXPECT_EQ(hit.collider.get(), wall);
}

TEST_F(SphereCasts, CheckCapsuleTellsWhetherThereIsRoom) {
    engine::LogCapture log;
    Ground();
    Box({3, 1, 0}, {1, 2, 1}); // its face at x = 2.5
    Ramp(2, 30, 4, RampKind::Mesh, 20);
    Ramp(2, 30, 4, RampKind::TiltedBox, 40);
    auto* other = Standing("Other", 6, 0, kEnemies);
    struct Case {
        const char* what;
        Vector3 bottom, top;
        float radius;
        bool touches;
    };
    const float rad = 30 * 3.14159265f / 180;
    // A sphere over the ramps' slope at x = 4, its centre 0.5 m from the slope plus 1 cm.
    const float overSlope = 2 * std::tan(rad) + (0.5f + 0.01f) / std::cos(rad);
    const float besideOther = 6 - kRadius - 0.4f;
    const Case cases[] = {
        {"clear of the ground by 10 cm", {0, 0.5f, 0}, {0, 1.5f, 0}, 0.4f, false},
        {"into the ground", {0, 0.5f, 0}, {0, 1.5f, 0}, 0.6f, true},
        {"a sphere clear of the ground", {0, 1, 0}, {0, 1, 0}, 0.99f, false},
        {"clear of the box's face", {2, 1, 0}, {2, 2, 0}, 0.49f, false},
        {"against the box's face", {2, 1, 0}, {2, 2, 0}, 0.51f, true},
        {"over the box, its bottom end clear", {3, 2.5f, 0}, {3, 4, 0}, 0.49f, false},
        {"on the box", {3, 2.5f, 0}, {3, 4, 0}, 0.51f, true},
        {"over the mesh slope", {4, overSlope, 20}, {4, overSlope, 20}, 0.5f, false},
        {"on the mesh slope", {4, overSlope, 20}, {4, overSlope, 20}, 0.52f, true},
        {"over the tilted box", {4, overSlope, 40}, {4, overSlope, 40}, 0.5f, false},
        {"on the tilted box", {4, overSlope, 40}, {4, overSlope, 40}, 0.52f, true},
        {"beside another character",
         {besideOther - 0.01f, 1, 0},
         {besideOther - 0.01f, 1.5f, 0},
         0.4f,
         false},
        {"against another character",
         {besideOther + 0.01f, 1, 0},
         {besideOther + 0.01f, 1.5f, 0},
         0.4f,
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Physics::CheckCapsule(c.bottom, c.top, c.radius), c.touches) << c.what;
    // Only the layers asked for.
    const Vector3 against{besideOther + 0.01f, 1, 0};
    EXPECT_TRUE(
        Physics::CheckCapsule(against, against + Vector3{0, 0.5f, 0}, 0.4f, Physics::LayerBit(kEnemies)));
    EXPECT_FALSE(Physics::CheckCapsule(against, against + Vector3{0, 0.5f, 0}, 0.4f, Physics::LayerBit(0)));
    other->SetEnabled(false);
    EXPECT_FALSE(Physics::CheckCapsule(against, against + Vector3{0, 0.5f, 0}, 0.4f));

    EXPECT_FALSE(Physics::CheckCapsule({0, 0, 0}, {1, 1, 0}, 2));
    EXPECT_TRUE(log.Contains("only upright capsules are checked"));
    EXPECT_FALSE(Physics::CheckCapsule({0, std::nanf(""), 0}, {0, 1, 0}, 2));
    EXPECT_TRUE(log.Contains("make no capsule"));
}

} // namespace
