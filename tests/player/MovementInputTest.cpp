// Camera-relative locomotion from the on-screen stick, the fall, the blend value, and the camera
// orbit from a real drag on the touch field.
#include "player/MovementInput.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputFixture.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchField.h"
#include "game/BareLevelObjects.h"
#include "game/GameManager.h"
#include "game/MenuManager.h"
#include "player/FixRotations.h"
#include "player/FollowPlayerRoot.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using testsupport::kFrame;

// A whole playable level in small. A test writes the stick's deflection into joystick->input,
// movement turns it into walking and the animator's InputMagnitude, and touches on the field reach
// the camera root through yaw and pitch. Flat and Blend read back the two results that the walking
// tests compare.
struct Walker {
    engine::Engine e;
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* ground = nullptr;
    engine::SceneObject* player = nullptr;
    engine::Animator* animator = nullptr;
    rumbo::MovementInput* movement = nullptr;
    engine::Joystick* joystick = nullptr;
    engine::TouchField* touch = nullptr;
    engine::SceneObject* root = nullptr;

    Walker() {
        // The scene name is static, so one left by an earlier test is cleared before the level is
        // built.
        rumbo::MenuManager::sceneName.clear();
        ground = e.CreateObject("Ground");
        ground->AddComponent<engine::PlaneCollider>();
        camera = e.CreateObject("Main Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<engine::Camera>();

        auto* canvas = e.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        auto* stick = e.CreateObject("joystick", canvas);
        stick->AddComponent<engine::RectTransform>()->Place({0.15f, 0.2f}, {200, 200});
        joystick = stick->AddComponent<engine::Joystick>();
        joystick->followAction.clear(); // the test writes the deflection
        auto* field = e.CreateObject("touch", canvas);
        field->AddComponent<engine::RectTransform>()->Place({0.75f, 0.5f}, {500, 600});
        touch = field->AddComponent<engine::TouchField>();
        auto* level = e.CreateObject("GameManager");
        auto* game = level->AddComponent<rumbo::GameManager>();
        game->joystick = joystick;
        game->touch = touch;
        rumbo::test::GiveBareLevelObjects(e, *game);

        auto controller = std::make_shared<engine::AnimatorController>("Player");
        controller->AddFloat("InputMagnitude");
        player = e.CreateObject("Player");
        auto* capsule = player->AddComponent<engine::CharacterController>();
        // The capsule's centre is lifted by the skin width as well, so that the player's origin
        // rests at a height of about 0 on the ground, which the fall test expects.
        capsule->center = {0, 1 + capsule->skinWidth, 0};
        animator = player->AddComponent<engine::Animator>(controller);
        movement = player->AddComponent<rumbo::MovementInput>();
        // The expected distances and angles below are worked out from these speeds, so changing
        // one here means recalculating them.
        movement->movementSpeed = 4;
        movement->touchSpeed = 10;
        movement->dragSpeed = 0.5f;
        // At 1 the root reaches its target rotation within the frame, which lets the drag test
        // compare it exactly with yaw and pitch.
        movement->smoothTouch = 1;

        root = e.CreateObject("CameraRoot");
        root->AddComponent<rumbo::FollowPlayerRoot>()->player = player;
        level->AddComponent<rumbo::FixRotations>()->movementInput = movement;
        Step();
    }
    void Step() { testsupport::FrameDriver(e).Step(); }
    void Run(double s) { testsupport::FrameDriver(e).RunFor(s); }
    void Push(Vector2 v) { joystick->input = v; }
    // Leaves out the height, so falling or settling on the ground cannot disturb a comparison of
    // walked distance.
    Vector3 Flat() const {
        Vector3 p = player->transform().position();
        return {p.x, 0, p.z};
    }
    float Blend() const { return animator->GetFloat("InputMagnitude"); }
};

TEST(Locomotion, StickAtRestMovesNothingAndTheBlendEasesToZero) {
    Walker w;
    w.Push({0, 1});
    // Half a second of pushing brings the blend close to 1, so there is something to ease down
    // from after the release.
    w.Run(0.5);
    ASSERT_GT(w.Blend(), 0.9f);
    const Vector3 before = w.Flat();
    w.Push({0, 0});
    w.Step();
    // Walking stops in the very frame the stick is released; only the blend value lags behind.
    EXPECT_EQ(w.Flat(), before);
    EXPECT_GT(w.Blend(), 0.5f) << "damped, not dropped";
    w.Run(1.0);
    EXPECT_NEAR(w.Blend(), 0, 0.01f);
    EXPECT_EQ(w.Flat(), before);
}

TEST(Locomotion, BlendValueIsTheSquaredPushAndTheThresholdIsStrict) {
    Walker w;
    const Vector2 atThreshold{0.3f, 0.1f};
    // The case only tests the strict comparison if 0.09 + 0.01 comes out as exactly 0.1f in
    // floats. Rounded up, the player would walk; rounded down, a non-strict comparison would pass
    // too.
    ASSERT_EQ(atThreshold.x * atThreshold.x + atThreshold.y * atThreshold.y, 0.1f);
    w.Push(atThreshold);
    w.Run(1.0);
    EXPECT_EQ(w.Flat(), Vector3(0, 0, 0)) << "a squared push of exactly 0.1 stands still";
    // The blend still receives the squared push while the player stands still: the threshold stops
    // the walk, not the animation value.
    EXPECT_NEAR(w.Blend(), 0.1f, 0.01f);

    // 0.09 + 0.0121 = 0.1021, just past the threshold, so a single frame must already move the
    // player.
    w.Push({0.3f, 0.11f});
    w.Step();
    EXPECT_GT(w.Flat().magnitude(), 0.001f);
}

TEST(Locomotion, WalksRelativeToTheCameraAndTurnsAFractionPerFrame) {
    Walker w;
    w.camera->transform().SetRotation(Quaternion::Euler(20, 90, 0)); // looks along +x, tilted down
    w.Push({0, 1});
    w.Step();
    // One frame turns a tenth of the way from the start towards +x. The camera's 20 degree tilt
    // must not show here, as the walking direction is flattened onto the ground.
    EXPECT_EQ(w.player->transform().rotation(),
              Quaternion::Slerp(Quaternion::identity(), Quaternion::LookRotation({1, 0, 0}), 0.1f));
    w.Run(1.0);
    const Vector3 p = w.Flat();
    // The single Step and the 60 frames of Run(1.0) make 61 frames, so at 4 units per second the
    // player covers about 4.07 units.
    EXPECT_NEAR(p.x, 4 * (61.0 / 60.0), 0.05f) << "4 units per second along the camera's ground forward";
    EXPECT_NEAR(p.z, 0, 0.01f);
    // Each frame leaves nine tenths of the remaining angle. After 61 frames that is about 0.0016
    // of the 90 degrees, well inside the tolerance.
    EXPECT_NEAR(w.player->transform().forward().x, 1, 1e-3f);
}

TEST(Locomotion, ZeroAccelerationFreezesTurnAndWalkButNotTheFall) {
    Walker w;
    w.Push({1, 0});
    w.Run(0.3);
    ASSERT_GT(w.Blend(), 0.5f);
    const Vector3 before = w.Flat();
    const Quaternion facing = w.player->transform().rotation();
    // The stick stays pushed, so the blend sinking to 0 below shows that acceleration scales the
    // animation value as well as the turn and the walk.
    w.movement->acceleration = 0;
    w.Run(1.0);
    EXPECT_EQ(w.Flat(), before);
    EXPECT_EQ(w.player->transform().rotation(), facing);
    EXPECT_NEAR(w.Blend(), 0, 0.01f);
}

TEST(Locomotion, BlockedRotationMovesAlongTheCharactersOwnAxes) {
    Walker w;
    engine::LogCapture log;
    w.player->transform().SetRotation(Quaternion::Euler(0, 90, 0)); // faces +x; its right is -z
    w.Push({1, 0});
    w.movement->blockRotationPlayer = true;
    w.Run(0.5);
    EXPECT_EQ(w.player->transform().rotation(), Quaternion::Euler(0, 90, 0));
    // Half a second at 4 units per second is 2 units, along -z because that is the character's own
    // right. Relative to the unturned camera the same push would have gone along +x.
    EXPECT_NEAR(w.Flat().z, -2, 0.05f);
    EXPECT_NEAR(w.Flat().x, 0, 0.01f);
    // The branch for blocked rotation logs this word, so finding it confirms which path ran. The
    // capture has to exist before the run to catch it.
    EXPECT_TRUE(log.Contains("else"));
}

TEST(Locomotion, AFallKeepsItsSpeedForTheNextLedge) {
    Walker w;
    w.player->transform().SetPosition({0, 3, 0});
    w.Run(2.0);
    ASSERT_NEAR(w.player->transform().position().y, 0, 0.01f) << "landed";
    const float accumulated = w.movement->verticalVelocity();
    ASSERT_LT(accumulated, -10);
    w.Run(0.5);
    // The speed neither grows nor resets on the ground: it keeps the value it had on landing.
    EXPECT_FLOAT_EQ(w.movement->verticalVelocity(), accumulated) << "standing does not reset it";

    w.ground->SetActive(false); // off the ledge
    // Switching the ground off starts a new fall without moving the player, so the drop can be
    // measured from the standing height.
    const float y0 = w.player->transform().position().y;
    w.Step();
    w.Step();
    const float drop = y0 - w.player->transform().position().y;
    // Each frame moves the player by the speed times 0.2 / 60. At a speed of -10, two frames drop
    // about 0.067 units, and the factor 0.99 leaves room for rounding. A fall that began again
    // from zero would have to gain that speed first.
    EXPECT_GT(drop, 2 * (-accumulated) * 0.2f / 60.0f * 0.99f) << "the new fall starts at the old speed";
}

TEST(Locomotion, DisablingDropsTheBlendAtOnce) {
    Walker w;
    w.Push({0, 1});
    w.Run(0.5);
    ASSERT_GT(w.Blend(), 0.9f);
    w.movement->SetEnabled(false);
    // No frame runs between disabling and this check, so the value must be dropped inside
    // SetEnabled itself; a disabled component would not get to ease it down later.
    EXPECT_FLOAT_EQ(w.Blend(), 0);
    const Vector3 before = w.Flat();
    w.Run(0.5);
    EXPECT_EQ(w.Flat(), before);
}

TEST(Locomotion, TheMoveActionIsOverwrittenByTheStickEveryFrame) {
    Walker w;
    w.player->SendMessage("OnMove", Vector2{1, 0});
    // The message writes the axis at once, without a frame in between. The next frame then
    // replaces it with the stick's value, so the stick wins even over a fresh message.
    EXPECT_EQ(w.movement->moveAxis, Vector2(1, 0));
    w.Push({0, 0.5f});
    w.Step();
    EXPECT_EQ(w.movement->moveAxis, Vector2(0, 0.5f));
}

// A finger's drag is a distance: the same swipe in points turns the camera by the same angle at
// any frame rate and any screen density (a slow frame or a dense screen used to multiply it).
TEST(CameraDrag, ADragTurnsByItsLengthInPointsWhateverTheFrameRateAndDensity) {
    struct Case {
        double frame;
        float dpi;
    };
    for (Case c : {Case{1.0 / 60, 96}, Case{1.0 / 24, 96}, Case{1.0 / 17, 288}, Case{1.0 / 60, 480}}) {
        Walker w;
        w.e.device.dpi = c.dpi;
        w.movement->dragSpeed = 0.18f;
        auto& devices = w.e.GetService<engine::InputDevices>();
        const Vector2 start = w.touch->rectTransform()->ScreenRect().center();
        devices.QueueTouchDown(3, start);
        // The finger lands in a frame of its own, and the starting angles are read after it, so
        // only the moves that follow count towards the turn.
        w.e.Step(c.frame);
        const float yaw0 = w.movement->_orbicamTargetYaw, pitch0 = w.movement->_orbicamTargetPitch;
        // 100 points right and 40 up, in pixels of this screen, over three frames.
        const float px = c.dpi / 160.0f;
        // A point is dpi / 160 pixels, so at 480 dpi the 100 points are 300 pixels. Positions are
        // absolute, each a third of the way further from the start.
        for (int i = 1; i <= 3; ++i) {
            devices.QueueTouchMove(3, start + Vector2{100 * px * i / 3, 40 * px * i / 3});
            w.e.Step(c.frame);
        }
        // 100 points at a dragSpeed of 0.18 are 18 degrees of yaw. The 40 points upwards are 7.2
        // degrees of pitch, negative because dragging up lowers it.
        EXPECT_NEAR(w.movement->_orbicamTargetYaw - yaw0, 18, 1e-3f)
            << c.dpi << " dpi, " << 1 / c.frame << " fps";
        EXPECT_NEAR(w.movement->_orbicamTargetPitch - pitch0, -7.2f, 1e-3f) << c.dpi << " dpi";
        EXPECT_EQ(w.root->transform().rotation(),
                  Quaternion::Euler(w.movement->_orbicamTargetPitch, w.movement->_orbicamTargetYaw, 0));

        w.movement->LockCameraPosition = true;
        const float yaw1 = w.movement->_orbicamTargetYaw;
        // The finger goes 200 points further right, which would add 36 degrees of yaw if the lock
        // did not hold.
        devices.QueueTouchMove(3, start + Vector2{300 * px, 40 * px});
        w.e.Step(c.frame);
        EXPECT_FLOAT_EQ(w.movement->_orbicamTargetYaw, yaw1) << "locked: drags change nothing";
    }
}

// A stick on the field is a rate: held over for a second, it turns the camera by the same angle
// at any frame rate.
TEST(CameraDrag, AStickOnTheFieldTurnsPerSecond) {
    for (double frame : {1.0 / 60, 1.0 / 20}) {
        Walker w;
        w.movement->touchSpeed = 10;
        w.movement->dragSpeed = 99; // a finger's, which the stick must not take
        auto asset = inputtest::AssetText()
                         .Action("Look", "Value", "Vector2")
                         .Bind("<Gamepad>/rightStick", "Look")
                         .Build();
        asset->Enable();
        auto& devices = w.e.GetService<engine::InputDevices>();
        devices.Queue(engine::InputEvent::GamepadConnected(true));
        w.e.Step(frame);
        devices.Queue(engine::InputEvent::GamepadAxisChange(engine::GamepadAxis::RightStickX, 1));
        // The stick is already held over in this frame and the yaw is read after it, so the loop
        // below measures exactly one second of steady turning.
        w.e.Step(frame);
        const float yaw0 = w.movement->_orbicamTargetYaw;
        // Rounding keeps the count at 60 or 20 frames even when 1 / frame lands slightly below the
        // whole number, where a plain cast would lose a frame.
        for (int i = 0; i < static_cast<int>(std::lround(1 / frame)); ++i)
            w.e.Step(frame);
        // The field's per-frame stick value times the touchSpeed of 10 is the turn for a whole
        // second, the same whether it is spread over 60 frames or 20.
        EXPECT_NEAR(w.movement->_orbicamTargetYaw - yaw0, w.touch->stickPixelsPerFrame * 10, 1e-2f)
            << 1 / frame << " fps";
        // Each pass builds its own asset, so this one is switched off before the next pass enables
        // another.
        asset->Disable();
    }
}

TEST(CameraDrag, DraggingFarUpStopsAtTheClamp) {
    Walker w;
    auto& devices = w.e.GetService<engine::InputDevices>();
    const Vector2 start = w.touch->rectTransform()->ScreenRect().center();
    devices.QueueTouchDown(1, start);
    w.Step();
    // Thirty moves of 20 pixels take the finger 600 pixels down, far more than the pitch range
    // needs.
    for (int i = 1; i <= 30; ++i) {
        devices.QueueTouchMove(1, start - Vector2{0, 20.0f * i}); // dragging down raises the pitch
        w.Step();
    }
    // The stored pitch itself stops at 70, not just the root's rotation, so no excess builds up
    // that a drag the other way would first have to undo.
    EXPECT_FLOAT_EQ(w.movement->_orbicamTargetPitch, 70);
}

} // namespace
