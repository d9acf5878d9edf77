// World placement through the parent chain.
#include "engine/Transform.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

using engine::Quaternion;
using engine::Vector3;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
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

    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().forward(), {1, 0, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});

    child->transform().SetPosition({10, 4, 0});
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
    ExpectNear(t.forward(), {-1, 0, 0});
    t.Translate({0, 1, 0});
    ExpectNear(t.position(), {1, 1, 1});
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
