// The camera root: its follower, the orbit from drags, the clamp and the wrap.
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "player/CameraRotations.h"
#include "player/FixRotations.h"
#include "player/FollowPlayerRoot.h"
#include "player/MovementInput.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

namespace {

using engine::Quaternion;
using engine::Vector3;
using testsupport::kFrame;

// The smallest scene in which the orbit runs: a player with the movement component that stores yaw
// and pitch, a root with the follower, and a FixRotations component pointed at that movement. The
// follower starts without a player, so tests that need one assign it themselves.
struct Rig {
    engine::Engine e;
    engine::SceneObject* player = nullptr;
    engine::SceneObject* root = nullptr;
    rumbo::MovementInput* movement = nullptr;
    rumbo::FollowPlayerRoot* follow = nullptr;
    rumbo::FixRotations* fix = nullptr;

    Rig() {
        player = e.CreateObject("Player");
        movement = player->AddComponent<rumbo::MovementInput>();
        movement->smoothTouch = 1; // the root takes the target rotation at once
        root = e.CreateObject("CameraRoot");
        follow = root->AddComponent<rumbo::FollowPlayerRoot>();
        auto* rigObject = e.CreateObject("FixRotations");
        fix = rigObject->AddComponent<rumbo::FixRotations>();
        fix->movementInput = movement;
        // One frame passes while yaw, pitch and positions still have their starting values, so
        // whatever a test writes afterwards is first acted on in its own next Step.
        e.Step(kFrame);
    }
    void Step() { testsupport::FrameDriver(e).Step(); }
};

TEST(CameraRoot, FollowsThePlayerWithTheOffset) {
    Rig r;
    r.follow->player = r.player;
    r.follow->offset = {0, 1.5f, 0};
    r.player->transform().SetPosition({2, 0, 3});
    r.Step();
    EXPECT_EQ(r.root->transform().position(), Vector3(2, 1.5f, 3));
}

TEST(CameraRoot, WithoutPlayerStaysWhereItIs) {
    Rig r;
    // The rig never set a player, so this first half covers a follower that had no target from the
    // start. The second half covers one whose target is destroyed.
    r.root->transform().SetPosition({4, 4, 4});
    r.Step();
    EXPECT_EQ(r.root->transform().position(), Vector3(4, 4, 4));
    auto* gone = r.e.CreateObject("Gone");
    r.follow->player = gone;
    r.e.Destroy(gone); // takes effect at the end of this frame
    // The follower may still copy Gone's position during this frame, so the root is put back at
    // (4, 4, 4) before the frame that is checked.
    r.Step();
    r.root->transform().SetPosition({4, 4, 4});
    r.Step();
    // The test never clears this field itself: the reference must compare equal to null once its
    // object is destroyed.
    EXPECT_EQ(r.follow->player, nullptr);
    EXPECT_EQ(r.root->transform().position(), Vector3(4, 4, 4));
}

TEST(CameraOrbit, TheRootIsTheObjectCarryingTheFollowerWhateverTheSceneSet) {
    engine::Engine e;
    auto* decoy = e.CreateObject("Decoy");
    auto* player = e.CreateObject("Player");
    auto* movement = player->AddComponent<rumbo::MovementInput>();
    // A wrong target is assigned on purpose. One frame later it must have been replaced by the
    // object that carries FollowPlayerRoot.
    movement->OrbicamCameraTarget = decoy;
    auto* root = e.CreateObject("CameraRoot");
    root->AddComponent<rumbo::FollowPlayerRoot>();
    e.Step(kFrame);
    EXPECT_EQ(movement->OrbicamCameraTarget.get(), root);
}

TEST(CameraOrbit, PitchIsClampedAndYawWrapsOncePerFrame) {
    struct Case {
        float yaw, pitch, expectedYaw, expectedPitch;
    };
    // One frame takes off at most one full turn, so a yaw of 725 becomes 365 and not 5. Pitch is
    // held to -30..70, with both ends allowed. A pitch of 400 becomes 40 because the turn comes
    // off first; clamping first would give 70.
    const Case cases[] = {
        {365, 0, 5, 0},     {725, 0, 365, 0}, {-365, 0, -5, 0},   {-725, 0, -365, 0}, {10, 100, 10, 70},
        {10, -50, 10, -30}, {10, 70, 10, 70}, {10, -30, 10, -30}, {0, 400, 0, 40}, // wrapped before the clamp
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps the yaw and pitch of one case from leaking into the next.
        Rig r;
        r.movement->_orbicamTargetYaw = c.yaw;
        r.movement->_orbicamTargetPitch = c.pitch;
        r.Step();
        EXPECT_FLOAT_EQ(r.movement->_orbicamTargetYaw, c.expectedYaw) << c.yaw;
        EXPECT_FLOAT_EQ(r.movement->_orbicamTargetPitch, c.expectedPitch) << c.pitch;
    }
}

TEST(CameraOrbit, RootRotationEasesTowardsYawAndPitchPlusOverride) {
    Rig r;
    r.movement->_orbicamTargetYaw = 90;
    r.movement->_orbicamTargetPitch = 20;
    r.movement->CameraAngleOverride = 5;
    r.Step();
    // Pitch 20 plus override 5 gives 25. With smoothTouch at 1 the root gets there in this single
    // frame.
    EXPECT_EQ(r.root->transform().rotation(), Quaternion::Euler(25, 90, 0));
    // The sum is used only to build the rotation. If it were written back, the pitch would climb
    // by 5 on every frame.
    EXPECT_FLOAT_EQ(r.movement->_orbicamTargetPitch, 20) << "the override is not stored";

    r.movement->smoothTouch = 0.5f;
    r.movement->_orbicamTargetYaw = 0;
    // A pitch of -5 cancels the override of 5, so the target is the identity rotation and the root
    // should stop halfway between it and the earlier (25, 90, 0).
    r.movement->_orbicamTargetPitch = -5;
    r.Step();
    EXPECT_EQ(r.root->transform().rotation(),
              Quaternion::Slerp(Quaternion::Euler(25, 90, 0), Quaternion::Euler(0, 0, 0), 0.5f));
}

TEST(CameraOrbit, RunsWhileMovementIsDisabledButNotWithoutFixRotations) {
    Rig r;
    // Disabling movement stops its own updates, but its yaw and pitch fields can still be read,
    // and FixRotations goes on turning the root from them.
    r.movement->SetEnabled(false);
    r.movement->_orbicamTargetYaw = 45;
    r.Step();
    EXPECT_EQ(r.root->transform().rotation(), Quaternion::Euler(0, 45, 0));
    r.fix->SetEnabled(false);
    r.movement->_orbicamTargetYaw = 90;
    r.Step();
    EXPECT_EQ(r.root->transform().rotation(), Quaternion::Euler(0, 45, 0)) << "keeps its last rotation";
}

TEST(CameraRotations, DoesNothing) {
    engine::Engine e;
    auto* o = e.CreateObject("Legacy");
    // A position away from the origin makes it visible if the component moves or resets its
    // object.
    o->transform().SetPosition({1, 2, 3});
    o->AddComponent<rumbo::CameraRotations>();
    e.Step(kFrame);
    EXPECT_EQ(o->transform().position(), Vector3(1, 2, 3));
}

} // namespace
