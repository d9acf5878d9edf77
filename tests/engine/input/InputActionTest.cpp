/*
 * Checks how input actions turn device state into started, performed and canceled callbacks, and
 * what value they report when polled. A test builds an asset with AssetText, enables it, queues
 * device events and calls Frame, which steps the engine so that the events reach the actions.
 * PhaseLog turns each callback into a short string, and Take hands over the strings gathered since
 * the last check, so the expectations cover order as well as content. Queued events change nothing
 * until a Frame, whereas disabling the asset raises its callbacks at once.
 */
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputFixture.h"

#include <cmath>

namespace inputtest {
namespace {

using engine::CallbackContext;
using engine::GamepadAxis;
using engine::InputAction;
using engine::InputActionPhase;
using engine::InputEvent;
using engine::Key;
using engine::Vector2;

// Records every callback of an action as "phase value".
struct PhaseLog {
    std::vector<std::string> entries;
    // The callbacks hold the address of this log, so it must stay where it is while the action can
    // still call back. Entries don't name their action: two watched actions share one list.
    void Watch(InputAction* a) {
        a->started.Add([this](const CallbackContext& c) { Add("started", c); });
        a->performed.Add([this](const CallbackContext& c) { Add("performed", c); });
        a->canceled.Add([this](const CallbackContext& c) { Add("canceled", c); });
    }
    void Add(const char* phase, const CallbackContext& c) {
        char buf[64];
        // The value itself picks the format: two numbers for a vector, one for anything else. Two
        // decimals turn a diagonal of 0.7071 into "0.71", which spares the tests from comparing
        // exact floats.
        if (c.value().isVector)
            std::snprintf(buf, sizeof buf, "%s %.2f,%.2f", phase, c.ReadValue<Vector2>().x,
                          c.ReadValue<Vector2>().y);
        else
            std::snprintf(buf, sizeof buf, "%s %.2f", phase, c.ReadValue<float>());
        entries.push_back(buf);
    }
    std::vector<std::string> Take() { return std::exchange(entries, {}); }
};

using Log = std::vector<std::string>;

class InputActionTest : public InputFixture {
protected:
    void Enable(std::unique_ptr<engine::InputActionAsset> a) {
        asset = std::move(a);
        asset->Enable();
    }
    // Looks in the current asset, so Enable has to run first.
    InputAction* Action(const char* name) { return asset->FindAction(name, true); }
    void Axis(GamepadAxis axis, float v) { devices.Queue(InputEvent::GamepadAxisChange(axis, v)); }

    std::unique_ptr<engine::InputActionAsset> asset;
    PhaseLog log;
};

TEST_F(InputActionTest, ButtonStartsAndPerformsOnPressAndCancelsOnRelease) {
    Enable(AssetText().Action("Counter", "Button", "Button").Bind("<Keyboard>/e", "Counter").Build());
    log.Watch(Action("Counter"));
    Key(Key::E, true);
    Frame();
    EXPECT_EQ(log.Take(), (Log{"started 1.00", "performed 1.00"}));
    EXPECT_TRUE(Action("Counter")->WasPressedThisFrame());
    EXPECT_TRUE(Action("Counter")->IsPressed());
    // The key stays down through these frames. A held button raises nothing new, and its
    // pressed-this-frame flag is gone by the end.
    Frame(3);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_FALSE(Action("Counter")->WasPressedThisFrame());
    Key(Key::E, false);
    Frame();
    EXPECT_EQ(log.Take(), (Log{"canceled 0.00"}));
    EXPECT_TRUE(Action("Counter")->WasReleasedThisFrame());
    EXPECT_EQ(Action("Counter")->phase(), InputActionPhase::Waiting);
}

TEST_F(InputActionTest, AnalogueButtonPerformsPastThePressPointAndReleasesBelowTheReleasePoint) {
    Enable(AssetText().Action("Fire", "Button", "Button").Bind("<Gamepad>/rightTrigger", "Fire").Build());
    log.Watch(Action("Fire"));
    // Each value gets its own Frame, as actions are judged once per step. 0.3 starts, 0.6
    // performs, 0.4 changes nothing because it is still above the release point, and 0.2 cancels.
    // 0.1 and 0.0 raise nothing more, and the last 0.3 starts a new round. The press point
    // therefore lies between 0.3 and 0.6, the release point between 0.2 and 0.4.
    for (float v : {0.3f, 0.6f, 0.4f, 0.2f, 0.1f, 0.0f, 0.3f}) {
        Axis(GamepadAxis::RightTrigger, v);
        Frame();
    }
    EXPECT_EQ(log.Take(), (Log{"started 0.30", "performed 0.60", "canceled 0.20", "started 0.30"}));
}

TEST_F(InputActionTest, FourWayCompositeTakesSeveralKeysPerDirection) {
    Enable(AssetText()
               .Action("Move", "Value", "Vector2", true)
               .Composite("WASD", "Dpad", "Move")
               .Part("up", "<Keyboard>/w", "Move")
               .Part("up", "<Keyboard>/upArrow", "Move")
               .Part("down", "<Keyboard>/s", "Move")
               .Part("left", "<Keyboard>/a", "Move")
               .Part("right", "<Keyboard>/d", "Move")
               .Part("right", "<Keyboard>/rightArrow", "Move")
               .Build());
    InputAction* move = Action("Move");
    log.Watch(move);
    struct Step {
        // Written as engine::Key because plain Key finds the fixture's method here. Before "::"
        // the lookup skips functions, so Key::W still names the enum.
        std::vector<std::pair<engine::Key, bool>> keys;
        Log expect;
    } steps[] = {
        {{{Key::W, true}}, {"started 0.00,1.00", "performed 0.00,1.00"}},
        {{{Key::D, true}}, {"performed 0.71,0.71"}},      // diagonal, normalised
        {{{Key::UpArrow, true}, {Key::W, false}}, {}},    // another "up" key: no change
        {{{Key::D, false}, {Key::RightArrow, true}}, {}}, // another "right" key: no change
        {{{Key::A, true}}, {"performed 0.00,1.00"}},      // left and right cancel out
        {{{Key::UpArrow, false}}, {"canceled 0.00,0.00"}},
    };
    // Keys stay down from one step to the next. D goes up before RightArrow goes down, yet no
    // callback is expected, so the action is judged on the state after all events of a frame and
    // not after each one. In the last step A and RightArrow still cancel out, so lifting UpArrow
    // leaves zero and the action is canceled.
    for (const auto& s : steps) {
        for (auto [k, down] : s.keys)
            Key(k, down);
        Frame();
        EXPECT_EQ(log.Take(), s.expect);
    }
    EXPECT_EQ(move->ReadValue<Vector2>(), Vector2{});
}

TEST_F(InputActionTest, DigitalCompositeModeIsNotNormalised) {
    Enable(AssetText()
               .Action("Move", "Value", "Vector2", true)
               .Composite("Keys", "2DVector(mode=1)", "Move")
               .Part("up", "<Keyboard>/w", "Move")
               .Part("right", "<Keyboard>/d", "Move")
               .Build());
    // The default composite gives 0.71,0.71 for these two keys; with mode=1 each axis keeps its
    // full 1.
    Key(Key::W, true);
    Key(Key::D, true);
    Frame();
    EXPECT_EQ(Action("Move")->ReadValue<Vector2>(), (Vector2{1, 1}));
}

TEST_F(InputActionTest, StrongestBoundControlDrivesAValueAction) {
    Enable(AssetText()
               .Action("Move", "Value", "Vector2", true)
               .Bind("<Gamepad>/leftStick", "Move")
               .Composite("WASD", "Dpad", "Move")
               .Part("left", "<Keyboard>/a", "Move")
               .Build());
    Axis(GamepadAxis::LeftStickX, 0.445f); // 0.4 past the dead zone
    Frame();
    EXPECT_NEAR(Action("Move")->ReadValue<Vector2>().x, 0.4f, 1e-4f);
    // The key's length of 1 beats the stick's 0.4 and replaces it: the result is -1, not a sum of
    // -0.6. Once the key is up, the stick drives the action again without a new event, because it
    // never moved.
    Key(Key::A, true);
    Frame();
    EXPECT_EQ(Action("Move")->ReadValue<Vector2>(), (Vector2{-1, 0}));
    Key(Key::A, false);
    Frame();
    EXPECT_NEAR(Action("Move")->ReadValue<Vector2>().x, 0.4f, 1e-4f);
}

TEST_F(InputActionTest, PassThroughPerformsOnEveryChangeAndCancelsOnlyWhenDisabled) {
    Enable(AssetText().Action("Point", "PassThrough", "Vector2").Bind("<Mouse>/position", "Point").Build());
    log.Watch(Action("Point"));
    devices.QueueMouseMove({10, 20});
    Frame();
    // Nothing is queued for this frame, so it adds no entry: an unchanged position does not
    // perform again.
    Frame();
    devices.QueueMouseMove({15, 20});
    Frame();
    EXPECT_EQ(log.Take(), (Log{"performed 10.00,20.00", "performed 15.00,20.00"}));
    // No Frame follows, as the callback arrives inside Disable, with the value already back at
    // zero.
    asset->Disable();
    EXPECT_EQ(log.Take(), (Log{"canceled 0.00,0.00"}));
    EXPECT_EQ(Action("Point")->phase(), InputActionPhase::Disabled);
}

TEST_F(InputActionTest, InitialStateCheckDecidesWhetherAHeldControlCountsOnEnable) {
    // Kept aside and enabled later, so that both controls are already held when the actions begin
    // to listen.
    auto a = AssetText()
                 .Action("Move", "Value", "Vector2", true)
                 .Action("Jump", "Button", "Button", false)
                 .Bind("<Gamepad>/dpad", "Move")
                 .Bind("<Keyboard>/space", "Jump")
                 .Build();
    devices.Queue(InputEvent::GamepadButtonChange(engine::GamepadButton::DpadUp, true));
    Key(Key::Space, true);
    Frame();
    Enable(std::move(a));
    // Watching after Enable is early enough, because the initial state check raises its callbacks
    // in the next Frame and not inside Enable.
    log.Watch(Action("Move"));
    log.Watch(Action("Jump"));
    Frame();
    EXPECT_EQ(log.Take(), (Log{"started 0.00,1.00", "performed 0.00,1.00"})); // Move checks; Jump waits
    // Jump never started, so this release raises no "canceled"; it only lets the next press count.
    Key(Key::Space, false);
    Frame();
    EXPECT_TRUE(log.Take().empty());
    Key(Key::Space, true);
    Frame();
    EXPECT_EQ(log.Take(), (Log{"started 1.00", "performed 1.00"}));
}

TEST_F(InputActionTest, BindingMaskAndDeviceListFilterTheControls) {
    Enable(AssetText()
               .Action("Jump", "Button", "Button")
               .Action("Move", "Value", "Vector2", true)
               .Bind("<Keyboard>/space", "Jump", ";Keyboard&Mouse")
               .Bind("<Gamepad>/buttonSouth", "Jump", ";Gamepad")
               .Composite("WASD", "Dpad", "Move")
               .Part("up", "<Keyboard>/w", "Move", "Keyboard&Mouse")
               .Build());
    // Only bindings in the Gamepad group remain. The composite has no group of its own, but its
    // part is in Keyboard&Mouse, so holding W leaves Move at zero.
    asset->SetBindingMask(engine::InputBinding::MaskByGroup("Gamepad"));
    Key(Key::Space, true);
    Key(Key::W, true);
    Frame();
    EXPECT_FALSE(Action("Jump")->IsPressed());
    EXPECT_EQ(Action("Move")->ReadValue<Vector2>(), Vector2{});
    devices.Queue(InputEvent::GamepadButtonChange(engine::GamepadButton::South, true));
    Frame();
    EXPECT_TRUE(Action("Jump")->IsPressed());

    // Without the mask the keyboard bindings count again. W has been held all along, so Move reads
    // 0,1 with no new key event, while both controls of Jump are up after this frame.
    asset->SetBindingMask(std::nullopt);
    asset->SetDevices(std::vector{engine::InputDeviceKind::Keyboard});
    devices.Queue(InputEvent::GamepadButtonChange(engine::GamepadButton::South, false));
    Key(Key::Space, false);
    Frame();
    EXPECT_FALSE(Action("Jump")->IsPressed());
    EXPECT_EQ(Action("Move")->ReadValue<Vector2>(), (Vector2{0, 1}));
}

TEST_F(InputActionTest, DisablingCancelsWhatIsInProgressEvenFromItsOwnCallback) {
    Enable(AssetText()
               .Action("A", "Button", "Button")
               .Action("B", "Button", "Button")
               .Bind("<Keyboard>/space", "A")
               .Bind("<Keyboard>/space", "B")
               .Build());
    log.Watch(Action("A"));
    log.Watch(Action("B"));
    // Added after Watch, so that "performed" is logged before the Disable in here logs "canceled".
    Action("A")->performed.Add([this](const CallbackContext&) { asset->Disable(); });
    Key(Key::Space, true);
    Frame();
    // Both actions write to this log, so three entries mean that B raised none: the asset was
    // disabled before B could start.
    EXPECT_EQ(log.Take(), (Log{"started 1.00", "performed 1.00", "canceled 0.00"}));
    EXPECT_FALSE(Action("B")->enabled());
    Frame();
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(InputActionTest, TouchTapAndPointerDeltaReachActions) {
    Enable(AssetText()
               .Action("Attack", "Button", "Button")
               .Action("Look", "Value", "Vector2", true)
               .Bind("<Touchscreen>/primaryTouch/tap", "Attack")
               .Bind("<Pointer>/delta", "Look")
               .Build());
    log.Watch(Action("Attack"));
    devices.QueueTouchDown(1, {100, 100});
    Frame();
    // A touch can only be judged a tap once it lifts. The control then reads as pressed for this
    // one frame, and the next Frame cancels the action.
    devices.QueueTouchUp(1, {100, 100});
    Frame();
    EXPECT_EQ(log.Take(), (Log{"started 1.00", "performed 1.00"}));
    Frame();
    EXPECT_EQ(log.Take(), (Log{"canceled 0.00"}));
    devices.QueueMouseMove({10, 10});
    Frame();
    // The delta is taken from the position of the frame before: 13 - 10 = 3 and 6 - 10 = -4.
    devices.QueueMouseMove({13, 6});
    Frame();
    EXPECT_EQ(Action("Look")->ReadValue<Vector2>(), (Vector2{3, -4}));
}

// Uses TEST and not the fixture, so no Engine is created here. The enabled flags must still follow
// Enable and Disable.
TEST(InputActionWithoutEngine, EnablingWithNoEngineIsHarmless) {
    auto asset = AssetText().Action("Jump", "Button").Bind("<Keyboard>/space", "Jump").Build();
    asset->Enable();
    EXPECT_TRUE(asset->enabled());
    asset->Disable();
    EXPECT_FALSE(asset->FindAction("Jump")->enabled());
}

} // namespace
} // namespace inputtest
