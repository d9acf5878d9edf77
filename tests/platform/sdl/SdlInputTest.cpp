/*
 * Feeds hand-built SDL events to the input adapter and checks what the engine's input devices
 * report. The event tests share one path: a Fixture ties an engine, its devices and the adapter
 * together, Handle takes an event, Frame steps the engine, and only then are the devices read. The
 * conversions of scancodes, controller buttons and axes are static, so they are checked directly,
 * without an event or a frame.
 */
#include "platform/sdl/SdlInput.h"

#include "engine/Engine.h"
#include "engine/input/InputDevices.h"

#include <gtest/gtest.h>

using platform::sdl::SdlInput;

namespace {

// Only the scancode names the key here; no keycode is filled in, so a lookup by the character a
// layout prints could not pass these tests.
SDL_Event KeyEvent(SDL_Scancode s, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = s;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The position is in window points from the top left, as SDL reports it. `which` tells a real
// mouse (0 here) from the one SDL makes up from touches.
SDL_Event MouseButton(int x, int y, bool down, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not as points.
// The touch device is fixed, so fingers differ by their id alone.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

struct Fixture {
    engine::Engine e;
    // Members are built in the order they are declared, so this must stay after the engine it
    // comes from and before the adapter that takes it.
    engine::InputDevices& devices = e.GetService<engine::InputDevices>();
    // A HiDPI window: 640x360 points, 1280x720 pixels.
    SdlInput input{devices};
    Fixture() { input.SetWindowSize(640, 360, 1280, 720); }
    void Frame() { e.Step(1.0 / 60); }
};

} // namespace

TEST(SdlInput, KeysArriveByPositionAndRepeatsAreDropped) {
    Fixture f;
    f.input.Handle(KeyEvent(SDL_SCANCODE_J, true));
    f.input.Handle(KeyEvent(SDL_SCANCODE_J, true, true));
    f.Frame();
    EXPECT_TRUE(f.devices.GetKeyDown(engine::Key::J));
    // No new event comes before this frame, so the press edge must end while the key still counts
    // as held.
    f.Frame();
    EXPECT_FALSE(f.devices.GetKeyDown(engine::Key::J)); // the repeat was not a second press
    EXPECT_TRUE(f.devices.GetKey(engine::Key::J));
    f.input.Handle(KeyEvent(SDL_SCANCODE_J, false));
    f.Frame();
    EXPECT_TRUE(f.devices.GetKeyUp(engine::Key::J));

    struct Case {
        SDL_Scancode s;
        engine::Key k;
    };
    // SDL orders its digit scancodes 1 to 9 and then 0, so 0 needs its own row beside 1.
    const Case table[] = {{SDL_SCANCODE_A, engine::Key::A},
                          {SDL_SCANCODE_Z, engine::Key::Z},
                          {SDL_SCANCODE_1, engine::Key::Digit1},
                          {SDL_SCANCODE_0, engine::Key::Digit0},
                          {SDL_SCANCODE_F12, engine::Key::F12},
                          {SDL_SCANCODE_KP_7, engine::Key::Numpad7},
                          {SDL_SCANCODE_LEFT, engine::Key::LeftArrow},
                          {SDL_SCANCODE_ESCAPE, engine::Key::Escape},
                          {SDL_SCANCODE_SPACE, engine::Key::Space},
                          {SDL_SCANCODE_RETURN, engine::Key::Enter}};
    for (auto& c : table)
        EXPECT_EQ(SdlInput::KeyOf(c.s), c.k) << SDL_GetScancodeName(c.s);
    // A key the engine has no name for gives an empty result, not some default key.
    EXPECT_FALSE(SdlInput::KeyOf(SDL_SCANCODE_VOLUMEUP).has_value());
}

TEST(SdlInput, TheHeldLeftButtonIsOneFingerInDrawablePixelsFromTheBottom) {
    Fixture f;
    f.input.Handle(MouseButton(100, 60, true));
    f.Frame();
    EXPECT_EQ(f.devices.touchCount(), 1);
    // 100 points times 1280 / 640 pixels a point gives 200.
    EXPECT_FLOAT_EQ(f.devices.mousePosition().x, 200);
    EXPECT_FLOAT_EQ(f.devices.mousePosition().y, 600); // (360 - 60) points, two pixels a point
    f.input.Handle(MouseButton(100, 60, false));
    f.Frame();
    EXPECT_EQ(f.devices.touchCount(), 0);
    // The mouse events SDL makes up from a touch are not a second finger.
    f.input.Handle(MouseButton(10, 10, true, SDL_TOUCH_MOUSEID));
    f.Frame();
    EXPECT_EQ(f.devices.touchCount(), 0);
}

TEST(SdlInput, TouchesAreFingersAndLosingTheFocusReleasesEverything) {
    Fixture f;
    // In pixels from the bottom left this is 0.25 * 1280 = 320 across and (1 - 0.75) * 720 = 180
    // up.
    f.input.Handle(Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.75f));
    f.input.Handle(Finger(SDL_FINGERDOWN, 1002, 0.9f, 0.1f));
    f.Frame();
    // An assert rather than an expect: the lines below index two touches and must not run with
    // fewer.
    ASSERT_EQ(f.devices.touchCount(), 2);
    const auto& t = f.devices.touches();
    EXPECT_FLOAT_EQ(t[0].position.x, 320);
    EXPECT_FLOAT_EQ(t[0].position.y, 180);
    EXPECT_NE(t[0].fingerId, t[1].fingerId);
    // A touch may not share the mouse's finger id, or it could not be told from the held left
    // button.
    EXPECT_NE(t[0].fingerId, engine::InputDevices::kMouseFingerId);
    f.input.Handle(Finger(SDL_FINGERMOTION, 1001, 0.5f, 0.5f));
    f.input.Handle(Finger(SDL_FINGERUP, 1002, 0.9f, 0.1f));
    f.Frame();
    EXPECT_FLOAT_EQ(f.devices.touches()[0].position.x, 640);
    // The count is read one frame after the frame that took in the lift, so nothing is claimed
    // here about whether a finger is still listed in the frame it ends.
    f.Frame();
    EXPECT_EQ(f.devices.touchCount(), 1);

    f.input.Handle(KeyEvent(SDL_SCANCODE_W, true));
    f.input.Handle(MouseButton(5, 5, true));
    f.Frame();
    ASSERT_TRUE(f.devices.GetKey(engine::Key::W));
    // Finger 1001, the W key and the left button are all still down at this point, and no release
    // event follows for any of them.
    f.input.ReleaseAll();
    f.Frame();
    f.Frame();
    EXPECT_FALSE(f.devices.GetKey(engine::Key::W));
    EXPECT_FALSE(f.devices.GetMouseButton(engine::MouseButton::Left));
    EXPECT_EQ(f.devices.touchCount(), 0);
    // The adapter keeps its own record of fingers, which has to be emptied along with the devices'
    // state.
    EXPECT_EQ(f.input.fingersDown(), 0u);
}

TEST(SdlInput, ControllerValuesBecomeTheEnginesRanges) {
    EXPECT_FLOAT_EQ(SdlInput::AxisValue(SDL_CONTROLLER_AXIS_LEFTX, 32767), 1);
    // The negative side of the stick has one step more than the positive, yet both ends must read
    // as exactly one.
    EXPECT_FLOAT_EQ(SdlInput::AxisValue(SDL_CONTROLLER_AXIS_LEFTX, -32768), -1);
    EXPECT_FLOAT_EQ(SdlInput::AxisValue(SDL_CONTROLLER_AXIS_LEFTY, -32767), 1); // pushed up reads +y
    // A trigger has no negative half, so a raw value below rest reads 0.
    EXPECT_FLOAT_EQ(SdlInput::AxisValue(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -100), 0);
    EXPECT_EQ(SdlInput::ButtonOf(SDL_CONTROLLER_BUTTON_A), engine::GamepadButton::South);
    EXPECT_EQ(SdlInput::ButtonOf(SDL_CONTROLLER_BUTTON_B), engine::GamepadButton::East);
    EXPECT_EQ(SdlInput::ButtonOf(SDL_CONTROLLER_BUTTON_BACK), engine::GamepadButton::Select);
    EXPECT_EQ(SdlInput::AxisOf(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), engine::GamepadAxis::RightTrigger);
    // Events from a controller that is not the one playing are ignored.
    Fixture f;
    // The fixture never opened a controller, so id 42 matches none and the press must be dropped.
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 42;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    f.input.Handle(e);
    f.Frame();
    EXPECT_FALSE(f.devices.GetGamepadButton(engine::GamepadButton::South));
}
