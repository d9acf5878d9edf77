/*
 * Drives an on-screen joystick and a drag field with finger, mouse, keyboard and gamepad input,
 * and checks the values that game code reads from them. The fixtures build one control each; a
 * test then queues input and calls Frame, after which the control's direction or drag is read.
 * Several events queued before one Frame count together. Both controls also take values from an
 * input action, and the tests pin down the order of precedence: a finger on the control wins over
 * keys or a gamepad stick.
 */
#include "engine/input/InputActionAsset.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/TouchField.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

using engine::Joystick;
using engine::TouchField;

class JoystickTest : public UiFixture {
protected:
    // The control is 200 px wide, so its radius is 100 px and an offset in pixels divided by 100
    // is the expected direction. The handle is a child of the stick, so its anchored position is
    // measured from the stick's centre.
    JoystickTest() {
        stick = Control<Joystick>("joystick", {0, 0}, {200, 200}, {200, 200});
        auto* handle = Element("handle", {0.5f, 0.5f}, {80, 80}, {}, stick->sceneObject());
        stick->handle = handle->GetComponent<engine::RectTransform>();
    }
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, DirectionIsTheFingersOffsetKeptWithinLengthOneWithADeadZone) {
    // Expected values follow from the radius: {300, 300} is cut to length 1, giving 0.70711 on
    // both axes, while {3, -2} is about 3.6 px or 0.036 of the radius, inside the dead zone. {-60,
    // 80} is exactly 100 px long, right on the rim.
    const Vector2 c = Center(stick); // radius 100 px
    struct Case {
        Vector2 offset;
        Vector2 expected;
    } cases[] = {
        {{50, 0}, {0.5f, 0}}, {{0, -100}, {0, -1}},
        {{300, 0}, {1, 0}},   {{300, 300}, {0.70711f, 0.70711f}},
        {{3, -2}, {0, 0}},    {{-60, 80}, {-0.6f, 0.8f}},
    };
    Down(1, c);
    Frame();
    EXPECT_EQ(stick->Direction(), Vector2{});
    for (const auto& k : cases) {
        Move(1, c + k.offset);
        Frame();
        EXPECT_NEAR(stick->Horizontal(), k.expected.x, 1e-4f) << k.offset.x << "," << k.offset.y;
        EXPECT_NEAR(stick->Vertical(), k.expected.y, 1e-4f) << k.offset.x << "," << k.offset.y;
        // The small allowance covers float rounding when a long offset is scaled down to length 1.
        EXPECT_LE(stick->Direction().magnitude(), 1 + 1e-6f);
    }
    // Relies on {-60, 80} being the last case in the table; a case added after it changes where
    // the handle rests.
    EXPECT_EQ(stick->handle->anchoredPosition, (Vector2{-60, 80}));
    Up(1, c);
    Frame();
    EXPECT_EQ(stick->Direction(), Vector2{});
    EXPECT_EQ(stick->handle->anchoredPosition, Vector2{});
}

TEST_F(JoystickTest, FollowsTheMoveActionWhenNoFingerHoldsIt) {
    auto asset = inputtest::AssetText()
                     .Action("Move", "Value", "Vector2", true)
                     .Composite("WASD", "Dpad", "Move")
                     .Part("right", "<Keyboard>/d", "Move")
                     .Part("up", "<Keyboard>/upArrow", "Move")
                     .Build();
    // The key goes down before the action is enabled, so the check after Enable also shows that a
    // key already held is picked up.
    Key(engine::Key::D, true);
    Frame();
    EXPECT_EQ(stick->Direction(), Vector2{}); // nothing enabled "Move" yet
    asset->Enable();
    Frame();
    EXPECT_EQ(stick->Direction(), (Vector2{1, 0}));
    Key(engine::Key::UpArrow, true);
    Frame();
    // Right and up together are scaled to length 1, so each axis gives 1/√2, not 1.
    EXPECT_NEAR(stick->Direction().y, 0.70711f, 1e-4f);
    // A finger takes over from the keys.
    Down(1, Center(stick) + Vector2{-50, 0});
    // D and the up arrow are still held here; the finger replaces their value and is not added to
    // it.
    Frame();
    EXPECT_EQ(stick->Direction(), (Vector2{-0.5f, 0}));
    // Code can zero it; the finger sets it again when it next moves.
    stick->ResetInput();
    // Read without a Frame in between: the reset takes effect at once.
    EXPECT_EQ(stick->Direction(), Vector2{});
    Move(1, Center(stick) + Vector2{-70, 0});
    Frame();
    EXPECT_EQ(stick->Direction(), (Vector2{-0.7f, 0}));
    // The keys are released in the same frame as the finger; left down, they would drive the stick
    // again.
    Up(1, Center(stick));
    Key(engine::Key::D, false);
    Key(engine::Key::UpArrow, false);
    Frame();
    EXPECT_EQ(stick->Direction(), Vector2{});
    asset->Disable();
}

TEST_F(JoystickTest, ScreenPointForGivesTheDeflection) {
    // The inverse of reading the stick: the point lies 30 px right of the centre and 40 px below
    // it. A length of 0.5 is clear of both the dead zone and the rim, so the direction returns
    // unchanged.
    Down(4, stick->ScreenPointFor({0.3f, -0.4f}));
    Frame();
    EXPECT_EQ(stick->Direction(), (Vector2{0.3f, -0.4f}));
}

class TouchFieldTest : public UiFixture {
protected:
    // Stretched over its parent, so the tests can press at plain screen points without working out
    // where the field lies.
    TouchFieldTest() {
        auto* o = engine.CreateObject("touch", root);
        o->AddComponent<engine::RectTransform>()->Stretch();
        field = o->AddComponent<TouchField>();
    }
    TouchField* field = nullptr;
};

TEST_F(TouchFieldTest, DragIsThePixelsMovedSinceTheLastFrameWhilePressed) {
    EXPECT_EQ(field->TouchDist, Vector2{});
    Down(1, {600, 300});
    Frame();
    EXPECT_TRUE(field->Pressed);
    // The press sets the starting point and is no movement in itself, however far it is from an
    // earlier touch.
    EXPECT_EQ(field->TouchDist, Vector2{});
    Move(1, {605, 303});
    Frame();
    EXPECT_EQ(field->TouchDist, (Vector2{5, 3}));
    Frame();
    EXPECT_EQ(field->TouchDist, Vector2{}); // held still
    Move(1, {590, 310});
    Move(1, {580, 320});
    Frame();
    // Measured from 605, 303, where the previous frame left the finger, to the last of the two
    // moves: 580 - 605 = -25 and 320 - 303 = 17.
    EXPECT_EQ(field->TouchDist, (Vector2{-25, 17}));
    Up(1, {580, 320});
    Frame();
    EXPECT_FALSE(field->Pressed);
    EXPECT_EQ(field->TouchDist, Vector2{});
}

TEST_F(TouchFieldTest, ClearingPressedStopsTheDragUntilTheNextPress) {
    Down(1, {600, 300});
    Frame();
    // The finger stays down, so the 50 px it moves next would count if the field went by the touch
    // and not by this flag.
    field->Pressed = false;
    Move(1, {650, 300});
    Frame();
    EXPECT_EQ(field->TouchDist, Vector2{});
    Up(1, {650, 300});
    Frame();
    Down(2, {100, 100});
    Move(2, {110, 100}); // pressed and moved within one frame counts in full
    Frame();
    EXPECT_TRUE(field->Pressed);
    EXPECT_EQ(field->TouchDist, (Vector2{10, 0}));
}

TEST_F(TouchFieldTest, MouseDragTurnsTheCameraOnADesktop) {
    // Places the mouse before the button goes down, so the drag below starts from 400, 400.
    devices.QueueMouseMove({400, 400});
    devices.QueueMouseButton(engine::MouseButton::Left, true);
    Frame();
    devices.QueueMouseMove({420, 390});
    Frame();
    EXPECT_EQ(field->TouchDist, (Vector2{20, -10}));
    devices.QueueMouseMove({500, 500}); // moving without the button does nothing
    devices.QueueMouseButton(engine::MouseButton::Left, false);
    Frame();
    devices.QueueMouseMove({520, 520});
    Frame();
    EXPECT_EQ(field->TouchDist, Vector2{});
}

TEST_F(TouchFieldTest, AGamepadStickDragsItWhileNoFingerDoesButNotThePointer) {
    // The action is bound to the pointer as well as to the stick, so the field has to tell the two
    // sources apart; otherwise mouse movement would drag it without a press.
    auto asset = inputtest::AssetText()
                     .Action("Look", "Value", "Vector2")
                     .Bind("<Gamepad>/rightStick", "Look")
                     .Bind("<Pointer>/delta", "Look")
                     .Build();
    asset->Enable();
    using engine::GamepadAxis;
    using engine::InputEvent;
    auto stickTo = [&](float x, float y) {
        devices.Queue(InputEvent::GamepadAxisChange(GamepadAxis::RightStickX, x));
        devices.Queue(InputEvent::GamepadAxisChange(GamepadAxis::RightStickY, y));
    };
    devices.Queue(InputEvent::GamepadConnected(true));
    // Taken from the field, so the expected drag follows the setting if its default changes.
    const float px = field->stickPixelsPerFrame;

    // The pointer's own movement is the field's business: unpressed, it drags nothing.
    devices.QueueMouseMove({400, 400});
    Frame();
    devices.QueueMouseMove({450, 420});
    Frame();
    EXPECT_EQ(field->TouchDist, Vector2{});
    EXPECT_FALSE(field->Pressed);

    stickTo(1, 0);
    Frame();
    EXPECT_TRUE(field->Pressed);
    EXPECT_NEAR(field->TouchDist.x, px, 1e-4f);
    Frame(); // held: the same drag every frame, as a steady thumb
    EXPECT_NEAR(field->TouchDist.x, px, 1e-4f);

    // Cleared by code (the player's death): nothing until the stick is let go and pushed again.
    field->Pressed = false;
    // The stick is still pushed fully right; holding it must not count as a new press.
    Frame();
    EXPECT_EQ(field->TouchDist, Vector2{});
    stickTo(0, 0);
    Frame();
    EXPECT_FALSE(field->Pressed);
    stickTo(0, -1);
    Frame();
    EXPECT_TRUE(field->Pressed);
    EXPECT_NEAR(field->TouchDist.y, -px, 1e-4f);

    // A finger takes over from the stick and gives it back when lifted.
    Down(1, {600, 300});
    Move(1, {610, 300});
    Frame();
    EXPECT_EQ(field->TouchDist, (Vector2{10, 0}));
    Up(1, {610, 300});
    Frame();
    Frame();
    EXPECT_NEAR(field->TouchDist.y, -px, 1e-4f);
    stickTo(0, 0);
    Frame();
    EXPECT_FALSE(field->Pressed);
    EXPECT_EQ(field->TouchDist, Vector2{});
    asset->Disable();
}

} // namespace
} // namespace uitest
