/*
 * Checks what an open modal panel does to the rest of the interface: pointers, shortcuts, drawing
 * order, fingers already down and input actions. The fixture builds a small menu whose own click
 * handlers open and close the panel and count clicks, so a test sends device events, runs frames
 * and reads the counters. Changes made directly through SetActive are followed by a frame where
 * the test needs the event system to react to them.
 */
#include "engine/ui/Modal.h"
#include "engine/input/InputActionAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UiFixture.h"

#include <algorithm>

namespace uitest {
namespace {

using engine::Button;
using engine::GamepadButton;

// A menu whose settings panel is built before a button that overlaps the panel's DONE button: the
// layout that trapped players at wide screens.
class ModalTest : public UiFixture {
protected:
    // DONE and the settings button share the anchor (0.5, 0.2), so both are centred on (640, 144),
    // and the 220x70 button lies wholly inside the 300x80 one. A tap at either centre therefore
    // hits both rectangles, and which one gets it depends on the panel being open.
    ModalTest() {
        panel = Panel("settingsPanel");
        panel->AddComponent<engine::Modal>();
        done = Control<Button>("done", {0.5f, 0.2f}, {220, 70}, {}, panel);
        done->keyboardShortcut = engine::Key::Escape;
        done->gamepadShortcut = GamepadButton::East;
        done->onClick.AddListener([this] {
            ++dones;
            panel->SetActive(false);
        });
        open = Control<Button>("settingsButton", {0.5f, 0.2f}, {300, 80});
        open->keyboardShortcut = engine::Key::O;
        open->onClick.AddListener([this] {
            ++opens;
            panel->SetActive(true);
        });
        play = Control<Button>("playButton", {0.5f, 0.6f}, {300, 100});
        play->keyboardShortcut = engine::Key::Enter;
        play->onClick.AddListener([this] { ++plays; });
        // Hidden last, once its children exist, so each test starts with the menu free and opens
        // the panel itself.
        panel->SetActive(false);
    }
    engine::UIEventSystem& ui() { return engine.GetService<engine::UIEventSystem>(); }
    // The press and the release each get their own frame, so the key is up again before the next
    // Press and that one counts as a new press.
    void Press(engine::Key k) {
        Key(k, true);
        Frame();
        Key(k, false);
        Frame();
    }
    std::vector<const engine::SceneObject*> DrawOrder() {
        std::vector<engine::UIDrawItem> items;
        ui().CollectDrawItems(items);
        std::vector<const engine::SceneObject*> out;
        for (const auto& it : items)
            out.push_back(it.object);
        return out;
    }

    engine::SceneObject* panel = nullptr;
    Button *done = nullptr, *open = nullptr, *play = nullptr;
    int dones = 0, opens = 0, plays = 0;
};

TEST_F(ModalTest, AnOpenPanelTakesThePointerFromAControlBuiltOverIt) {
    Tap(1, Center(open));
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_EQ(ui().TopModal(), panel->GetComponent<engine::Modal>());
    // The same spot: without the panel in charge it would reach the settings button again.
    EXPECT_EQ(ui().Raycast(Center(done)), done);
    // The same tap would raise opens to 2 if it reached the settings button, so both counters are
    // checked.
    Tap(2, Center(done));
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(opens, 1);
    EXPECT_FALSE(panel->activeSelf());
    // A press outside the panel's controls reaches nothing behind it.
    Tap(3, Center(open));
    // The third tap has opened the panel again, which makes opens 2. This one lands on the play
    // button's place, where the panel has no control, and must neither play nor close the panel.
    Tap(4, Center(play));
    EXPECT_EQ(plays, 0);
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(opens, 2);
}

TEST_F(ModalTest, OnlyThePanelsShortcutsWorkAndEscapeOrPadBLeavesIt) {
    Press(engine::Key::O);
    ASSERT_TRUE(panel->activeSelf());
    Press(engine::Key::Enter);
    // O has already opened the panel once. A second press that got through would leave the panel
    // open as before, so only the counter can show it.
    Press(engine::Key::O);
    EXPECT_EQ(plays, 0);
    EXPECT_EQ(opens, 1);
    Press(engine::Key::Escape);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(dones, 1);
    Press(engine::Key::O);
    devices.Queue(engine::InputEvent::GamepadButtonChange(GamepadButton::East, true));
    Frame();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(dones, 2);
}

TEST_F(ModalTest, TheOpenPanelIsDrawnOverEverythingElse) {
    panel->SetActive(true);
    Frame();
    auto order = DrawOrder();
    // An object that is not in the list gets the position order.size(). The assertion below first
    // proves that the settings button was drawn, since otherwise the comparisons with it would
    // mean nothing.
    auto at = [&](const engine::SceneObject* o) {
        return std::find(order.begin(), order.end(), o) - order.begin();
    };
    ASSERT_LT(at(open->sceneObject()), static_cast<long>(order.size()));
    EXPECT_GT(at(panel), at(open->sceneObject()));
    EXPECT_GT(at(done->sceneObject()), at(open->sceneObject()));
    EXPECT_EQ(order.back(), done->sceneObject());
}

TEST_F(ModalTest, AShortcutClickThatClosesThePanelDoesNotAlsoWorkTheButtonBehindIt) {
    // Behind the panel a button shares the panel's back shortcut (a counter on pad B).
    Button* counter = Control<Button>("counter", {0.9f, 0.1f}, {120, 120});
    counter->gamepadShortcut = GamepadButton::East;
    int counters = 0;
    counter->onClick.AddListener([&] { ++counters; });
    panel->SetActive(true);
    Frame();
    // One press matches both DONE and the counter. DONE's click hides the panel in the middle of
    // that frame, and the counter must not take the same press just because nothing covers it any
    // more.
    devices.Queue(engine::InputEvent::GamepadButtonChange(GamepadButton::East, true));
    Frame();
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(counters, 0);
}

TEST_F(ModalTest, FingersAlreadyDownLetGoAndTheActionsRestWhileThePanelIsOpen) {
    auto* stick = Control<engine::Joystick>("joystick", {0, 0}, {200, 200}, {200, 200});
    auto asset =
        inputtest::AssetText().Action("Attack", "Button", "Button").Bind("<Keyboard>/j", "Attack").Build();
    asset->Enable();
    engine::InputAction* attack = asset->FindAction("Attack", true);
    int started = 0, canceled = 0;
    attack->started.Add([&](const engine::CallbackContext&) { ++started; });
    attack->canceled.Add([&](const engine::CallbackContext&) { ++canceled; });

    // At 1280x720 the canvas scale is 1, so 80 px to the right is 80 of the stick's 100 units from
    // centre to edge, enough for a clear push.
    Down(1, Center(stick) + Vector2{80, 0});
    Key(engine::Key::J, true);
    Frame();
    ASSERT_GT(stick->Direction().x, 0.5f);
    ASSERT_EQ(started, 1);
    // The finger and the key are both still down here. After one frame the stick must be back at
    // zero, the finger must have no owner and the action must have been canceled, although no
    // release was ever sent.
    panel->SetActive(true);
    Frame();
    EXPECT_EQ(stick->Direction(), Vector2{});
    EXPECT_EQ(ui().OwnerOf(1), nullptr);
    EXPECT_EQ(canceled, 1);
    // Pressed again behind the panel: nothing starts.
    Key(engine::Key::J, false);
    Frame();
    Key(engine::Key::J, true);
    Frame();
    EXPECT_EQ(started, 1);
    // Closed while the key is still held: the key must be let go first.
    Key(engine::Key::J, false);
    Frame();
    Key(engine::Key::J, true);
    // The key press is queued and the panel closed before the same frame runs, so the key is
    // already down when the actions come back. That must not count as a start.
    panel->SetActive(false);
    Frame();
    EXPECT_EQ(started, 1);
    Key(engine::Key::J, false);
    Frame();
    // A release seen with the panel closed makes the key ready again, and this press is the second
    // start.
    Key(engine::Key::J, true);
    Frame();
    EXPECT_EQ(started, 2);
}

} // namespace
} // namespace uitest
