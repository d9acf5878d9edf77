/*
 * Exercises the input wrapper in two ways: plain tests build a RumboActions and inspect its asset,
 * map views, subscriptions and control schemes, while the RumboActionsPlay tests run an engine and
 * feed it device events frame by frame. Two recording receivers take the place of game code and
 * list the calls they get. Tests of broken assets cut a piece out of the embedded JSON with
 * Without and hand the result to the constructor. The play tests need an order: add a receiver,
 * enable the map, queue input, step a frame, then read the receiver's list.
 */
#include "input/RumboActions.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/InputActionError.h"
#include "engine/input/InputDevices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <set>

namespace rumbo {
namespace {

using engine::CallbackContext;
using engine::InputAction;
using ::testing::HasSubstr;

// Writes down every call it gets as "OnX phase".
struct PlayerReceiver : RumboActions::IPlayerActions {
    std::vector<std::string> calls;
    // Holds one value per OnMove call, in call order. OnMove does not look at the phase, so a
    // canceled call adds a value too.
    std::vector<engine::Vector2> moves;
    void Note(const char* what, const CallbackContext& c) {
        // Canceled is the fallback: a phase that is neither started nor performed is written under
        // that word.
        calls.push_back(std::string(what) + (c.started()     ? " started"
                                             : c.performed() ? " performed"
                                                             : " canceled"));
    }
    void OnMove(const CallbackContext& c) override {
        Note("OnMove", c);
        moves.push_back(c.ReadValue<engine::Vector2>());
    }
    void OnLook(const CallbackContext& c) override { Note("OnLook", c); }
    void OnAttack(const CallbackContext& c) override { Note("OnAttack", c); }
    void OnCounter(const CallbackContext& c) override { Note("OnCounter", c); }
    void OnRestart(const CallbackContext& c) override { Note("OnRestart", c); }
};

// Keeps the name without the phase, so an action that starts and performs in one frame leaves its
// name twice. The pointer and submit test relies on this when it expects "OnSubmit" two times for
// one key press.
struct UIReceiver : RumboActions::IUIActions {
    std::vector<std::string> calls;
    void N(const char* what) { calls.push_back(what); }
    void OnNavigate(const CallbackContext&) override { N("OnNavigate"); }
    void OnSubmit(const CallbackContext&) override { N("OnSubmit"); }
    void OnCancel(const CallbackContext&) override { N("OnCancel"); }
    void OnPoint(const CallbackContext&) override { N("OnPoint"); }
    void OnClick(const CallbackContext&) override { N("OnClick"); }
    void OnScrollWheel(const CallbackContext&) override { N("OnScrollWheel"); }
    void OnMiddleClick(const CallbackContext&) override { N("OnMiddleClick"); }
    void OnRightClick(const CallbackContext&) override { N("OnRightClick"); }
    void OnTrackedDevicePosition(const CallbackContext&) override { N("OnTrackedDevicePosition"); }
    void OnTrackedDeviceOrientation(const CallbackContext&) override { N("OnTrackedDeviceOrientation"); }
};

// How many of the map's phase events (three per action) have this receiver, and how often.
std::vector<int> Subscriptions(engine::InputActionMap* map, const void* receiver) {
    // The counts come in map order, three per action: started, performed, canceled. The player map
    // has 5 actions and gives 15 numbers, the UI map has 10 and gives 30.
    std::vector<int> counts;
    // The receiver arrives as a bare address, not converted to its interface type. A receiver that
    // gained another base ahead of its interface could have a different address here from the one
    // passed to AddCallbacks.
    for (auto& a : map->actions())
        for (auto* ev : {&a->started, &a->performed, &a->canceled})
            counts.push_back(ev->Count(receiver));
    return counts;
}

TEST(RumboActions, FindsBothMapsAndAllTheirActions) {
    RumboActions actions;
    EXPECT_EQ(actions.asset()->name(), "RumboActions");
    auto player = actions.Player();
    auto ui = actions.UI();
    EXPECT_EQ(player.Get()->name(), "Player");
    // A view converts to its map pointer. The same conversion lets Subscriptions take a view
    // directly.
    EXPECT_EQ(static_cast<engine::InputActionMap*>(ui), actions.asset()->FindActionMap("UI"));
    std::vector<std::string> names;
    // Iterating over the wrapper runs through both maps, Player first, each in the order of the
    // asset.
    for (InputAction* a : actions)
        names.push_back(a->name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Move", "Look", "Attack", "Counter", "Restart", "Navigate", "Submit",
                                        "Cancel", "Point", "Click", "ScrollWheel", "MiddleClick",
                                        "RightClick", "TrackedDevicePosition", "TrackedDeviceOrientation"}));
    EXPECT_EQ(player.Move()->name(), "Move");
    EXPECT_EQ(player.Restart()->type(), engine::InputActionType::Button);
    EXPECT_EQ(ui.TrackedDeviceOrientation()->expectedControlType(), "Quaternion");
    EXPECT_EQ(ui.Point()->type(), engine::InputActionType::PassThrough);
    EXPECT_TRUE(player.Move()->initialStateCheck());
    EXPECT_TRUE(actions.Contains(ui.Click()));
    EXPECT_EQ(actions.FindAction("UI/Submit"), ui.Submit());
    // The sum is 62, the number of bindings the id test counts in the embedded JSON, so adding a
    // binding means changing both tests.
    EXPECT_EQ(actions.bindings().size(), 24u + 38u);
    // Copies of a view are the same view.
    auto copy = player;
    EXPECT_EQ(copy.Counter(), player.Counter());
}

TEST(RumboActions, AssetTextKeepsTheGroupsAndIdsAsStored) {
    RumboActions actions;
    const auto& player = actions.Player().Get()->bindings();
    for (const auto& b : player) {
        // Composite entries are left out of both rules below, so nothing is asserted about the
        // groups they carry.
        if (b.isComposite) continue;
        if (b.action == "Counter" || b.action == "Restart")
            EXPECT_EQ(b.groups, "") << b.path;
        else
            EXPECT_FALSE(b.GroupList().empty()) << b.path;
    }
    // The raw text is compared, leading semicolon included. UI binding 16 has none and 29 has one,
    // so the asset must neither add nor strip it. The indices are positions in the map, and a
    // binding inserted earlier shifts them.
    EXPECT_EQ(player[0].groups, ";Gamepad");
    EXPECT_EQ(player[1].path, "Dpad");
    EXPECT_EQ(player[13].groups, ";Keyboard&Mouse;Touch");
    const auto& ui = actions.UI().Get()->bindings();
    EXPECT_EQ(ui[16].groups, "Keyboard&Mouse");
    EXPECT_EQ(ui[29].groups, ";Keyboard&Mouse");

    // Every map, action and binding has its own id, in the 8-4-4-4-12 form.
    auto j = nlohmann::json::parse(RumboActions::Json());
    // The set drops repeats while total counts every id, so the two sizes differ as soon as one id
    // is used twice, even across maps or between an action and a binding.
    std::set<std::string> ids;
    size_t total = 0;
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    for (auto& m : j["maps"]) {
        std::vector<std::string> all{m["id"]};
        for (auto& a : m["actions"])
            all.push_back(a["id"]);
        for (auto& b : m["bindings"])
            all.push_back(b["id"]);
        for (auto& id : all) {
            // regex_match needs the whole id to fit, so extra characters at either end fail, as do
            // uppercase hex digits.
            EXPECT_TRUE(std::regex_match(id, guid)) << id;
            ids.insert(id);
            ++total;
        }
    }
    EXPECT_EQ(ids.size(), total);
    // 2 maps, 15 actions and 62 bindings make 79 ids.
    EXPECT_EQ(total, 2u + 15u + 62u);
}

TEST(RumboActions, ReceiverRegistration) {
    RumboActions actions;
    auto player = actions.Player();
    PlayerReceiver a, b;
    const std::vector<int> once(15, 1), none(15, 0);

    player.AddCallbacks(&a);
    // A second add of the same receiver must not subscribe it again, or the counts would be twos
    // and each event would reach it twice.
    player.AddCallbacks(&a);
    EXPECT_EQ(Subscriptions(player, &a), once);
    player.SetCallbacks(&a); // already the only one: still exactly once
    EXPECT_EQ(Subscriptions(player, &a), once);

    player.RemoveCallbacks(&b); // never added: nothing changes
    EXPECT_EQ(Subscriptions(player, &a), once);
    // Null must be accepted without a crash; no count is taken for it afterwards.
    player.AddCallbacks(nullptr);

    player.AddCallbacks(&b);
    // SetCallbacks replaces the whole set of receivers, so null clears both a and b, not just the
    // one added last.
    player.SetCallbacks(nullptr);
    EXPECT_EQ(Subscriptions(player, &a), none);
    EXPECT_EQ(Subscriptions(player, &b), none);

    player.AddCallbacks(&b);
    player.RemoveCallbacks(&b);
    EXPECT_EQ(Subscriptions(player, &b), none);

    auto ui = actions.UI();
    UIReceiver u;
    ui.AddCallbacks(&u);
    ui.AddCallbacks(&u);
    EXPECT_EQ(Subscriptions(ui, &u), std::vector<int>(30, 1));
    ui.SetCallbacks(nullptr);
    EXPECT_EQ(Subscriptions(ui, &u), std::vector<int>(30, 0));
}

TEST(RumboActions, SchemesAreLookedUpOnceThroughTheirCache) {
    RumboActions actions;
    const auto* pad = actions.GamepadScheme();
    // Read after the first access, which may search the asset. The next access must then leave the
    // number unchanged.
    const int lookups = actions.asset()->controlSchemeLookups();
    EXPECT_EQ(actions.GamepadScheme(), pad);
    EXPECT_EQ(actions.asset()->controlSchemeLookups(), lookups);
    // Addresses are compared, so the accessor has to return the element of controlSchemes() itself
    // and not a copy.
    EXPECT_EQ(pad, &actions.controlSchemes()[1]);
    EXPECT_EQ(pad->name, "Gamepad");
    EXPECT_EQ(actions.KeyboardMouseScheme()->deviceRequirements.size(), 2u);
    EXPECT_EQ(actions.KeyboardMouseScheme()->deviceRequirements[1].controlPath, "<Mouse>");
    EXPECT_EQ(actions.TouchScheme(), &actions.controlSchemes()[2]);
    EXPECT_EQ(actions.JoystickScheme(), &actions.controlSchemes()[3]);
    EXPECT_EQ(actions.XRScheme()->deviceRequirements[0].controlPath, "<XRController>");
}

// The embedded text with one part cut out.
std::string Without(const std::function<void(nlohmann::json&)>& cut) {
    // The text is parsed, changed in place and written out again. Object keys come out sorted, but
    // arrays keep their order, so indices into maps, actions and bindings still hold after the
    // cut.
    auto j = nlohmann::json::parse(RumboActions::Json());
    cut(j);
    return j.dump();
}

TEST(RumboActions, AssetWithoutASchemeReportsItOnEveryAccess) {
    RumboActions actions(Without([](nlohmann::json& j) { j["controlSchemes"].erase(4); }));
    engine::LogCapture logs;
    // A miss is not remembered the way a hit is: two accesses give two searches and two log lines.
    EXPECT_EQ(actions.XRScheme(), nullptr);
    EXPECT_EQ(actions.XRScheme(), nullptr);
    EXPECT_EQ(logs.Count("the asset has no control scheme \"XR\""), 2);
    EXPECT_EQ(actions.asset()->controlSchemeLookups(), 2); // the cache stays at -1
    // Asked for last, because its own search could raise the count checked just above.
    EXPECT_NE(actions.GamepadScheme(), nullptr);
}

TEST(RumboActions, MissingMapOrActionMeansNoWrapper) {
    auto missingAction = Without([](nlohmann::json& j) {
        auto& acts = j["maps"][1]["actions"];
        acts.erase(acts.begin() + 8); // TrackedDevicePosition
        auto& binds = j["maps"][1]["bindings"];
        // The binding of the removed action is cut as well, so that the missing action is the only
        // defect left for the constructor to report.
        binds.erase(binds.begin() + 36);
    });
    EXPECT_THAT(
        [&] { RumboActions r(missingAction); },
        ::testing::ThrowsMessage<engine::InputActionError>(HasSubstr("No action \"TrackedDevicePosition\"")));
    auto missingMap = Without([](nlohmann::json& j) { j["maps"].erase(0); });
    EXPECT_THAT([&] { RumboActions r(missingMap); },
                ::testing::ThrowsMessage<engine::InputActionError>(HasSubstr("No action map \"Player\"")));
    // The text ends inside the maps array, so parsing fails before a map or action can be looked
    // up. The error must still come out as InputActionError, not as the JSON library's own type.
    EXPECT_THAT([] { RumboActions r("{\"name\": \"RumboActions\", \"maps\": ["); },
                ::testing::ThrowsMessage<engine::InputActionError>(HasSubstr("malformed JSON")));
}

TEST(RumboActions, DisposeLeavesNothingToReach) {
    RumboActions actions;
    actions.Dispose();
    EXPECT_EQ(actions.asset(), nullptr);
    // Player() still returns a view after Dispose, but one without a map: its getters give null,
    // and adding a receiver or enabling it must do nothing instead of crashing.
    EXPECT_EQ(actions.Player().Move(), nullptr);
    EXPECT_EQ(actions.begin(), actions.end());
    EXPECT_EQ(actions.FindAction("Move"), nullptr);
    PlayerReceiver r;
    actions.Player().AddCallbacks(&r);
    actions.Player().Enable();
    EXPECT_FALSE(actions.Player().enabled());
}

// Members are built in declaration order and destroyed in reverse. The engine comes first because
// devices refers to a service inside it, and it outlives actions.
class RumboActionsPlay : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::InputDevices& devices = engine.GetService<engine::InputDevices>();
    RumboActions actions;
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.Step(1.0 / 60);
    }
};

TEST_F(RumboActionsPlay, PlayerBindingsReachTheReceivers) {
    PlayerReceiver r;
    auto player = actions.Player();
    player.AddCallbacks(&r);
    Frame();
    devices.QueueKey(engine::Key::E, true);
    Frame();
    EXPECT_TRUE(r.calls.empty()); // nothing is enabled by the wrapper itself
    // Releases the key used for the check above, so that the later press of E is a change from up
    // to down again.
    devices.QueueKey(engine::Key::E, false);
    player.Enable();
    EXPECT_TRUE(player.enabled());
    EXPECT_FALSE(actions.UI().enabled());

    devices.QueueKey(engine::Key::W, true);
    devices.QueueKey(engine::Key::LeftArrow, true);
    Frame();
    devices.QueueKey(engine::Key::W, false);
    devices.QueueKey(engine::Key::LeftArrow, false);
    devices.QueueKey(engine::Key::E, true);
    Frame();
    // The gamepad button is queued before the mouse button, yet OnAttack is expected before
    // OnRestart. Calls within one frame therefore follow the order of the actions in the map here,
    // not the order of queuing.
    devices.Queue(engine::InputEvent::GamepadButtonChange(engine::GamepadButton::Select, true));
    devices.QueueMouseButton(engine::MouseButton::Left, true);
    Frame();
    EXPECT_EQ(r.calls,
              (std::vector<std::string>{"OnMove started", "OnMove performed", "OnMove canceled",
                                        "OnCounter started", "OnCounter performed", "OnAttack started",
                                        "OnAttack performed", "OnRestart started", "OnRestart performed"}));
    // Stops the test when no move arrived, since reading moves[0] from an empty vector is
    // undefined.
    ASSERT_FALSE(r.moves.empty());
    // Up and left together give (-1, 1), scaled to length 1: each part becomes 1/sqrt(2), about
    // 0.70711.
    EXPECT_NEAR(r.moves[0].x, -0.70711f, 1e-4f);
    EXPECT_NEAR(r.moves[0].y, 0.70711f, 1e-4f);
}

TEST_F(RumboActionsPlay, UIMapTakesPointerAndSubmit) {
    UIReceiver r;
    actions.UI().SetCallbacks(&r);
    // Enables the maps through the wrapper instead of one view. Only the UI map has a receiver, so
    // only its calls are recorded.
    actions.Enable();
    devices.QueueMouseMove({100, 100});
    devices.QueueKey(engine::Key::Enter, true);
    Frame();
    EXPECT_THAT(r.calls, ::testing::ElementsAre("OnSubmit", "OnSubmit", "OnPoint"));
    actions.Disable();
    EXPECT_FALSE(actions.Player().enabled());
}

} // namespace
} // namespace rumbo
