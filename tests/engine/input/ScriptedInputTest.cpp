/*
 * Feeds JSON command lines to the scripted input service and checks what the game side then sees:
 * keys, gamepad buttons, touches and the UI controls under them. Apart from the loading test, the
 * tests load a script and advance the engine in frames of 1/60 s, so a command's "at" in seconds
 * decides which frame it shows up in. Frame counts are therefore part of each expectation, and
 * changing one shifts every later check in that test. Effects are read through Input, the device
 * state, the controls themselves or the captured log.
 */
#include "engine/input/ScriptedInput.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/TouchField.h"
#include "engine/ui/UiFixture.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>

namespace inputtest {
namespace {

using engine::ScriptedInput;
using engine::Vector2;
using ::testing::HasSubstr;

TEST(ScriptedInputLoad, BadLinesAreReportedWithFileAndLineAndLoseNothing) {
    engine::Engine e;
    auto& script = e.GetService<ScriptedInput>();
    ASSERT_TRUE(script.LoadText("{\"at\": 0.5, \"do\": \"key\", \"key\": \"e\"}\n", "good.jsonl"));
    struct Case {
        std::string text;
        std::string says;
    } cases[] = {
        {"{\"at\": 1, \"do\": \"tap\"}\n{\"at\": 2, \"do\": \"tap\"\n", "run.jsonl:2: malformed JSON"},
        {"\n\n{\"at\": 1, \"do\": \"jump\"}", "run.jsonl:3: unknown \"do\" \"jump\""},
        {"{\"do\": \"tap\"}", "run.jsonl:1: missing \"at\""},
        {"{\"at\": -1, \"do\": \"tap\"}", "must not be negative"},
        {"{\"at\": \"soon\", \"do\": \"tap\"}", "\"at\" must be a finite number"},
        {"{\"at\": 1, \"do\": \"key\", \"key\": \"enterr\"}", "unknown key \"enterr\""},
        {"{\"at\": 1, \"do\": \"key\"}", "needs \"key\""},
        {"{\"at\": 1, \"do\": \"pad\", \"button\": \"z\"}", "unknown gamepad button \"z\""},
        {"{\"at\": 1, \"do\": \"pad\"}", "needs \"button\""},
        {"{\"at\": 1, \"do\": \"click\"}", "needs \"target\""},
        {"{\"at\": 1, \"do\": \"stick\", \"x\": 1}", "missing \"y\""},
        {"{\"at\": 1, \"do\": \"drag\", \"dx\": 1, \"dy\": \"up\"}", "\"dy\" must be a finite number"},
        {"{\"at\": 1, \"do\": \"tap\", \"x\": 5}", "both \"x\" and \"y\""},
        {"[1]", "must be a JSON object"},
        {"{\"at\": 1e99999, \"do\": \"tap\"}", "run.jsonl:1: malformed JSON"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(script.LoadText(c.text, "run.jsonl")) << c.text;
        EXPECT_THAT(script.error(), HasSubstr(c.says)) << c.text;
        EXPECT_EQ(script.pending(), 1u); // the good script is still there
    }
    // A file that can't be opened is reported through the same error() as a bad line, with the
    // path in the message.
    EXPECT_FALSE(script.LoadFile("/nonexistent/dir/input.jsonl"));
    EXPECT_THAT(script.error(), HasSubstr("/nonexistent/dir/input.jsonl"));
    std::string bad;
    // Push hands its error to the caller's string. The command has no "at", yet the complaint is
    // about "do", because a pushed command may leave the time out.
    EXPECT_FALSE(script.Push("{\"do\":\"fly\"}", &bad));
    EXPECT_THAT(bad, HasSubstr("unknown \"do\""));
}

class ScriptedInputTest : public uitest::UiFixture {
protected:
    // The touch field is stretched over the root, so a press that misses the stick and the button
    // still lands on a control.
    ScriptedInputTest() {
        auto* fieldObject = engine.CreateObject("touch", root);
        fieldObject->AddComponent<engine::RectTransform>()->Stretch();
        field = fieldObject->AddComponent<engine::TouchField>();
        stick = Control<engine::Joystick>("joystick", {0, 0}, {200, 200}, {200, 200});
        play = Control<engine::Button>("playButton", {1, 1}, {200, 100}, {-200, -100});
        play->onClick.AddListener([this] { ++clicks; });
    }
    // A failed load is recorded with the loader's message but does not stop the test. The name
    // "test.jsonl" turns up again in the log lines that the click test looks for.
    bool Load(const std::string& text) {
        bool ok = script.LoadText(text, "test.jsonl");
        EXPECT_TRUE(ok) << script.error();
        return ok;
    }

    ScriptedInput& script = engine.GetService<ScriptedInput>();
    engine::TouchField* field = nullptr;
    engine::Joystick* stick = nullptr;
    engine::Button* play = nullptr;
    int clicks = 0;
};

TEST_F(ScriptedInputTest, KeyIsDownInTheFrameItIsDueAndUpTheNext) {
    // At 60 frames a second, 0.1 s is the sixth frame: five frames reach 5/60 = 0.0833, still too
    // early.
    Load(R"({"at": 0.1, "do": "key", "key": "s"})");
    Frame(5); // up to t = 0.0833
    EXPECT_FALSE(engine::Input::GetKey(engine::Key::S));
    Frame(); // t = 0.1
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::Key::S));
    Frame();
    EXPECT_TRUE(engine::Input::GetKeyUp(engine::Key::S));
    // The script counts as finished once the release has gone out as well.
    EXPECT_TRUE(script.finished());
}

TEST_F(ScriptedInputTest, PadButtonIsDownInTheFrameItIsDueAndUpTheNext) {
    Load(R"({"at": 0, "do": "pad", "button": "y"})");
    Frame();
    EXPECT_TRUE(engine::Input::GetGamepadButtonDown(engine::GamepadButton::North));
    EXPECT_EQ(devices.inUse(), engine::InputKind::Gamepad);
    Frame();
    EXPECT_TRUE(devices.GetGamepadButtonUp(engine::GamepadButton::North));
    EXPECT_TRUE(script.finished());
}

TEST_F(ScriptedInputTest, TapIsOneFingerForOneFrame) {
    // Without "x" and "y" the tap goes to (640, 360), where the touch field receives it.
    Load(R"({"at": 0, "do": "tap"})");
    Frame();
    EXPECT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).position, (Vector2{640, 360}));
    EXPECT_TRUE(field->Pressed); // it went through the interface like a real finger
    Frame();
    EXPECT_EQ(engine::Input::touchCount(), 0);
    EXPECT_FALSE(field->Pressed);
}

TEST_F(ScriptedInputTest, ClickPressesTheNamedButtonThroughThePointerPath) {
    engine::LogCapture logs;
    Load("{\"at\": 0, \"do\": \"click\", \"target\": \"playButton\"}\n"
         "{\"at\": 0.5, \"do\": \"click\", \"target\": \"playButton\"}\n"
         "{\"at\": 1, \"do\": \"click\", \"target\": \"playButton\"}\n"
         "{\"at\": 1.5, \"do\": \"click\", \"target\": \"nothing\"}\n");
    // Two frames let the first click complete. Each later block of 30 frames adds 0.5 s and so
    // takes in exactly one more command: t = 0.53, 1.03 and 1.53.
    Frame(2);
    EXPECT_EQ(clicks, 1);
    // A panel over the button takes the press, as it would from a real finger.
    uitest::UiFixture::Panel("cover");
    Frame(30);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(logs.Contains("the click on \"playButton\" lands on another control"));
    // The cover goes away and the button is switched off, so the third click fails for want of an
    // active button and not because something lies over it.
    engine.Find("cover")->SetActive(false);
    play->sceneObject()->SetActive(false);
    Frame(30);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(logs.Contains("test.jsonl:3: no active button \"playButton\" to click"));
    Frame(30);
    EXPECT_TRUE(logs.Contains("test.jsonl:4: no active button \"nothing\""));
}

TEST_F(ScriptedInputTest, StickHoldsTheOnScreenStickUntilLetGo) {
    // The first command is due at 0, while the stick is hidden. It has to wait instead of being
    // dropped, and takes hold in the first frame after the stick is shown.
    stick->sceneObject()->SetActive(false);
    Load("{\"at\": 0, \"do\": \"stick\", \"x\": 0.6, \"y\": -0.8}\n"
         "{\"at\": 0.5, \"do\": \"stick\", \"x\": -1, \"y\": 0}\n"
         "{\"at\": 1, \"do\": \"stick\", \"x\": 0, \"y\": 0}\n");
    Frame(3);
    EXPECT_EQ(engine::Input::touchCount(), 0); // waits for the stick to show
    stick->sceneObject()->SetActive(true);
    Frame();
    EXPECT_EQ(stick->Direction(), (Vector2{0.6f, -0.8f}));
    // No command falls due in these ten frames, so the direction must be held by the same single
    // finger staying down.
    Frame(10);
    EXPECT_EQ(stick->Direction(), (Vector2{0.6f, -0.8f}));
    EXPECT_EQ(engine::Input::touchCount(), 1);
    Frame(20); // t = 0.57
    EXPECT_EQ(stick->Direction(), (Vector2{-1, 0}));
    Frame(30); // t = 1.07
    EXPECT_EQ(stick->Direction(), Vector2{});
    // A direction of (0, 0) lifts the finger instead of holding it at the centre.
    EXPECT_EQ(engine::Input::touchCount(), 0);
    EXPECT_TRUE(script.finished());
}

TEST_F(ScriptedInputTest, DragMovesTheTouchFieldForThatFrame) {
    Load("{\"at\": 0.2, \"do\": \"drag\", \"dx\": 12, \"dy\": -4}\n"
         "{\"at\": 0.2166, \"do\": \"drag\", \"dx\": 3, \"dy\": 0}\n");
    // Twelve frames make 0.2 s. The second drag, at 0.2166, falls just before frame 13 (13/60 =
    // 0.21667), so the two drags land in consecutive frames and must not add up.
    Frame(12); // t = 0.2
    EXPECT_EQ(field->TouchDist, (Vector2{12, -4}));
    Frame();
    EXPECT_EQ(field->TouchDist, (Vector2{3, 0}));
    Frame();
    EXPECT_EQ(field->TouchDist, Vector2{});
    EXPECT_FALSE(field->Pressed);
}

TEST_F(ScriptedInputTest, QuitIsReportedAndBotsPushTheSameCommands) {
    int told = 0;
    script.onQuit = [&] { ++told; };
    Load(R"({"at": 0.25, "do": "quit"})");
    // With no "at" the pushed key is pressed in the very next frame, ahead of the loaded quit that
    // is still waiting for 0.25 s, which is frame 15 (1 + 14).
    ASSERT_TRUE(script.Push(R"({"do": "key", "key": "e"})"));
    Frame();
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::Key::E));
    EXPECT_FALSE(script.quitRequested());
    Frame(14);
    EXPECT_TRUE(script.quitRequested());
    EXPECT_EQ(told, 1);
}

TEST_F(ScriptedInputTest, LoadsAFile) {
    const std::string path = ::testing::TempDir() + "scripted_input_test.jsonl";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadFile reads it. The Windows line ending and the blank second line must both be accepted.
    std::ofstream(path) << "{\"at\": 0, \"do\": \"tap\", \"x\": 10, \"y\": 20}\r\n\r\n";
    ASSERT_TRUE(script.LoadFile(path)) << script.error();
    Frame();
    EXPECT_EQ(engine::Input::GetTouch(0).position, (Vector2{10, 20}));
    std::remove(path.c_str());
}

} // namespace
} // namespace inputtest
