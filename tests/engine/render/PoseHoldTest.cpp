// The hit-stop's held poses: what the picture draws, never what the game sees.
#include "engine/render/PoseHold.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(PoseHold, HoldsEveryRendererBelowForItsRealTimeWhileTheObjectsMoveOn) {
    Engine e;
    SceneObject* root = e.CreateObject("fighter");
    root->transform().SetLocalScale({2, 1, 1}); // a non-uniform parent: the chain keeps it
    SceneObject* arm = e.CreateObject("arm", root);
    arm->transform().SetLocalPosition({1, 0, 0});
    auto* armMesh = arm->AddComponent<MeshRenderer>(Mesh::Sphere(), nullptr);
    auto* other = e.CreateObject("bystander")->AddComponent<MeshRenderer>(Mesh::Sphere(), nullptr);
    e.Step(1.0 / 60);

    e.SetTimeScale(0.5f); // slow motion changes nothing: the hold runs on real time
    auto& hold = e.GetService<PoseHold>();
    hold.Hold(root, 0.07);
    root->transform().SetPosition({5, 0, 0});
    arm->transform().SetLocalPosition({0, 3, 0});

    const PoseHold::Chain* held = hold.Held(*armMesh);
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->size(), 2u);
    EXPECT_EQ((*held)[0].position, Vector3(1, 0, 0));
    EXPECT_EQ((*held)[1].position, Vector3(0, 0, 0));
    EXPECT_EQ((*held)[1].scale, Vector3(2, 1, 1));
    EXPECT_EQ(hold.Held(*other), nullptr);
    EXPECT_EQ(arm->transform().position(), Vector3(5, 3, 0)); // the game's own placement moved on

    e.Step(0.05);
    EXPECT_NE(hold.Held(*armMesh), nullptr);
    e.Step(0.03); // 80 ms: past the 70 ms
    EXPECT_EQ(hold.Held(*armMesh), nullptr);
    EXPECT_EQ(hold.heldCount(), 0u);
}

TEST(PoseHold, AHoldAgainKeepsTheFirstPoseAndTheLaterEnd) {
    Engine e;
    SceneObject* o = e.CreateObject("fighter");
    auto* r = o->AddComponent<MeshRenderer>(Mesh::Sphere(), nullptr);
    auto& hold = e.GetService<PoseHold>();
    hold.Hold(o, 0.07);
    o->transform().SetPosition({0, 1, 0});
    e.Step(0.05);
    hold.Hold(o, 0.07);
    ASSERT_NE(hold.Held(*r), nullptr);
    EXPECT_EQ(hold.Held(*r)->front().position, Vector3(0, 0, 0));
    e.Step(0.05); // 100 ms after the first, 50 after the second
    EXPECT_NE(hold.Held(*r), nullptr);
    hold.Hold(nullptr, 1); // nothing to hold, and no harm
    hold.Hold(o, -1);
    e.Step(0.05);
    EXPECT_EQ(hold.Held(*r), nullptr);
}
