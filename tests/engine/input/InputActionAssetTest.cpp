/*
 * Checks how input action assets are loaded from JSON text, searched, and matched against binding
 * masks. AssetText builds the source text; one group of tests edits its JSON to plant a single
 * fault and reads the error that loading throws, another looks things up in a well-formed asset.
 * The lookup tests share a fixture whose declaration order fixes the indexes they expect. The last
 * test needs no asset and works on bare bindings.
 */
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionError.h"
#include "engine/input/InputFixture.h"

#include <gmock/gmock.h>

namespace inputtest {
namespace {

using engine::InputActionAsset;
using engine::InputActionError;
using ::testing::HasSubstr;

// Gives the error text, or "(loaded)" when no error came, so a faulty text that is wrongly
// accepted fails the substring checks with a readable value. Only InputActionError is caught;
// another exception type escapes and fails the test.
std::string LoadError(const std::string& text) {
    try {
        InputActionAsset::FromJson(text, "test asset");
    } catch (const InputActionError& e) {
        return e.what();
    }
    return "(loaded)";
}

// The sound starting point for the planted faults: one action and one plain binding, so whatever
// is appended becomes the second binding.
AssetText Basic() {
    return AssetText().Action("Jump", "Button", "Button").Bind("<Keyboard>/space", "Jump");
}

// Serves as a search mask as well as a binding: with groups left empty, only the path narrows the
// match.
engine::InputBinding Binding(std::string path, std::string groups = "") {
    engine::InputBinding b;
    b.path = std::move(path);
    b.groups = std::move(groups);
    return b;
}

// Appends after the space binding, at index 1. The messages count from one, hence "binding 2" in
// the expected text.
json WithBinding(json binding) {
    json j = Basic().Json();
    j["maps"][0]["bindings"].push_back(std::move(binding));
    return j;
}

TEST(InputActionAssetLoad, FaultyTextIsAClearErrorNamingWhatIsWrong) {
    auto bindingOf = [](const std::string& path, const std::string& action = "Jump") {
        return json{{"id", AssetText::Id()}, {"path", path}, {"action", action}};
    };
    json dupId = Basic().Json();
    // Ids may not repeat even between an action and a binding: here the binding takes the id of
    // "Jump", and the error names the action that already holds it.
    dupId["maps"][0]["bindings"][0]["id"] = dupId["maps"][0]["actions"][0]["id"];
    json badGuid = Basic().Json();
    badGuid["maps"][0]["actions"][0]["id"] = "1234";
    json badScheme = AssetText().Scheme("Wheel", "<SteeringWheel>").Json();
    // The path and action are valid, and the binding before it is a plain one, so the only fault
    // is a part with no composite to belong to.
    json lonelyPart = WithBinding(bindingOf("<Keyboard>/w"));
    lonelyPart["maps"][0]["bindings"][1]["name"] = "up";
    lonelyPart["maps"][0]["bindings"][1]["isPartOfComposite"] = true;

    // Each case pairs a text with fragments that must all occur in its message. Some faults are
    // subtle: 1e99999 is correct JSON grammar but overflows a double, "Jump" and "jump" collide
    // because names ignore case, and a composite followed by an ordinary binding counts as having
    // no parts.
    struct Case {
        std::string text;
        std::vector<std::string> says;
    } cases[] = {
        {"{\"name\": \"x\",\n  \"maps\": [}", {"test asset: malformed JSON at line 2"}},
        {"[1, 2]", {"must be a JSON object"}},
        {R"({"name": "x", "maps": [1e99999]})", {"test asset: malformed JSON"}},
        {R"({"name": "x"})", {"missing \"maps\""}},
        {AssetText().Action("Jump", "Toggle").Text(),
         {"action \"Jump\" of map \"Map\"", "unknown action type \"Toggle\""}},
        {AssetText().Action("Jump", "Button").Action("jump", "Button").Text(),
         {"already an action of that name"}},
        {WithBinding(bindingOf("<Keyboard>/spacebarr")).dump(),
         {"binding 2 of map \"Map\"", "unknown control path \"<Keyboard>/spacebarr\""}},
        {WithBinding(bindingOf("<Wheel>/x")).dump(), {"unknown device layout <Wheel>"}},
        {WithBinding(bindingOf("Keyboard/space")).dump(), {"malformed control path \"Keyboard/space\""}},
        {WithBinding(bindingOf("<Keyboard>/space", "Fly")).dump(), {"feeds unknown action \"Fly\""}},
        {lonelyPart.dump(), {"part \"up\" follows no composite"}},
        {AssetText().Action("Move", "Value", "Vector2").Composite("Axis", "1DAxis", "Move").Text(),
         {"unknown composite kind \"1DAxis\""}},
        {AssetText()
             .Action("Move", "Value", "Vector2")
             .Composite("WASD", "Dpad", "Move")
             .Part("forward", "<Keyboard>/w", "Move")
             .Text(),
         {"unknown composite part \"forward\""}},
        {AssetText()
             .Action("Move", "Value", "Vector2")
             .Composite("WASD", "Dpad", "Move")
             .Bind("<Keyboard>/e", "Move")
             .Text(),
         {"binding 1 of map \"Map\"", "composite \"WASD\" has no parts"}},
        {dupId.dump(), {"is already the id of action \"Jump\""}},
        {badGuid.dump(), {"id \"1234\" is not a GUID"}},
        {badScheme.dump(), {"control scheme \"Wheel\"", "unknown device path \"<SteeringWheel>\""}},
    };
    for (const auto& c : cases) {
        std::string err = LoadError(c.text);
        for (const auto& s : c.says)
            EXPECT_THAT(err, HasSubstr(s)) << c.text;
    }
}

// An unknown path is a load error, so building the asset is itself the check. The count then shows
// one binding per path: the wildcard touch* stays a single binding.
TEST(InputActionAssetLoad, EveryKindOfControlPathResolves) {
    // Covers nested controls, usages in braces, a hand usage after the layout, any device through
    // *, and letter case that differs from the layout's.
    const char* paths[] = {"<Keyboard>/leftArrow",
                           "<Keyboard>/1",
                           "<Keyboard>/anyKey",
                           "<Mouse>/scroll/y",
                           "<Mouse>/middleButton",
                           "<Pointer>/delta",
                           "<Pointer>/press",
                           "<Pen>/tip",
                           "<Touchscreen>/primaryTouch/tap",
                           "<Touchscreen>/touch3/position",
                           "<Touchscreen>/touch*/press",
                           "<Gamepad>/leftStick/up",
                           "<Gamepad>/dpad",
                           "<Gamepad>/select",
                           "<Gamepad>/a",
                           "<Gamepad>/rightTrigger",
                           "<Joystick>/{Hatswitch}",
                           "<Joystick>/stick/left",
                           "<Joystick>/trigger",
                           "<XRController>/{Primary2DAxis}",
                           "<XRController>{LeftHand}/devicePosition",
                           "*/{Submit}",
                           "*/{Cancel}",
                           "<keyboard>/SPACE"};
    AssetText text;
    text.Action("A", "PassThrough");
    for (const char* p : paths)
        text.Bind(p, "A");
    auto asset = text.Build();
    EXPECT_EQ(asset->actionMaps()[0]->bindings().size(), std::size(paths));
}

class InputActionAssetLookup : public InputFixture {
protected:
    // Built afresh for each test. Keep the order: the bindings run leftStick, WASD, up, down,
    // buttonSouth, space, and the schemes are keyboard first, gamepad second.
    std::unique_ptr<InputActionAsset> asset = AssetText()
                                                  .Action("Move", "Value", "Vector2", true)
                                                  .Action("Jump", "Button", "Button")
                                                  .Bind("<Gamepad>/leftStick", "Move", ";Gamepad")
                                                  .Composite("WASD", "2DVector", "Move")
                                                  .Part("up", "<Keyboard>/w", "Move", "Keyboard&Mouse")
                                                  .Part("down", "<Keyboard>/s", "Move", "Keyboard&Mouse")
                                                  .Bind("<Gamepad>/buttonSouth", "Jump", ";Gamepad")
                                                  .Bind("<Keyboard>/space", "Jump", "Keyboard&Mouse")
                                                  .Scheme("Keyboard&Mouse", "<Keyboard>")
                                                  .Scheme("Gamepad", "<Gamepad>")
                                                  .Build();
};

TEST_F(InputActionAssetLookup, FindsByNameMapPathOrIdAndFailsOnlyWhenAsked) {
    engine::InputAction* move = asset->FindAction("Move");
    // An assertion that stops the test, because the lines below read the id through this pointer.
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(asset->FindAction("move"), move);
    EXPECT_EQ(asset->FindAction("Map/Move"), move);
    EXPECT_EQ(asset->FindAction(move->id()), move);
    EXPECT_EQ(asset->FindAction("{" + move->id() + "}"), move);
    EXPECT_EQ(asset->FindAction("Fly"), nullptr);
    EXPECT_EQ(asset->FindAction("Other/Move"), nullptr);
    // The second argument turns a miss from a null result into an exception; the map's own lookup
    // also names the map.
    EXPECT_THAT([&] { asset->FindAction("Fly", true); },
                ::testing::ThrowsMessage<InputActionError>(HasSubstr("No action \"Fly\"")));
    EXPECT_THAT([&] { asset->FindActionMap("UI", true); },
                ::testing::ThrowsMessage<InputActionError>(HasSubstr("No action map \"UI\"")));
    EXPECT_THAT([&] { asset->actionMaps()[0]->FindAction("Fly", true); },
                ::testing::ThrowsMessage<InputActionError>(HasSubstr("in action map \"Map\"")));
}

TEST_F(InputActionAssetLookup, BindingsSchemesAndEnumeration) {
    // The composite counts as a binding beside its two parts: 1 stick + 1 composite + 2 parts + 2
    // for Jump = 6.
    EXPECT_EQ(asset->bindings().size(), 6u);
    EXPECT_EQ(asset->FindControlSchemeIndex("Gamepad"), 1);
    EXPECT_EQ(asset->FindControlSchemeIndex("Touch"), -1);
    EXPECT_EQ(asset->FindControlScheme("Keyboard&Mouse")->deviceRequirements[0].controlPath, "<Keyboard>");

    engine::InputAction* found = nullptr;
    // The index counts within the found action, not the asset: space is at 5 overall but at 1
    // among Jump's bindings.
    EXPECT_EQ(asset->FindBinding(Binding("<Keyboard>/space"), found), 1);
    EXPECT_EQ(found, asset->FindAction("Jump"));
    // The first match wins. Move's stick is in another group and its composite was given none, so
    // "up" at index 2 is reached before "down" or space.
    EXPECT_EQ(asset->FindBinding(engine::InputBinding::MaskByGroup("Keyboard&Mouse"), found),
              2); // the "up" part
    EXPECT_EQ(found, asset->FindAction("Move"));
    // A miss also clears the output pointer, which still held Move from the search above.
    EXPECT_EQ(asset->FindBinding(Binding("<Mouse>/leftButton"), found), -1);
    EXPECT_EQ(found, nullptr);

    std::vector<std::string> names;
    for (engine::InputAction* a : *asset)
        names.push_back(a->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Move", "Jump"}));
    EXPECT_TRUE(asset->Contains(asset->FindAction("Jump")));
    // Same action name, different asset: Contains goes by the action object, not by its name.
    auto other = AssetText().Action("Jump", "Button").Build();
    EXPECT_FALSE(asset->Contains(other->FindAction("Jump")));
}

TEST(InputBindingMask, GroupsMatchOneOfTheListWhateverTheLeadingSemicolon) {
    engine::InputBinding b = Binding("<Pointer>/delta", ";Keyboard&Mouse;Touch");
    EXPECT_TRUE(b.Matches(engine::InputBinding::MaskByGroup("Touch")));
    // One shared group is enough; Gamepad is not in the binding's list, but Keyboard&Mouse is.
    EXPECT_TRUE(b.Matches(engine::InputBinding::MaskByGroup("Gamepad;Keyboard&Mouse")));
    EXPECT_FALSE(b.Matches(engine::InputBinding::MaskByGroup("Gamepad")));
    // A binding without groups does not pass a group mask.
    EXPECT_FALSE(engine::InputBinding{}.Matches(engine::InputBinding::MaskByGroup("Touch")));
    EXPECT_TRUE(b.Matches(Binding("<pointer>/DELTA")));
    // The leading semicolon yields no empty entry.
    EXPECT_EQ(b.GroupList(), (std::vector<std::string_view>{"Keyboard&Mouse", "Touch"}));
}

} // namespace
} // namespace inputtest
