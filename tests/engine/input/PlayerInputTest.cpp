/*
 * Checks how a PlayerInput component turns device input into messages on its own object. The
 * fixture builds an inactive player, gives it an action asset and a default map name, then wakes
 * it. Tests queue device changes and run frames, then read what the Receiver recorded; a second
 * Receiver on another object shows that nothing leaks to bystanders. Queued changes take effect
 * when a frame runs, so the grouping of key calls between frames decides how many messages are
 * expected.
 */
#include "engine/input/PlayerInput.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/input/InputFixture.h"

namespace inputtest {
namespace {

using engine::Key;
using engine::Vector2;

// A receiver in the style of the game's components: named operations reached by message.
class Receiver : public engine::Component {
    RUMBO_COMPONENT(Receiver, engine::Component)
public:
    std::vector<Vector2> moves;
    int counters = 0;
    std::vector<float> attacks;

    void OnMove(Vector2 v) { moves.push_back(v); }
    void OnCounter() { ++counters; }
    void OnAttack(float v) { attacks.push_back(v); }
    // Lists the handlers under the names that messages look up, so they must stay "On" plus the
    // action names used in SetUp: "Move" reaches OnMove.
    RUMBO_MESSAGES(RUMBO_MESSAGE(Receiver, OnMove), RUMBO_MESSAGE(Receiver, OnCounter),
                   RUMBO_MESSAGE(Receiver, OnAttack))
};

class PlayerInputTest : public InputFixture {
protected:
    void SetUp() override {
        player = engine.CreateObject("Player");
        player->SetActive(false); // set up before it wakes, as a scene builder does
        receiver = player->AddComponent<Receiver>();
        input = player->AddComponent<engine::PlayerInput>();
        input->actions =
            std::shared_ptr<engine::InputActionAsset>(AssetText()
                                                          .Action("Move", "Value", "Vector2", true)
                                                          .Action("Counter", "Button", "Button")
                                                          .Action("Attack", "Button", "Button")
                                                          .Composite("WASD", "Dpad", "Move")
                                                          .Part("up", "<Keyboard>/w", "Move")
                                                          .Part("right", "<Keyboard>/d", "Move")
                                                          .Bind("<Keyboard>/e", "Counter")
                                                          .Bind("<Mouse>/leftButton", "Attack")
                                                          .Build());
        // Must match the name of the map inside the built asset, which another test also finds as
        // "Map".
        input->defaultActionMap = "Map";
        player->SetActive(true);
        // Has the same handlers as the player's receiver, so if it stays empty the cause is where
        // messages are sent, not a missing operation.
        other = engine.CreateObject("Bystander")->AddComponent<Receiver>();
    }

    engine::SceneObject* player = nullptr;
    Receiver* receiver = nullptr;
    Receiver* other = nullptr;
    engine::PlayerInput* input = nullptr;
};

TEST_F(PlayerInputTest, DeliversActionsAsOnPlusTheirNameWithTheirValue) {
    ASSERT_NE(input->currentActionMap(), nullptr);
    EXPECT_TRUE(input->currentActionMap()->enabled());
    // Three frames give three values: W alone is (0, 1), W with D is the diagonal scaled to length
    // 1, about (0.7071, 0.7071), and both releases fall in one frame and give a single zero.
    Key(Key::W, true);
    Frame();
    Key(Key::D, true);
    Frame();
    Key(Key::W, false);
    Key(Key::D, false);
    Frame();
    ASSERT_EQ(receiver->moves.size(), 3u);
    EXPECT_EQ(receiver->moves[0], (Vector2{0, 1}));
    EXPECT_NEAR(receiver->moves[1].x, 0.7071f, 1e-4f);
    EXPECT_EQ(receiver->moves[2], Vector2{}); // let go: the resting value arrives too

    Key(Key::E, true);
    // Held over two frames, so a count of 1 also shows that holding does not repeat the message.
    Frame(2);
    Key(Key::E, false);
    Frame();
    EXPECT_EQ(receiver->counters, 1); // once per press, not on release
    devices.QueueMouseButton(engine::MouseButton::Left, true);
    Frame();
    EXPECT_EQ(receiver->attacks, (std::vector<float>{1}));
    EXPECT_TRUE(other->moves.empty());
    EXPECT_EQ(other->counters, 0);
}

TEST_F(PlayerInputTest, DisabledComponentDeliversNothingAndReleasesTheMap) {
    Key(Key::W, true);
    Frame();
    input->SetEnabled(false);
    EXPECT_FALSE(input->actions->FindActionMap("Map")->enabled());
    // Both changes come after the disable, so neither the new press nor the release of W may add
    // to the one move already recorded.
    Key(Key::E, true);
    Key(Key::W, false);
    Frame();
    EXPECT_EQ(receiver->moves.size(), 1u);
    EXPECT_EQ(receiver->counters, 0);
}

TEST_F(PlayerInputTest, MissingMapIsLoggedNotFatal) {
    // Has to exist before the object wakes, because activation is what looks the map up and logs
    // the failure.
    engine::LogCapture logs;
    auto* o = engine.CreateObject("P2");
    o->SetActive(false);
    auto* p = o->AddComponent<engine::PlayerInput>();
    p->actions = input->actions;
    p->defaultActionMap = "Vehicle";
    o->SetActive(true);
    EXPECT_TRUE(logs.Contains("no action map \"Vehicle\""));
    EXPECT_EQ(p->currentActionMap(), nullptr);
}

} // namespace
} // namespace inputtest
