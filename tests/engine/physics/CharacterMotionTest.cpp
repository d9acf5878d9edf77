// The capsule mover on its own, handed a stub world of a few hand-made shapes instead of the physics
// world: a floor, a wall, a ceiling, a step, a slope too steep to climb and another capsule. Each
// expected place is worked out by hand from the capsule (radius 0.5, half segment 0.5, skin 0.08,
// step 0.3, slope limit 45°) and the contact gap of a millimetre.
#include "engine/physics/CharacterMotion.h"
#include "engine/physics/CapsuleMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::CharacterMotion;
using engine::CollisionFlags;
using engine::HasFlag;
using engine::Vector3;
using engine::physics::Capsule;
using engine::physics::HalfSpace;
using engine::physics::SweepHit;
using engine::physics::SweepOutcome;

constexpr float kRadius = 0.5f, kHalf = 0.5f, kSkin = 0.08f, kGap = CharacterMotion::kContactOffset;
constexpr float kReach = kRadius + kSkin;
constexpr float kRestY = kHalf + kReach + kGap; // centre height of a capsule standing on y = 0

// Planes, upright boxes and capsules, swept in closed form. It also checks that the mover keeps
// every sweep within the bounds it announced, since a world gathers its candidates from them.
class StubWorld final : public engine::physics::CollisionQuery {
public:
    struct Box {
        Vector3 lo, hi;
    };
    std::vector<HalfSpace> planes;
    std::vector<Box> boxes;
    std::vector<Capsule> capsules;
    Vector3 reachLow, reachHigh;
    mutable int sweeps = 0;

    bool SweepCapsule(const Capsule& c, Vector3 d, SweepHit& hit) const override {
        ++sweeps;
        const Vector3 lo{std::min(c.center.x, c.center.x + d.x) - c.radius,
                         std::min(c.center.y, c.center.y + d.y) - c.radius - c.halfSegment,
                         std::min(c.center.z, c.center.z + d.z) - c.radius};
        const Vector3 hi{std::max(c.center.x, c.center.x + d.x) + c.radius,
                         std::max(c.center.y, c.center.y + d.y) + c.radius + c.halfSegment,
                         std::max(c.center.z, c.center.z + d.z) + c.radius};
        EXPECT_TRUE(lo.x >= reachLow.x - 1e-4f && lo.y >= reachLow.y - 1e-4f && lo.z >= reachLow.z - 1e-4f &&
                    hi.x <= reachHigh.x + 1e-4f && hi.y <= reachHigh.y + 1e-4f && hi.z <= reachHigh.z + 1e-4f)
            << "a sweep beyond the move's announced reach";
        hit = SweepHit{};
        hit.t = 2;
        for (const HalfSpace& h : planes) {
            float t;
            Vector3 p;
            const SweepOutcome r =
                engine::physics::SweepCapsuleHalfSpace(h, c.center, c.halfSegment, c.radius, d, t, p);
            if (r == SweepOutcome::Miss || (r == SweepOutcome::Inside && Vector3::Dot(d, h.normal) >= 0))
                continue;
            Offer(hit, t, h.normal, p, h.normal);
        }
        for (const Box& b : boxes) {
            const Vector3 mid = (b.lo + b.hi) * 0.5f, half = (b.hi - b.lo) * 0.5f;
            float t;
            Vector3 n, p;
            const SweepOutcome r = engine::physics::SweepCapsuleUprightBox(c.center - mid, d, half,
                                                                           c.halfSegment, c.radius, t, n, p);
            if (r == SweepOutcome::Miss || (r == SweepOutcome::Inside && Vector3::Dot(n, d) >= 0)) continue;
            // The most upward face at the contact: a step's rim is its top.
            const bool onTop = p.y >= half.y - 1e-3f;
            Offer(hit, t, n, mid + p, onTop ? Vector3::up() : Vector3{n.x, 0, n.z}.normalized());
        }
        for (const Capsule& o : capsules) {
            float t;
            Vector3 n;
            const SweepOutcome r = engine::physics::SweepPointUprightCapsule(
                c.center, d, o.center, c.halfSegment + o.halfSegment, c.radius + o.radius, t, n);
            if (r == SweepOutcome::Miss || (r == SweepOutcome::Inside && Vector3::Dot(n, d) >= 0)) continue;
            Offer(hit, t, n, c.center + d * t - n * c.radius, n);
        }
        return hit.t <= 1;
    }
    bool SweepSphere(Vector3, float, Vector3, float, SweepHit&) const override {
        ADD_FAILURE() << "the mover sweeps its capsule only";
        return false;
    }
    bool Overlaps(const Capsule&) const override {
        ADD_FAILURE() << "the mover sweeps its capsule only";
        return false;
    }

private:
    static void Offer(SweepHit& hit, float t, Vector3 n, Vector3 p, Vector3 surface) {
        if (t >= hit.t) return;
        hit.t = t;
        hit.normal = n;
        hit.point = p;
        hit.surface = surface;
    }
};

CharacterMotion::Result Move(StubWorld& world, Vector3 center, Vector3 motion, bool grounded) {
    CharacterMotion::Request r;
    r.capsule = {center, kRadius, kHalf};
    r.motion = motion;
    r.skinWidth = kSkin;
    r.stepOffset = 0.3f;
    r.slopeLimit = 45;
    r.grounded = grounded;
    CharacterMotion move(r);
    world.reachLow = move.reachLow();
    world.reachHigh = move.reachHigh();
    return move.Run(world);
}

void ExpectNear(Vector3 a, Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol) << "x";
    EXPECT_NEAR(a.y, b.y, tol) << "y";
    EXPECT_NEAR(a.z, b.z, tol) << "z";
}

// A floor, and beside it whatever the case adds.
StubWorld Floor() {
    StubWorld w;
    w.planes.push_back({Vector3::up(), 0});
    return w;
}

struct MoveCase {
    std::string name;
    StubWorld world;
    Vector3 start;
    Vector3 motion;
    bool grounded;
    Vector3 expected;
    bool endsGrounded;
    CollisionFlags flags;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class CapsuleMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(CapsuleMoves, EndWhereWorkedOutByHand) {
    MoveCase c = GetParam();
    const CharacterMotion::Result r = Move(c.world, c.start, c.motion, c.grounded);
    ExpectNear(r.center, c.expected, 2e-4f);
    EXPECT_EQ(r.grounded, c.endsGrounded);
    EXPECT_EQ(r.flags, c.flags);
    EXPECT_GT(c.world.sweeps, 0);
}

StubWorld WithWall() { // a wall whose face is at x = 3
    StubWorld w = Floor();
    w.boxes.push_back({{3, 0, -10}, {4, 3, 10}});
    return w;
}
StubWorld WithCeiling() { // its underside at y = 3
    StubWorld w = Floor();
    w.boxes.push_back({{-5, 3, -5}, {5, 4, 5}});
    return w;
}
StubWorld WithStep(float height) { // its face at x = 2
    StubWorld w = Floor();
    w.boxes.push_back({{2, 0, -10}, {5, height, 10}});
    return w;
}
StubWorld WithSteepSlope() { // 60° up along +x from its foot at x = 2
    StubWorld w = Floor();
    const float s = std::sin(60 * 3.14159265f / 180), co = std::cos(60 * 3.14159265f / 180);
    w.planes.push_back({{-s, co, 0}, -2 * s});
    return w;
}
StubWorld WithCapsule() { // another character standing at x = 3
    StubWorld w = Floor();
    w.capsules.push_back({{3, kRestY, 0}, kRadius, kHalf});
    return w;
}

const float kSin60 = std::sin(60 * 3.14159265f / 180), kCos60 = std::cos(60 * 3.14159265f / 180);
// Where the lower sphere (centre kRadius above the capsule's bottom, skin radius) rests against the
// steep slope while standing on the floor: its centre kReach from the plane.
const float kAgainstSlope = 2 + (kCos60 * (kRestY - kHalf) - kReach) / kSin60;
// Where the lower sphere, its centre kRestY - kHalf up, touches the 0.5 m step's top edge.
const float kAgainstRim = 2 - std::sqrt(kReach * kReach - (kRestY - kHalf - 0.5f) * (kRestY - kHalf - 0.5f));

INSTANTIATE_TEST_SUITE_P(
    StubGeometry, CapsuleMoves,
    testing::Values(
        // Falls 1.919 m: from its bottom sphere 2.5 - 0.58 above the floor, less the gap.
        MoveCase{"LandsOnTheFloor",
                 Floor(),
                 {0, 3, 0},
                 {0, -5, 0},
                 false,
                 {0, kRestY, 0},
                 true,
                 CollisionFlags::Below},
        // Meets the wall at x = 3 - 0.58, a millimetre short along the move (0.8 of it across);
        // the part along the wall (z) is kept in full.
        MoveCase{"SlidesAlongAWall",
                 WithWall(),
                 {0, kRestY, 0},
                 {4, 0, 3},
                 true,
                 {3 - kReach - kGap * 0.8f, kRestY, 3},
                 true,
                 CollisionFlags::Sides | CollisionFlags::Below},
        // Rises until its top sphere's skin (1.581 + 0.58) is a millimetre under the ceiling.
        MoveCase{"StopsUnderACeiling",
                 WithCeiling(),
                 {0, kRestY, 0},
                 {0, 2, 0},
                 true,
                 {0, 3 - kHalf - kReach - kGap, 0},
                 false,
                 CollisionFlags::Above},
        MoveCase{"ClimbsALowStep",
                 WithStep(0.2f),
                 {0, kRestY, 0},
                 {3, 0, 0},
                 true,
                 {3, 0.2f + kRestY, 0},
                 true,
                 CollisionFlags::Below},
        // Too high: walked on the level, its lower sphere meets the step's rim.
        MoveCase{"StopsAtAHighStep",
                 WithStep(0.5f),
                 {0, kRestY, 0},
                 {3, 0, 0},
                 true,
                 {kAgainstRim - kGap, kRestY, 0},
                 true,
                 CollisionFlags::Sides | CollisionFlags::Below},
        MoveCase{"DoesNotClimbASteepSlope",
                 WithSteepSlope(),
                 {0, kRestY, 0},
                 {3, 0, 0},
                 true,
                 {kAgainstSlope - kGap, kRestY, 0},
                 true,
                 CollisionFlags::Sides | CollisionFlags::Below},
        // Axes a radius, a radius and a skin apart.
        MoveCase{"StopsAgainstAnotherCapsule",
                 WithCapsule(),
                 {0, kRestY, 0},
                 {5, 0, 0},
                 true,
                 {3 - kReach - kRadius - kGap, kRestY, 0},
                 true,
                 CollisionFlags::Sides | CollisionFlags::Below}),
    [](const testing::TestParamInfo<MoveCase>& p) { return p.param.name; });

TEST(CapsuleMotion, SlidesDownASteepSlopeOntoTheFloor) {
    StubWorld w = WithSteepSlope();
    // Dropped above the slope, far enough out that it lands on the face, not on the floor.
    const CharacterMotion::Result r = Move(w, {3.5f, 6, 0}, {0, -8, 0}, false);
    EXPECT_TRUE(r.grounded);
    EXPECT_NEAR(r.center.y, kRestY, 2e-3f);
    // It ends against the slope's foot, no further out than where it rests against it.
    EXPECT_LE(r.center.x, kAgainstSlope + 1e-3f);
    EXPECT_GT(r.center.x, kAgainstSlope - 5e-3f);
    EXPECT_TRUE(HasFlag(r.flags, CollisionFlags::Sides));
}

TEST(CapsuleMotion, AMoveInTheOpenGoesTheWholeWay) {
    StubWorld w; // nothing at all
    const CharacterMotion::Result r = Move(w, {1, 2, 3}, {0.5f, -0.25f, -1}, false);
    ExpectNear(r.center, {1.5f, 1.75f, 2}, 1e-6f);
    EXPECT_FALSE(r.grounded);
    EXPECT_EQ(r.flags, CollisionFlags::None);
}

} // namespace
