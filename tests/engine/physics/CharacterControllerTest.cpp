// Character capsules walking a small level frame by frame: floors, walls, other characters, steps,
// slopes and ledges, with the expected places worked out from the capsule's size (see
// PhysicsScene.h for the constants).
#include "PhysicsScene.h"

#include "engine/Log.h"
#include "engine/Tween.h"

#include "TestNames.h"
#include <algorithm>
#include <cmath>
#include <limits>

using namespace physics_test;
using engine::CollisionFlags;
using engine::HasFlag;
using engine::Vector3;

namespace {

class CharacterMoves : public PhysicsScene {};

TEST_F(CharacterMoves, FallsUnderGravityAndComesToRestOnItsSkin) {
    Ground();
    auto* cc = Character("Player", {0, 1, 0});
    auto* w = Walk(cc, {0, 0, 0}, true);
    Frames(10);
    // Ten airborne frames: the fall is the sum of g·dt·k·dt for k = 1..10.
    const float fallen = 9.81f * kDt * kDt * 55;
    EXPECT_NEAR(cc->transform().position().y, 1 - fallen, 1e-4f);
    EXPECT_NEAR(cc->velocity().y, -9.81f * 10 * kDt, 1e-3f);
    EXPECT_FALSE(cc->isGrounded());

    Frames(50);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform().position().y, kRest, 1e-4f);
    ExpectNear(cc->velocity(), Vector3::zero(), 1e-4f);
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Below));
    EXPECT_TRUE(w->grounded.back());
}

TEST_F(CharacterMoves, SlidesAlongAWallKeepingItsSpeedAlongIt) {
    Ground();
    Box({2, 1, 0}, {1, 2, 40}); // its face at x = 1.5
    auto* cc = Standing("Player", 0, 0);
    Walk(cc, {0.1f, 0, 0.1f});
    Frames(30);
    const Vector3 p = cc->transform().position();
    EXPECT_NEAR(p.x, 1.5f - kReach - kGap, 1e-3f);
    EXPECT_NEAR(p.z, 3.0f, 1e-3f); // the part along the wall is never lost
    EXPECT_NEAR(p.y, kRest, 1e-3f);
    ExpectNear(cc->velocity(), {0, 0, 0.1f / kDt}, 1e-2f);
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterMoves, StopsAgainstAnotherCapsuleWithoutPushingIt) {
    Ground();
    auto* a = Standing("A", 0, 0);
    auto* b = Standing("B", 3, 0);
    Walk(a, {0.1f, 0, 0});
    Frames(40);
    // A's skin meets B's capsule: axes the two radii and A's skin apart.
    EXPECT_NEAR(a->transform().position().x, 3 - (kReach + kRadius) - kGap, 1e-3f);
    EXPECT_NEAR(b->transform().position().x, 3, 1e-6f);
    ExpectNear(a->velocity(), Vector3::zero(), 1e-3f);

    // Walking at it slantwise slides around it instead of stopping.
    a->sceneObject()->GetComponent<Walker>()->motion = {0.05f, 0, 0.05f};
    Frames(60);
    EXPECT_GT(a->transform().position().z, 2.0f);
    const Vector3 apart = a->transform().position() - b->transform().position();
    EXPECT_GE(std::hypot(apart.x, apart.z), kReach + kRadius);
}

// A capsule that a tween pushed a little into another character or a wall (a knock-back into the
// enemy running in behind), walking slantwise into it, slides along it from where it stands. The
// slide runs square to the way out, and its rounding may fall either way: it once counted as a
// push deeper at every try, pinned the runner for good and left its attack never arriving.
TEST_F(CharacterMoves, SlidesAlongWhatATweenPushedItInto) {
    Ground();
    constexpr int kHeadings = 72;
    constexpr float kOverlap = 0.01f;  // m
    constexpr float kPerFrame = 0.13f; // m: a run-in at 8 m/s
    struct Case {
        const char* into;
        float heading, slant; // degrees; slant: between the walk and the way into the obstacle
        engine::CharacterController* walker;
        Vector3 start, along;
    };
    std::vector<Case> cases;
    for (const float slant : {30.0f, 60.0f})
        for (int i = 0; i < kHeadings; ++i) {
            const float heading = 360.0f * i / kHeadings + 3.7f;
            const float rad = slant * 3.14159265f / 180;
            const engine::Quaternion turn = engine::Quaternion::AngleAxis(heading, Vector3::up());
            const Vector3 out = turn * Vector3::forward(); // from the obstacle towards the walker
            const Vector3 along = engine::Quaternion::AngleAxis(90, Vector3::up()) * out;
            const Vector3 walk = (along * std::sin(rad) - out * std::cos(rad)) * kPerFrame;
            auto place = [&](const char* into, Vector3 at) {
                auto* cc = Standing(into, at.x, at.z);
                Walk(cc, walk);
                cases.push_back({into, heading, slant, cc, cc->transform().position(), along});
            };
            // Each pair far from the others.
            const float z = slant == 30 ? 0.0f : 40.0f;
            const Vector3 other{20.0f * i, 0, z};
            Standing("Other", other.x, other.z);
            place("a character", other + out * (kReach + kRadius - kOverlap));
            // A wall turned the same way, its face square to `out`.
            const Vector3 wall{20.0f * i, 1.5f, z + 20};
            Box(wall, {4, 3, 1}, 0, turn);
            place("a wall", wall + out * (0.5f + kReach - kOverlap));
        }
    Frames(1);
    for (const Case& c : cases) {
        const Vector3 moved = c.walker->transform().position() - c.start;
        EXPECT_GT(Vector3::Dot(moved, c.along), 0.9f * kPerFrame * std::sin(c.slant * 3.14159265f / 180))
            << "into " << c.into << " facing " << c.heading << " degrees, walking " << c.slant
            << " degrees off it";
    }
}

TEST_F(CharacterMoves, IsGroundedOnAPlatformThenFallsOffItsEdge) {
    Ground();
    Box({0, 1, 0}, {10, 2, 10}); // top at y = 2, edge at x = 5
    auto* cc = Character("Player", {3, 2.2f, 0});
    cc->Move({0, -0.5f, 0});
    ASSERT_NEAR(cc->transform().position().y, 2 + kRest, 1e-4f);
    auto* w = Walk(cc, {0.05f, 0, 0}, true);
    Frames(130);

    bool fell = false;
    for (size_t i = 0; i < w->path.size(); ++i) {
        const Vector3 p = w->path[i];
        if (p.x <= 5) {
            EXPECT_TRUE(w->grounded[i]) << "frame " << i;
            EXPECT_NEAR(p.y, 2 + kRest, 1e-3f) << "frame " << i;
        }
        // Once the capsule is a full skin radius past the edge nothing holds it.
        if (p.x > 5 + kReach + 0.1f && p.y > 0.5f) {
            EXPECT_FALSE(w->grounded[i]) << "frame " << i;
            fell = true;
        }
        EXPECT_NEAR(p.x, 3 + 0.05f * static_cast<float>(i + 1), 1e-3f) << "frame " << i;
    }
    EXPECT_TRUE(fell);
    EXPECT_TRUE(w->grounded.back());
    EXPECT_NEAR(w->path.back().y, kRest, 1e-3f);
}

struct StepCase {
    float height;
    bool climbs;
};
class Steps : public CharacterMoves, public testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ClimbsOnlyStepsWithinTheStepOffset) {
    const StepCase c = GetParam();
    Ground();
    Box({3 + 2.5f, c.height / 2, 0}, {5, c.height, 10}); // face at x = 3
    auto* cc = Standing("Player", 0, 0);
    auto* w = Walk(cc, {0.05f, 0, 0}, true);
    Frames(120);
    const Vector3 p = w->path.back();
    if (c.climbs) {
        EXPECT_NEAR(p.x, 6, 1e-3f);
        EXPECT_NEAR(p.y, c.height + kRest, 2e-3f);
    } else {
        // A step taller than the lower sphere's centre (kRest + 0.5) meets the capsule with its
        // face; a lower one with its top edge, where the sphere's skin is narrower.
        const float sphereCentre = kRest + 0.5f;
        if (c.height >= sphereCentre) {
            EXPECT_NEAR(p.x, 3 - kReach - kGap, 2e-3f);
        } else {
            const float below = sphereCentre - c.height;
            EXPECT_NEAR(p.x, 3 - std::sqrt(kReach * kReach - below * below) - kGap, 2e-3f);
        }
        EXPECT_NEAR(p.y, kRest, 1e-3f);
    }
    EXPECT_TRUE(w->grounded.back());
}

INSTANTIATE_TEST_SUITE_P(LowAndHigh, Steps,
                         testing::Values(StepCase{0.2f, true}, StepCase{0.29f, true}, StepCase{0.35f, false},
                                         StepCase{1.0f, false}),
                         [](const testing::TestParamInfo<StepCase>& p) {
                             return "Height" + testnames::Number(p.param.height);
                         });

TEST_F(CharacterMoves, WalksDownALowStepWithoutLeavingTheGround) {
    Ground();
    Box({-2.5f, 0.1f, 0}, {5, 0.2f, 10}); // a 0.2 m step whose edge is at x = 0
    auto* cc = Character("Player", {-2, 0.5f, 0});
    cc->Move({0, -1, 0});
    auto* w = Walk(cc, {0.05f, 0, 0}, true);
    Frames(80);
    for (size_t i = 0; i < w->grounded.size(); ++i)
        EXPECT_TRUE(w->grounded[i]) << "frame " << i;
    EXPECT_NEAR(w->path.back().y, kRest, 1e-3f);
    EXPECT_NEAR(w->path.back().x, 2, 1e-3f);
}

class Slopes : public CharacterMoves, public testing::WithParamInterface<RampKind> {};

TEST_P(Slopes, WalksUpAWalkableSlope) {
    Ground();
    Ramp(2, 30, 8, GetParam());
    auto* cc = Standing("Player", 0, 0);
    auto* w = Walk(cc, {0.05f, 0, 0}, true);
    Frames(120);
    // At x = 6 the lower sphere (centre 0.5 above the pivot) sits skin radius from the slope
    // along its normal, plus the contact gap straight down.
    const float expected =
        4 * std::tan(30 * 3.14159265f / 180) + kReach / std::cos(30 * 3.14159265f / 180) + kGap - 0.5f;
    EXPECT_NEAR(w->path.back().x, 6, 1e-3f);
    EXPECT_NEAR(w->path.back().y, expected, 3e-3f);
    EXPECT_TRUE(w->grounded.back());

    // Without any step offset the slope is still walkable.
    auto* flat = Standing("NoSteps", 0, 3);
    flat->stepOffset = 0;
    auto* fw = Walk(flat, {0.05f, 0, 0}, true);
    Frames(120);
    EXPECT_NEAR(fw->path.back().y, expected + 3e-3f, 1e-2f) << "x " << fw->path.back().x;
    EXPECT_TRUE(fw->grounded.back());
}

TEST_P(Slopes, DoesNotClimbASlopeSteeperThanTheLimit) {
    Ground();
    Ramp(2, 60, 4, GetParam());
    auto* cc = Standing("Player", 0, 0);
    auto* w = Walk(cc, {0.05f, 0, 0}, true);
    Frames(120);
    float highest = -std::numeric_limits<float>::infinity();
    for (const Vector3& p : w->path)
        highest = std::max(highest, p.y);
    EXPECT_LT(highest, kRest + 0.05f);
    // It ends pressed against the foot of the slope: the lower sphere (skin radius, centre
    // kReach + 1 mm up) touching the 60° plane through (2, 0).
    const float s = std::sin(60 * 3.14159265f / 180), co = std::cos(60 * 3.14159265f / 180);
    const float touching = 2 + (co * (kReach + kGap) - kReach) / s;
    EXPECT_LE(w->path.back().x, touching + 2e-3f);
    EXPECT_GT(w->path.back().x, touching - 0.1f);
    EXPECT_TRUE(w->grounded.back());

    // Dropped onto the slope itself, it slides down to the floor.
    auto* faller = Character("Faller", {3, 3, 3});
    auto* fw = Walk(faller, {0, 0, 0}, true);
    Frames(120);
    EXPECT_NEAR(fw->path.back().y, kRest, 2e-3f);
    EXPECT_LT(fw->path.back().x, touching + 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(MeshAndTiltedBox, Slopes, testing::Values(RampKind::Mesh, RampKind::TiltedBox),
                         [](const testing::TestParamInfo<RampKind>& p) {
                             return p.param == RampKind::Mesh ? "Mesh" : "TiltedBox";
                         });

TEST_F(CharacterMoves, ASwitchedOffCharacterNeitherMovesNorBlocksNorIsSwept) {
    engine::LogCapture log;
    Ground();
    auto* a = Standing("A", 0, 0);
    auto* b = Standing("B", 2, 0);
    const Vector3 bAt = b->transform().position();
    b->SetEnabled(false);
    EXPECT_EQ(world().characterCount(), 1u);

    EXPECT_EQ(b->Move({1, 0, 0}), CollisionFlags::None);
    b->Move({1, 0, 0});
    EXPECT_EQ(b->transform().position(), bAt);
    EXPECT_EQ(log.Count("while its collision is off"), 1);
    ExpectNear(b->velocity(), Vector3::zero(), 0);

    engine::RaycastHit hit;
    EXPECT_FALSE(engine::Physics::SphereCast({2, 1, -5}, 0.3f, {0, 0, 1}, hit, 10));

    auto* w = Walk(a, {0.1f, 0, 0});
    Frames(40);
    EXPECT_NEAR(a->transform().position().x, 4, 1e-3f); // straight through where B stands

    w->motion = {-0.1f, 0, 0};
    b->SetEnabled(true);
    Frames(40);
    EXPECT_NEAR(a->transform().position().x, 2 + kReach + kRadius + kGap, 1e-3f);
    ASSERT_TRUE(engine::Physics::SphereCast({2, 1, -5}, 0.3f, {0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.collider.get(), b);
    EXPECT_NEAR(hit.distance, 5 - 0.3f - kRadius, 1e-4f);

    e.Destroy(b->sceneObject());
    Frames(1);
    EXPECT_EQ(world().characterCount(), 1u);
}

TEST_F(CharacterMoves, APositionWrittenDirectlyPlacesTheCapsule) {
    Ground();
    auto* a = Standing("A", 0, 0);
    auto* b = Standing("B", 3, 0);

    b->transform().SetPosition({10, kRest, 0});
    a->Move({5, 0, 0}); // no frame in between
    EXPECT_NEAR(a->transform().position().x, 5, 1e-4f);

    engine::Tweens::Move(b->sceneObject(), {8, kRest, 0}, 0.25f);
    Frames(20);
    ASSERT_NEAR(b->transform().position().x, 8, 1e-4f);
    a->Move({5, 0, 0});
    EXPECT_NEAR(a->transform().position().x, 8 - (kReach + kRadius) - kGap, 1e-3f);

    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::SphereCast({8, 1, -5}, 0.3f, {0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.collider.get(), b);

    // A bigger radius set on the field counts from the next frame for everyone else.
    b->radius = 1.0f;
    b->height = 3.0f;
    Frames(1);
    ASSERT_TRUE(engine::Physics::SphereCast({8, 1, -5}, 0.3f, {0, 0, 1}, hit, 10));
    EXPECT_NEAR(hit.distance, 5 - 0.3f - 1.0f, 1e-4f);
}

TEST_F(CharacterMoves, ACapsuleCarriedByItsParentIsSweptWhereTheParentTookIt) {
    Ground();
    auto* group = e.CreateObject("Group");
    auto* cc = Standing("Carried", 0, 3);
    cc->sceneObject()->SetParent(group);
    auto hitAt = [&](float z) {
        engine::RaycastHit hit;
        return engine::Physics::SphereCast({0, 1, z - 5}, 0.3f, {0, 0, 1}, hit, 10) &&
               hit.collider.get() == cc && std::fabs(hit.distance - (5 - 0.3f - kRadius)) < 1e-4f;
    };
    Frames(1);
    EXPECT_TRUE(hitAt(3));
    // The group moves, and its grandparent above it: the world sees it from the next frame on.
    group->transform().SetPosition({0, 0, 4});
    Frames(1);
    EXPECT_TRUE(hitAt(7));
    auto* top = e.CreateObject("Top");
    group->SetParent(top, false);
    top->transform().SetPosition({0, 0, -2});
    Frames(1);
    EXPECT_TRUE(hitAt(5));
    // Handed to another parent, keeping its local place, it goes where that parent is.
    auto* other = e.CreateObject("Other");
    other->transform().SetPosition({0, 0, 10});
    cc->sceneObject()->SetParent(other, false);
    Frames(1);
    EXPECT_TRUE(hitAt(13));
    // And a move of its own from there starts where it is.
    cc->Move({0, 0, -1});
    EXPECT_NEAR(cc->transform().position().z, 12, 1e-4f);
}

TEST_F(CharacterMoves, NonFiniteMotionIsRefusedWithAnError) {
    engine::LogCapture log;
    Ground();
    auto* cc = Standing("Player", 0, 0);
    const Vector3 at = cc->transform().position();
    cc->Move({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    EXPECT_EQ(cc->transform().position(), at);
    EXPECT_TRUE(log.Contains("is not finite"));
}

} // namespace
