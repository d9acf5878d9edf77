#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/TouchField.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

using engine::Button;
using engine::Joystick;
using engine::TouchField;

// The fight screen: a full-screen touch field, the stick bottom-left, a hit button bottom-right,
// and a pause panel (hidden) with a resume button.
class PointerRoutingTest : public UiFixture {
protected:
    PointerRoutingTest() {
        auto* fieldObject = engine.CreateObject("touch", root);
        fieldObject->AddComponent<engine::RectTransform>()->Stretch();
        field = fieldObject->AddComponent<TouchField>();
        stick = Control<Joystick>("joystick", {0, 0}, {200, 200}, {200, 200});
        hit = Control<Button>("hitButton", {1, 0}, {120, 120}, {-150, 150});
        hit->onClick.AddListener([this] { ++hits; });
        pausePanel = Panel("pauseUI");
        resume = Control<Button>("resume", {0.5f, 0.5f}, {200, 80}, {}, pausePanel);
        resume->onClick.AddListener([this] { ++resumes; });
        pausePanel->SetActive(false);
    }
    engine::UIEventSystem& ui() { return engine.GetService<engine::UIEventSystem>(); }

    TouchField* field = nullptr;
    Joystick* stick = nullptr;
    Button* hit = nullptr;
    Button* resume = nullptr;
    engine::SceneObject* pausePanel = nullptr;
    int hits = 0, resumes = 0;
};

TEST_F(PointerRoutingTest, EachFingerStaysWithTheControlItWentDownOn) {
    const Vector2 stickAt = Center(stick), hitAt = Center(hit), camAt{640, 400};
    Down(1, stickAt);
    Down(2, camAt);
    Frame();
    EXPECT_EQ(ui().OwnerOf(1), stick);
    EXPECT_EQ(ui().OwnerOf(2), field);
    // The stick finger slides over to the button, the camera finger sweeps across it too, and a
    // third finger presses the button: only the third clicks it.
    Move(1, hitAt);
    Move(2, hitAt + Vector2{0, 10});
    Down(3, hitAt);
    Frame();
    EXPECT_EQ(ui().OwnerOf(1), stick);
    EXPECT_NEAR(stick->Direction().magnitude(), 1, 1e-5f);
    EXPECT_EQ(field->TouchDist, (hitAt + Vector2{0, 10} - camAt));
    EXPECT_TRUE(hit->isPressed());
    Up(1, hitAt);
    Up(3, hitAt);
    Frame();
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(stick->Direction(), Vector2{});
    EXPECT_TRUE(field->Pressed);
    Up(2, hitAt);
    Frame();
    EXPECT_FALSE(field->Pressed);
    EXPECT_FALSE(ui().IsPointerDown(2));
}

TEST_F(PointerRoutingTest, ButtonClicksOnlyWhenReleasedInsideItsTouchArea) {
    const Vector2 at = Center(hit), away = at + Vector2{-400, 0};
    Down(1, at);
    Frame();
    Move(1, away);
    Frame();
    EXPECT_FALSE(hit->isPressed());
    Up(1, away);
    Frame();
    EXPECT_EQ(hits, 0);
    Down(2, at);
    Frame();
    Move(2, away);
    Frame();
    Move(2, at + Vector2{10, 10});
    Frame();
    Up(2, at + Vector2{10, 10});
    Frame();
    EXPECT_EQ(hits, 1);
    // The mouse is a pointer too.
    devices.QueueMouseMove(at);
    devices.QueueMouseButton(engine::MouseButton::Left, true);
    Frame();
    devices.QueueMouseButton(engine::MouseButton::Left, false);
    Frame();
    EXPECT_EQ(hits, 2);
}

TEST_F(PointerRoutingTest, HiddenPanelTakesItsButtonsAlongAndCancelsTheirFingers) {
    const Vector2 resumeAt = Center(resume);
    Tap(1, resumeAt); // hidden: the finger lands on the touch field beneath
    EXPECT_EQ(resumes, 0);
    pausePanel->SetActive(true);
    Down(2, Center(stick)); // the shown panel's background now covers the stick
    Frame();
    EXPECT_EQ(ui().OwnerOf(2), nullptr);
    EXPECT_TRUE(ui().IsPointerDown(2));
    Down(3, resumeAt);
    Frame();
    EXPECT_TRUE(resume->isPressed());
    pausePanel->SetActive(false);
    EXPECT_FALSE(resume->isPressed());
    Move(3, resumeAt + Vector2{5, 0});
    Frame();
    EXPECT_FALSE(field->Pressed); // the finger does not move on to what is under it
    Up(3, resumeAt);
    Frame();
    EXPECT_EQ(resumes, 0);
}

TEST_F(PointerRoutingTest, ControlThatIsNotInteractableSwallowsThePointer) {
    hit->interactable = false;
    Tap(1, Center(hit));
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(field->Pressed);
    Down(2, Center(hit));
    Frame();
    EXPECT_EQ(ui().OwnerOf(2), nullptr);
}

TEST_F(PointerRoutingTest, ShortcutsClickButtonsFromKeyboardAndGamepad) {
    hit->keyboardShortcut = engine::Key::J;
    hit->gamepadShortcut = engine::GamepadButton::West;
    // The badge names the device in use, and nothing for a finger.
    EXPECT_EQ(hit->shortcutLabel(engine::InputKind::Keyboard), "J");
    EXPECT_EQ(hit->shortcutLabel(engine::InputKind::Gamepad), "X");
    EXPECT_EQ(hit->shortcutLabel(engine::InputKind::Touch), "");
    hit->keyboardShortcut.reset();
    EXPECT_EQ(hit->shortcutLabel(engine::InputKind::Keyboard), "");
    hit->keyboardShortcut = engine::Key::J;
    Key(engine::Key::J, true);
    Frame();
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(hit->isPressed());
    Frame();
    EXPECT_EQ(hits, 1); // held is not another click
    devices.Queue(engine::InputEvent::GamepadButtonChange(engine::GamepadButton::West, true));
    Frame();
    EXPECT_EQ(hits, 2);
    // Under the pause panel, or hidden, its shortcut does nothing.
    pausePanel->SetActive(true);
    Key(engine::Key::J, false);
    Frame();
    Key(engine::Key::J, true);
    Frame();
    EXPECT_EQ(hits, 2);
    pausePanel->SetActive(false);
    hit->sceneObject()->SetActive(false);
    Key(engine::Key::J, false);
    Frame();
    Key(engine::Key::J, true);
    Frame();
    EXPECT_EQ(hits, 2);
}

} // namespace
} // namespace uitest
