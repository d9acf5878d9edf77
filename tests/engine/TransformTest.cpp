// World placement through the parent chain.
#include "engine/Transform.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Quaternion;
using engine::Vector3;

namespace {
// Checks how a transform's world position, rotation and scale follow from its local values and its
// parents, and that the conversions between local and world space undo each other. The tests build
// small hierarchies in a fresh engine, write through one setter and read back through other
// getters. Hand-worked results are compared within a tolerance, while the deep-chain test demands
// identical floats and so uses the exact helper.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
// Equal to the bit (Vector3's == allows a small difference).
void ExpectSame(Vector3 a, Vector3 b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}
} // namespace

TEST(Transform, WorldValuesGoThroughParents) {
    engine::Engine e;
    auto* root = e.CreateObject("Root");
    auto* child = e.CreateObject("Child", root);
    root->transform().SetPosition({10, 0, 0});
    root->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    root->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalPosition({0, 0, 1}); // one unit ahead of the root, scaled by 2

    // The root's quarter turn about y takes local +z to world +x, so the child sits at 10 + 2 × 1
    // = 12.
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().forward(), {1, 0, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});

    child->transform().SetPosition({10, 4, 0});
    // The world offset from the root is (0, 4, 0); the turn about y leaves it alone and the scale
    // of 2 halves it.
    ExpectNear(child->transform().localPosition(), {0, 2, 0});
    ExpectNear(root->transform().InverseTransformPoint(root->transform().TransformPoint({1, 2, 3})),
               {1, 2, 3});
    ExpectNear(root->transform().TransformDirection(Vector3::forward()), Vector3::right());
    ExpectNear(root->transform().InverseTransformDirection(Vector3::right()), Vector3::forward());
}

TEST(Transform, LookAtAndRotate) {
    engine::Engine e;
    auto& t = e.CreateObject("T")->transform();
    t.SetPosition({1, 0, 1});
    t.LookAt({1, 0, -5});
    ExpectNear(t.forward(), {0, 0, -1});
    const Quaternion before = t.rotation();
    t.LookAt({1, 0, 1}); // at its own position: unchanged
    EXPECT_TRUE(t.rotation() == before);
    t.Rotate(Vector3::up(), 90);
    // It faced -z, a yaw of 180°; another 90° makes 270°, which points along -x.
    ExpectNear(t.forward(), {-1, 0, 0});
    t.Translate({0, 1, 0});
    ExpectNear(t.position(), {1, 1, 1});
    // The yaw is reported as 270, not as the equal angle -90.
    ExpectNear(t.eulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST(Transform, EveryWriteBumpsTheVersion) {
    engine::Engine e;
    auto& t = e.CreateObject("T")->transform();
    unsigned v = t.version();
    t.SetPosition({1, 0, 0});
    EXPECT_GT(t.version(), v);
    v = t.version();
    t.SetRotation(Quaternion::Euler(0, 10, 0));
    EXPECT_GT(t.version(), v);
}

TEST(Transform, WorldPlacementIsTheParentChainToTheBitAtAnyDepth) {
    // The world values are computed from the root down in one pass; they must equal the
    // definition (a child's position is its parent's TransformPoint of its local position) to the
    // bit, as recorded traces compare them exactly. 40 levels also pass the inline chain buffer.
    struct Definition {
        static Vector3 Position(const engine::Transform& t) {
            const engine::Transform* p = t.parent();
            // Scale first, then rotate, then add the parent's position. Float arithmetic is not
            // associative, so grouping these products differently could change the last bits and
            // fail the exact comparison.
            return p ? Position(*p) + Rotation(*p) * Vector3::Scale(Scale(*p), t.localPosition())
                     : t.localPosition();
        }
        static Quaternion Rotation(const engine::Transform& t) {
            const engine::Transform* p = t.parent();
            return p ? Rotation(*p) * t.localRotation() : t.localRotation();
        }
        static Vector3 Scale(const engine::Transform& t) {
            const engine::Transform* p = t.parent();
            return p ? Vector3::Scale(Scale(*p), t.localScale()) : t.localScale();
        }
    };
    engine::Engine e;
    engine::SceneObject* o = nullptr;
    std::vector<engine::SceneObject*> chain;
    for (int i = 0; i < 40; ++i) {
        o = e.CreateObject("Level" + std::to_string(i), o);
        const float f = static_cast<float>(i);
        // Every level gets its own offset and rotation, and every third a smaller y scale, so a
        // skipped level or a swapped axis shows in the result. Level 0 has no parent, as the
        // pointer starts out null.
        o->transform().SetLocalPosition({0.3f * f - 2, 0.7f, 1.1f - 0.05f * f});
        o->transform().SetLocalRotation(Quaternion::Euler(7 * f, 13 - 3 * f, 5));
        o->transform().SetLocalScale({1.01f, i % 3 == 0 ? 0.98f : 1.0f, 1.02f});
        chain.push_back(o);
    }
    // Index i has i + 1 transforms in its chain, so 31, 32 and 33 give chains of 32, 33 and 34.
    for (int i : {0, 1, 7, 31, 32, 33, 39}) {
        const engine::Transform& t = chain[static_cast<size_t>(i)]->transform();
        const Vector3 p = Definition::Position(t), s = Definition::Scale(t);
        const Quaternion q = Definition::Rotation(t);
        SCOPED_TRACE("depth " + std::to_string(i));
        ExpectSame(t.position(), p);
        const Vector3 local{0.5f, -1.25f, 2};
        const Vector3 world = t.TransformPoint(local);
        ExpectSame(world, p + q * Vector3::Scale(s, local));
        // Undoes TransformPoint in reverse: subtract the position, turn back, then divide by each
        // scale component, none of which is zero here. Rounding can keep the result from equalling
        // the local point, so the check is against this formula instead.
        const Vector3 d = Quaternion::Inverse(q) * (world - p);
        ExpectSame(t.InverseTransformPoint(world), {d.x / s.x, d.y / s.y, d.z / s.z});
    }
}
