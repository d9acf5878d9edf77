// The closed-form sweeps of tilted boxes and meshes against Bullet's convex casts, which they
// replace: thousands of random sweeps of capsules and spheres, near and into each shape, must meet
// it at the same place, with the same normal, within what Bullet's own tolerance allows (its
// conservative advancement stops up to a millimetre short of contact).
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/StaticWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using engine::Quaternion;
using engine::Vector3;
using engine::physics::StaticHit;
using engine::physics::StaticShape;
using engine::physics::StaticWorld;

// How far the two sweeps agree, over many cases.
struct Agreement {
    int cases = 0, hits = 0, atStart = 0;
    int oneSided = 0;     // one found a contact the other did not, away from Bullet's tolerance
    int misplaced = 0;    // both met the shape, more than Bullet's tolerance apart
    int misdirected = 0;  // both met the shape with normals more than 8° apart
    float worstPlace = 0; // m along the normal
    float worstNormal = 1;

    void Expect() const {
        EXPECT_EQ(oneSided, 0);
        EXPECT_EQ(misplaced, 0) << "worst " << worstPlace << " m";
        EXPECT_EQ(misdirected, 0) << "worst cosine " << worstNormal;
        // The cases must cover both sweeps that start in contact and ones that travel to it.
        EXPECT_GT(atStart, cases / 10);
        EXPECT_GT(hits - atStart, cases / 10);
    }
};

class StaticSweeps : public testing::Test {
protected:
    engine::Engine e;
    engine::RandomGenerator rng{12345};
    StaticWorld statics;

    Vector3 RandomUnit() {
        for (;;) {
            const Vector3 v{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
            if (v.sqrMagnitude() > 0.01f && v.sqrMagnitude() <= 1) return v.normalized();
        }
    }

    // One random sweep of a capsule or a sphere from around `centre` (within `spread`), aimed near
    // it half of the time.
    void Compare(int id, Vector3 centre, float spread, Agreement& a) {
        constexpr float kTolerance = 2e-3f; // Bullet stops within 1 mm of contact
        const float radius = rng.Range(0.1f, 0.7f);
        const float halfSegment = rng.Range(0, 2) == 0 ? 0.0f : rng.Range(0.05f, 1.0f);
        const Vector3 from = centre + RandomUnit() * rng.Range(0.0f, spread);
        const Vector3 aim = rng.Range(0, 2) == 0
                                ? centre + RandomUnit() * rng.Range(0.0f, spread * 0.5f) - from
                                : RandomUnit();
        const Vector3 delta = aim.normalized() * rng.Range(0.05f, 2 * spread);
        const float length = delta.magnitude();
        StaticHit closed, bullet;
        const bool c = statics.Sweep(id, radius, halfSegment, from, delta, closed);
        const bool b = statics.SweepBullet(id, radius, halfSegment, from, delta, bullet);
        ++a.cases;
        if (c != b) {
            // Only a contact at the very end of the sweep, or one met edge-on, may be seen by one
            // and missed by the other.
            const StaticHit& h = c ? closed : bullet;
            const float approach = std::fabs(Vector3::Dot(h.normal, delta)) / length;
            if ((1 - h.t) * length * approach > kTolerance && approach > 0.02f) ++a.oneSided;
            return;
        }
        if (!c) return;
        ++a.hits;
        const bool atStart = closed.t == 0 && bullet.t == 0;
        a.atStart += atStart;
        // Where each stopped, along the contact normal.
        const float approach = std::fabs(Vector3::Dot(bullet.normal, delta)) / length;
        const float place = std::fabs(closed.t - bullet.t) * length * approach;
        a.worstPlace = std::max(a.worstPlace, place);
        a.misplaced += place > kTolerance;
        // A capsule that starts in several triangles of a mesh touches each at t = 0: either
        // answer is right, and each names its triangle.
        if (atStart && closed.triangle != bullet.triangle) return;
        const float agree = Vector3::Dot(closed.normal, bullet.normal);
        a.worstNormal = std::min(a.worstNormal, agree);
        a.misdirected += agree < 0.99f;
    }
};

TEST_F(StaticSweeps, TiltedBoxesMeetCapsulesWhereBulletDoes) {
    Agreement s;
    for (int shape = 0; shape < 200; ++shape) {
        auto* o = e.CreateObject("Box");
        const Vector3 at{rng.Range(-20.0f, 20.0f), rng.Range(-5.0f, 5.0f), rng.Range(-20.0f, 20.0f)};
        o->transform().SetPosition(at);
        // Mostly the few degrees of a leaning cliff, now and then any turn at all.
        const float angle = shape % 4 == 0 ? rng.Range(-180.0f, 180.0f) : rng.Range(-8.0f, 8.0f);
        o->transform().SetRotation(Quaternion::AngleAxis(angle, RandomUnit()));
        auto* box = o->AddComponent<engine::BoxCollider>();
        const Vector3 size{rng.Range(0.1f, 6.0f), rng.Range(0.1f, 6.0f), rng.Range(0.1f, 6.0f)};
        box->SetSize(size);
        StaticShape shapeDesc;
        shapeDesc.kind = StaticShape::Kind::Box;
        shapeDesc.size = size;
        const int id = statics.Add(box, shapeDesc);
        for (int i = 0; i < 40; ++i)
            Compare(id, at, 0.5f * size.magnitude() + 1.5f, s);
        statics.Remove(id);
    }
    s.Expect();
}

TEST_F(StaticSweeps, MeshesMeetCapsulesWhereBulletDoes) {
    Agreement s;
    for (int shape = 0; shape < 30; ++shape) {
        // A bumpy patch of ground, 8 × 8 quads of 1 m, with a few loose triangles standing in it.
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        constexpr int kSide = 8;
        for (int z = 0; z <= kSide; ++z)
            for (int x = 0; x <= kSide; ++x)
                vertices.push_back({float(x) - kSide / 2, rng.Range(-0.6f, 0.6f), float(z) - kSide / 2});
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) {
                const int i = z * (kSide + 1) + x;
                triangles.insert(triangles.end(),
                                 {i, i + kSide + 1, i + 1, i + 1, i + kSide + 1, i + kSide + 2});
            }
        for (int k = 0; k < 6; ++k) {
            const Vector3 c{rng.Range(-3.0f, 3.0f), rng.Range(0.0f, 1.5f), rng.Range(-3.0f, 3.0f)};
            const int first = static_cast<int>(vertices.size());
            for (int j = 0; j < 3; ++j)
                vertices.push_back(c + RandomUnit() * rng.Range(0.3f, 1.5f));
            triangles.insert(triangles.end(), {first, first + 1, first + 2});
        }
        auto* o = e.CreateObject("Mesh");
        const Vector3 at{rng.Range(-20.0f, 20.0f), rng.Range(-5.0f, 5.0f), rng.Range(-20.0f, 20.0f)};
        o->transform().SetPosition(at);
        o->transform().SetRotation(
            Quaternion::AngleAxis(shape % 3 == 0 ? rng.Range(-180.0f, 180.0f) : 0, RandomUnit()));
        o->transform().SetLocalScale({rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f)});
        auto* mesh = o->AddComponent<engine::MeshCollider>();
        ASSERT_TRUE(mesh->SetMesh(vertices, triangles));
        StaticShape desc;
        desc.kind = StaticShape::Kind::Mesh;
        desc.vertices = &mesh->vertices();
        desc.triangles = &mesh->triangles();
        const int id = statics.Add(mesh, desc);
        for (int i = 0; i < 200; ++i)
            Compare(id,
                    at + o->transform().rotation() *
                             Vector3{rng.Range(-4.0f, 4.0f), 0, rng.Range(-4.0f, 4.0f)},
                    2.5f, s);
        statics.Remove(id);
    }
    s.Expect();
}

// The grid that finds statics near a query, against a look at every one of them: colliders small
// and vast, near and far apart, added, moved and removed.
TEST_F(StaticSweeps, QueriesFindEveryColliderWhoseBoundsTheyTouch) {
    std::vector<std::pair<int, engine::SceneObject*>> live;
    auto add = [&] {
        auto* o = e.CreateObject("Box");
        const float spread = rng.Range(0, 4) == 0 ? 3000.0f : 60.0f;
        o->transform().SetPosition(
            {rng.Range(-spread, spread), rng.Range(-5.0f, 5.0f), rng.Range(-spread, spread)});
        o->transform().SetRotation(Quaternion::AngleAxis(rng.Range(-30.0f, 30.0f), RandomUnit()));
        const float size = rng.Range(0, 10) == 0 ? 2000.0f : rng.Range(0.2f, 20.0f);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize({size, rng.Range(0.2f, 5.0f), rng.Range(0.2f, 20.0f)});
        StaticShape desc;
        desc.kind = StaticShape::Kind::Box;
        desc.size = box->size();
        live.push_back({statics.Add(box, desc), o});
    };
    for (int i = 0; i < 60; ++i)
        add();
    int checked = 0;
    for (int step = 0; step < 400; ++step) {
        const int action = rng.Range(0, 10);
        if (action == 0) {
            add();
        } else if (action == 1 && !live.empty()) {
            const size_t k = static_cast<size_t>(rng.Range(0, static_cast<int>(live.size())));
            statics.Remove(live[k].first);
            live.erase(live.begin() + static_cast<long>(k));
        } else if (action == 2 && !live.empty()) {
            const auto& [id, o] = live[static_cast<size_t>(rng.Range(0, static_cast<int>(live.size())))];
            o->transform().SetPosition(o->transform().position() + RandomUnit() * rng.Range(0.0f, 100.0f));
            statics.SyncPlacement(id);
        } else {
            const Vector3 at{rng.Range(-200.0f, 200.0f), rng.Range(-5.0f, 5.0f), rng.Range(-200.0f, 200.0f)};
            const Vector3 reach{rng.Range(0.0f, 30.0f), rng.Range(0.0f, 3.0f), rng.Range(0.0f, 30.0f)};
            std::vector<int> found, expected;
            statics.Query(at - reach, at + reach, found);
            for (const auto& [id, o] : live)
                if (statics.Touches(id, at - reach, at + reach)) expected.push_back(id);
            std::sort(found.begin(), found.end());
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(found, expected) << "step " << step;
            checked += !expected.empty();
        }
    }
    EXPECT_GT(checked, 50);
}

} // namespace
