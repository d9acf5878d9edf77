/*
 * Feeds scripted keyboard, mouse, touch and gamepad events into the input devices and checks what
 * a game reads from them frame by frame. Events wait in a queue until Frame() runs, so whatever is
 * queued between two calls lands in the same frame, and the order of queueing and stepping decides
 * the outcome. Results are read both through the static Input calls and from the fixture's devices
 * object, which show the same state at different levels of detail. Down, up and touch phases are
 * tied to one frame, so the tests step again to see them fade into held or released.
 */
#include "engine/input/InputDevices.h"
#include "engine/input/Input.h"
#include "engine/input/InputFixture.h"

#include <functional>

namespace inputtest {
namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::Key;
using engine::MouseButton;
using engine::TouchPhase;
using engine::Vector2;

using InputDevicesTest = InputFixture;

TEST_F(InputDevicesTest, KeyGoesDownForOneFrameAndStaysHeld) {
    Key(Key::S, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::S));
    EXPECT_TRUE(Input::GetKey(Key::S));
    EXPECT_FALSE(Input::GetKeyDown(Key::L));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::S));
    EXPECT_TRUE(Input::GetKey(Key::S));
    Key(Key::S, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::S));
    EXPECT_FALSE(Input::GetKey(Key::S));
    // Auto-repeat of a held key is not a new press.
    Key(Key::E, true);
    Frame();
    Key(Key::E, true);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::E));
}

// Press and release share one frame's queue, but applying both at once would leave nothing for
// polling code to see. The down shows in the first frame and the up in the second, for the key and
// the finger alike, and the queue must then be empty.
TEST_F(InputDevicesTest, PressShorterThanAFrameIsStillSeen) {
    Key(Key::E, true);
    Key(Key::E, false);
    devices.QueueTouchDown(3, {10, 10});
    devices.QueueTouchUp(3, {10, 10});
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::E));
    EXPECT_EQ(Input::touchCount(), 1);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::E));
    EXPECT_FALSE(Input::GetKey(Key::E));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(devices.queuedEvents(), 0u);
}

TEST_F(InputDevicesTest, TouchGoesThroughItsPhases) {
    devices.QueueTouchDown(7, {100, 200});
    Frame();
    ASSERT_EQ(devices.touches().size(), 1u);
    EXPECT_EQ(devices.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(devices.touches()[0].slot, 0);
    devices.QueueTouchDown(8, {300, 200});
    Frame();
    // No event came for finger 7 in this frame, so it passes from Began to Stationary by itself.
    EXPECT_EQ(devices.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(devices.touches()[1].slot, 1);
    EXPECT_EQ(Input::touchCount(), 2);
    devices.QueueTouchMove(7, {104, 197});
    devices.QueueTouchMove(7, {110, 190});
    Frame();
    EXPECT_EQ(devices.touches()[0].phase, TouchPhase::Moved);
    // Two moves in one frame merge into one delta measured from the previous frame's position:
    // (110, 190) − (100, 200) = (10, −10). Counting from the first move alone would give (6, −7).
    EXPECT_EQ(devices.touches()[0].deltaPosition, (Vector2{10, -10}));
    EXPECT_EQ(devices.touches()[0].startPosition, (Vector2{100, 200}));
    devices.QueueTouchUp(7, {110, 190});
    Frame();
    EXPECT_EQ(devices.touches()[0].phase, TouchPhase::Ended);
    // The counts differ on purpose here: touches() still holds the lifted finger 7 with phase
    // Ended, while touchCount leaves it out and counts finger 8 alone.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(devices.primaryTouch()->fingerId, 7); // still reported in the frame it lifts
    Frame();
    ASSERT_EQ(devices.touches().size(), 1u);
    EXPECT_EQ(devices.touches()[0].fingerId, 8);
    // A finger never seen going down is ignored.
    devices.QueueTouchMove(42, {1, 1});
    devices.QueueTouchUp(42, {1, 1});
    Frame();
    EXPECT_EQ(devices.touches().size(), 1u);
}

TEST_F(InputDevicesTest, ABurstOfAHundredThousandFingersKeepsTheirSlots) {
    // A scripted file can put every finger down at one instant; each one must cost the same
    // whatever the number already down (a scan per finger made this take hours).
    constexpr int kFingers = 100'000;
    // Slots are handed out in press order from 0, so id 1000 + n gets slot n: the last finger has
    // 99999 and id 1777 has 777.
    for (int id = 0; id < kFingers; ++id)
        devices.QueueTouchDown(1000 + id, {float(id % 1280), 300});
    Frame();
    ASSERT_EQ(devices.touches().size(), size_t(kFingers));
    EXPECT_EQ(devices.touches().back().slot, kFingers - 1);
    ASSERT_NE(devices.FindTouch(1000 + 777), nullptr);
    EXPECT_EQ(devices.FindTouch(1000 + 777)->slot, 777);
    // Every other finger lifts: the freed slots are the lowest free ones for the next presses.
    for (int id = 0; id < kFingers; id += 2)
        devices.QueueTouchUp(1000 + id, {float(id % 1280), 300});
    // Two frames are needed: the first reports the lifted fingers as Ended, the second drops them
    // and frees their slots.
    Frame();
    Frame();
    ASSERT_EQ(devices.touches().size(), size_t(kFingers / 2));
    EXPECT_EQ(devices.FindTouch(1000), nullptr);
    devices.QueueTouchDown(5, {1, 1});
    devices.QueueTouchDown(6, {2, 2});
    Frame();
    // Even ids lifted, so slots 0, 2, 4 and so on are free. Finger 5 takes 0; finger 6 skips 1,
    // still held by id 1001, and takes 2.
    EXPECT_EQ(devices.FindTouch(5)->slot, 0);
    EXPECT_EQ(devices.FindTouch(6)->slot, 2);
    EXPECT_EQ(devices.FindTouch(1000 + 1)->slot, 1);
}

TEST_F(InputDevicesTest, ShortStillTouchIsATap) {
    // A tap must be both short and nearly still: 5 frames with a drift of (2, 1) passes, 30 frames
    // without moving is too long, and a jump of 70 in x is too far even after one frame.
    struct Case {
        int heldFrames;
        Vector2 lift;
        bool tap;
    } cases[] = {{1, {50, 50}, true}, {5, {52, 51}, true}, {30, {50, 50}, false}, {1, {120, 50}, false}};
    int finger = 0;
    for (const auto& c : cases) {
        ++finger;
        devices.QueueTouchDown(finger, {50, 50});
        Frame(c.heldFrames);
        devices.QueueTouchUp(finger, c.lift);
        Frame();
        const auto* t = devices.FindTouch(finger);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->tap, c.tap) << "held " << c.heldFrames << " frames";
        // Lets the lifted finger leave before the next case starts.
        Frame();
    }
}

TEST_F(InputDevicesTest, HeldLeftMouseButtonCountsAsOneFinger) {
    devices.QueueMouseMove({40, 60});
    devices.QueueMouseButton(MouseButton::Left, true);
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, engine::InputDevices::kMouseFingerId);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The move was queued ahead of the button, so the press is recorded at the new position.
    EXPECT_EQ(devices.mousePressPosition(MouseButton::Left), (Vector2{40, 60}));
    devices.QueueMouseButton(MouseButton::Right, true);
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    // The flag is read when the count is asked for: it changes the answer with no Frame() in
    // between.
    devices.mouseCountsAsTouch = false;
    EXPECT_EQ(Input::touchCount(), 0);
    devices.mouseCountsAsTouch = true;
    devices.QueueMouseButton(MouseButton::Left, false);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(devices.touches().empty()); // the mouse is never a touchscreen finger
}

// The dead zone works on the stick's length, not on each axis. Lengths up to 0.125 give 0, and the
// middle case fits a linear rescale that is full at 0.925: (0.525 − 0.125) / 0.8 = 0.5. Longer
// pushes stop at 1, such as (1, 1) with its length of 1.41.
TEST_F(InputDevicesTest, GamepadSticksHaveARadialDeadZone) {
    struct Case {
        Vector2 raw;
        float expected;
    } cases[] = {{{0.1f, 0}, 0}, {{0, -0.125f}, 0}, {{0.525f, 0}, 0.5f}, {{0.7f, 0.7f}, 1}, {{1, 1}, 1}};
    for (const auto& c : cases) {
        // Both axes are sent for each case so that none depends on a value left by the one before.
        devices.Queue(engine::InputEvent::GamepadAxisChange(GamepadAxis::LeftStickX, c.raw.x));
        devices.Queue(engine::InputEvent::GamepadAxisChange(GamepadAxis::LeftStickY, c.raw.y));
        Frame();
        EXPECT_NEAR(devices.leftStick().magnitude(), c.expected, 1e-4f) << c.raw.x << "," << c.raw.y;
    }
    EXPECT_TRUE(devices.gamepadConnected());
}

TEST_F(InputDevicesTest, UnpluggingTheGamepadReleasesItsButtons) {
    devices.Queue(engine::InputEvent::GamepadButtonChange(GamepadButton::North, true));
    devices.Queue(engine::InputEvent::GamepadAxisChange(GamepadAxis::RightTrigger, 0.8f));
    Frame();
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::North));
    devices.Queue(engine::InputEvent::GamepadConnected(false));
    Frame();
    // Unplugging shows up as an ordinary release edge, so code waiting for the button to come up
    // is not left hanging.
    EXPECT_TRUE(devices.GetGamepadButtonUp(GamepadButton::North));
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::North));
    EXPECT_EQ(devices.rightTrigger(), 0);
    EXPECT_FALSE(devices.gamepadConnected());
}

TEST_F(InputDevicesTest, TheDeviceInUseIsTheOneUsedLastAndTheMouseLeavesItBe) {
    using engine::InputKind;
    EXPECT_EQ(devices.inUse(), InputKind::Keyboard); // until the platform says otherwise
    devices.SetInUse(InputKind::Touch);
    // The steps share one running state, so their order matters: each starts from the device the
    // previous one left in use. The stick stays at 0.9 through the last two steps, which shows
    // that only a fresh push claims the device, not a held one.
    struct Step {
        const char* what;
        std::function<void()> act;
        InputKind then;
    } steps[] = {
        {"a mouse click", [&] { devices.QueueMouseButton(MouseButton::Left, true); }, InputKind::Touch},
        {"a key", [&] { Key(Key::J, true); }, InputKind::Keyboard},
        {"a key held, not pressed again", [] {}, InputKind::Keyboard},
        {"a pad button",
         [&] { devices.Queue(engine::InputEvent::GamepadButtonChange(GamepadButton::West, true)); },
         InputKind::Gamepad},
        {"a finger",
         [&] {
             devices.QueueTouchDown(1, {10, 10});
         },
         InputKind::Touch},
        {"a stick drifting near its rest",
         [&] { devices.Queue(engine::InputEvent::GamepadAxisChange(GamepadAxis::LeftStickX, 0.3f)); },
         InputKind::Touch},
        {"the stick pushed",
         [&] { devices.Queue(engine::InputEvent::GamepadAxisChange(GamepadAxis::LeftStickX, 0.9f)); },
         InputKind::Gamepad},
        {"a key while the stick stays pushed", [&] { Key(Key::E, true); }, InputKind::Keyboard},
        {"the stick still pushed", [] {}, InputKind::Keyboard},
    };
    for (auto& s : steps) {
        s.act();
        Frame();
        EXPECT_EQ(devices.inUse(), s.then) << s.what;
    }
}

TEST_F(InputDevicesTest, KeyNamesOfScriptsAndPathsAgree) {
    // The first entry spells out std::pair because the bare braces after it give the compiler no
    // type to deduce.
    for (auto [name, key] : {std::pair{"e", Key::E},
                             {"space", Key::Space},
                             {"leftArrow", Key::LeftArrow},
                             {"s", Key::S},
                             {"1", Key::Digit1},
                             {"numpadEnter", Key::NumpadEnter}}) {
        EXPECT_EQ(engine::KeyFromName(name), key) << name;
        EXPECT_EQ(engine::KeyName(key), name);
    }
    EXPECT_EQ(engine::KeyFromName("LeftArrow"), std::nullopt); // scripts are exact
    EXPECT_EQ(engine::KeyFromPathName("LeftArrow"), Key::LeftArrow);
    EXPECT_EQ(engine::KeyLabel(Key::E), "E");
}

} // namespace
} // namespace inputtest
