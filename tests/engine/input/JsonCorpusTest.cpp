// The engine's JSON loaders (action assets, input scripts) against the shared JSON test suite and
// against documents nested deep enough to exhaust a recursive parser's stack.
#include "JsonCorpus.h"

#include "engine/EmbeddedFile.h"
#include "engine/Engine.h"
#include "engine/JsonLimits.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionError.h"
#include "engine/input/ScriptedInput.h"

#include <gmock/gmock.h>

namespace {

using engine::JsonLimits;
using jsoncorpus::Case;
using jsoncorpus::Outcome;
using ::testing::HasSubstr;

TEST(JsonLimits, CountsOnlyBracketsOutsideStringsAndRefusesNul) {
    const std::string deep = jsoncorpus::DeepArrays(JsonLimits::kMaxDepth);
    struct Row {
        std::string text;
        bool refused;
    } rows[] = {
        {deep, false},
        {"[" + deep + "]", true},
        {std::string(JsonLimits::kMaxDepth, '{'), false}, // unbalanced is the parser's to report
        {"{\"a\":" + std::string(JsonLimits::kMaxDepth, '['), true},
        {"[\"" + std::string(500, '[') + "\"]", false},
        {"[\"\\\"" + std::string(500, '{') + "\"]", false}, // an escaped quote does not end it
        {"[\"\\\\\"" + std::string(500, '[') + "]", true},  // an escaped backslash does
        {std::string(1000, ']') + deep, false},             // stray closers do not buy depth
        {"", false},
        {std::string("{}\0{", 4), true}, // the parser would stop at the NUL and accept "{}"
        {std::string("[\"\\\0\"]", 6), true},
    };
    for (const auto& r : rows)
        EXPECT_EQ(JsonLimits::Check(r.text).has_value(), r.refused) << r.text.substr(0, 40);
}

TEST(JsonLimits, SaysWhatIsWrongAndWhere) {
    auto e = JsonLimits::Check("{\n  \"maps\": [[[[", 3);
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, "nested deeper than 3 levels at line 2, column 13");
    EXPECT_EQ(JsonLimits::Check(std::string("[1,\n2]\0", 7)), "a NUL byte at line 2, column 3");
}

Outcome LoadAsset(std::string_view text) {
    try {
        engine::InputActionAsset::FromJson(text, "corpus.inputactions");
        return {true, {}};
    } catch (const engine::InputActionError& e) {
        return {false, e.what()};
    }
}

TEST(InputActionAssetJson, EveryCorpusFileIsJudgedAsJsonFirst) {
    RUMBO_REQUIRE_JSON_CORPUS();
    int judged = jsoncorpus::CheckAll([](const Case& c) { return LoadAsset(c.text); }, "corpus.inputactions",
                                      {"malformed JSON"});
    EXPECT_EQ(judged, static_cast<int>(jsoncorpus::Cases().size()));
}

TEST(InputActionAssetJson, DeepNestingIsRefusedBeforeParsing) {
    const std::string deep = jsoncorpus::DeepArrays(100000);
    for (const std::string& text :
         {deep, "{\"name\": \"A\", \"maps\": [], \"extra\": " + deep + "}", std::string(100000, '{')}) {
        Outcome o = LoadAsset(text);
        EXPECT_FALSE(o.accepted);
        EXPECT_THAT(o.error, HasSubstr("corpus.inputactions: malformed JSON: nested deeper than 128 levels"));
    }
    // At the limit the parser gets it, and it is the asset format that refuses an array.
    EXPECT_THAT(LoadAsset(jsoncorpus::DeepArrays(128)).error, HasSubstr("must be a JSON object"));
}

TEST(InputActionAssetJson, OurOwnAssetIsWithinTheLimits) {
    auto text = engine::EmbeddedFile("RumboActions.inputactions");
    ASSERT_TRUE(text);
    EXPECT_FALSE(JsonLimits::Check(*text));
    Outcome o = LoadAsset(*text);
    EXPECT_TRUE(o.accepted) << o.error;
}

// A corpus file is one JSON document; as a script it is one line when it has no line break in it.
// The few with breaks split into lines judged on their own, so they are only run, for crashes.
bool OneLine(const Case& c) {
    std::string_view t = c.text;
    while (!t.empty() && std::string_view(" \t\r\n").find(t.back()) != std::string_view::npos)
        t.remove_suffix(1);
    while (!t.empty() && std::string_view(" \t").find(t.front()) != std::string_view::npos)
        t.remove_prefix(1);
    // An empty line is an empty script, which is fine JSON Lines.
    return !t.empty() && t.find('\n') == std::string_view::npos;
}

TEST(ScriptedInputJson, EveryCorpusFileAsAScriptLineIsJudgedAsJsonFirst) {
    RUMBO_REQUIRE_JSON_CORPUS();
    engine::Engine e;
    auto& script = e.GetService<engine::ScriptedInput>();
    const std::string good = "{\"at\": 0.5, \"do\": \"key\", \"key\": \"e\"}";
    auto load = [&](const Case& c) {
        if (!script.LoadText(good, "good.jsonl")) ADD_FAILURE() << script.error();
        if (script.LoadText(c.text, "corpus.jsonl")) return Outcome{true, {}};
        // A refused script leaves the one before it in place.
        EXPECT_EQ(script.pending(), 1u) << c.name;
        return Outcome{false, script.error()};
    };
    int judged = jsoncorpus::CheckAll(load, "corpus.jsonl:", {"malformed JSON"}, OneLine);
    EXPECT_GT(judged, static_cast<int>(jsoncorpus::Cases().size()) / 2);
}

TEST(ScriptedInputJson, DeepNestingOnALineIsRefusedWithItsLine) {
    engine::Engine e;
    auto& script = e.GetService<engine::ScriptedInput>();
    const std::string text = "{\"at\": 0, \"do\": \"quit\"}\n{\"at\": 1, \"do\": \"tap\", \"x\": " +
                             jsoncorpus::DeepArrays(100000) + "}\n";
    EXPECT_FALSE(script.LoadText(text, "deep.jsonl"));
    EXPECT_THAT(script.error(), HasSubstr("deep.jsonl:2: malformed JSON: nested deeper than 128 levels"));
    EXPECT_EQ(script.pending(), 0u);
    std::string why;
    EXPECT_FALSE(script.Push(std::string(100000, '['), &why));
    EXPECT_THAT(why, HasSubstr("nested deeper than 128 levels"));
}

} // namespace
