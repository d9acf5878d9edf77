// The stand-ins' JSON readers (the SDK settings file, the remote configuration document) against
// the shared JSON test suite and against documents nested deep enough to exhaust a recursive
// parser's stack.
#include "JsonCorpus.h"
#include "sdk/SdkTestSupport.h"

#include "engine/Log.h"
#include "sdk/RemoteConfigService.h"
#include "sdk/SdkSettings.h"

#include <gmock/gmock.h>

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace {

using jsoncorpus::Case;
using jsoncorpus::Outcome;
using ::testing::HasSubstr;

// Flattens Parse's optional result and its error string into an Outcome, the form that the corpus
// check and the tests below compare. A failed check in here is reported against the calling test.
Outcome ParseSettings(std::string_view text) {
    // Starts with text in it, so the check after a successful parse passes only if Parse clears
    // the caller's string.
    std::string error = "left from before";
    auto s = sdk::SdkSettings::Parse(text, "corpus-sdk.json", error);
    if (s) {
        EXPECT_EQ(error, "");
        return {true, {}};
    }
    return {false, error};
}

// Reads the text by the service's own ReadDocument and, when that succeeds, loads the result into
// a local RuntimeConfig, so no state passes from one document to the next.
Outcome ReadRemoteDocument(std::string_view text) {
    std::string error;
    auto doc = sdk::RemoteConfigService::ReadDocument(text, "corpus-rc.json", error);
    if (!doc) return {false, error};
    // What the fetch then does with it.
    sdk::RuntimeConfig config;
    config.Replace(*doc);
    // Asks for each key as a boolean whatever its type is. The answers don't matter: a document
    // that was accepted must also be readable without throwing.
    for (const auto& key : config.GetKeys())
        config.GetBool(key);
    return {true, {}};
}

TEST(SdkSettingsJson, EveryCorpusFileIsJudgedAsJsonFirst) {
    RUMBO_REQUIRE_JSON_CORPUS();
    jsoncorpus::CheckAll([](const Case& c) { return ParseSettings(c.text); }, "corpus-sdk.json",
                         {"not valid JSON"});
}

TEST(SdkSettingsJson, OutOfRangeNumbersAreRefusedNotThrown) {
    // The largest double is about 1.8e308, so none of these numbers can be held. The last one
    // stands in an array, which would be refused for its root type too; the expected message shows
    // that the number is refused first.
    for (const char* text : {R"({"seed": 1e400})", R"({"admob": {"fillRate": -1e999}})", "[123e65536]"}) {
        Outcome o = ParseSettings(text);
        EXPECT_FALSE(o.accepted) << text;
        EXPECT_THAT(o.error, HasSubstr("corpus-sdk.json: not valid JSON")) << text;
    }
}

TEST(SdkSettingsJson, DeepNestingIsRefusedBeforeParsing) {
    const std::string deep = jsoncorpus::DeepArrays(100000);
    // The second text puts the same arrays two objects down, so the depth must be counted through
    // objects as well as arrays.
    for (const std::string& text : {deep, "{\"admob\": {\"loadErrors\": " + deep + "}}"}) {
        Outcome o = ParseSettings(text);
        EXPECT_FALSE(o.accepted);
        EXPECT_THAT(o.error, HasSubstr("corpus-sdk.json: not valid JSON (nested deeper than 128 levels"));
    }
    // The limit itself is allowed: 128 levels get past the depth check and fail only on the later
    // rule that the root must be an object.
    EXPECT_THAT(ParseSettings(jsoncorpus::DeepArrays(128)).error,
                HasSubstr("the document must be a JSON object"));
}

TEST(RemoteConfigJson, EveryCorpusFileIsJudgedAsJsonFirst) {
    RUMBO_REQUIRE_JSON_CORPUS();
    engine::LogCapture quiet;
    jsoncorpus::CheckAll([](const Case& c) { return ReadRemoteDocument(c.text); }, "corpus-rc.json",
                         {"is not valid JSON"});
}

TEST(RemoteConfigJson, DeepOrOutOfRangeDocumentsAreRefused) {
    const std::string deep = jsoncorpus::DeepArrays(100000);
    // The message expected for 1e400 stops at the opening bracket, leaving the parser's own
    // wording free. The row with 128 arrays marks the boundary: it is valid JSON and is refused
    // only for its root.
    struct Row {
        std::string text;
        const char* says;
    } rows[] = {
        {deep, "corpus-rc.json is not valid JSON (nested deeper than 128 levels"},
        {"{\"admobAds\": " + deep + "}", "corpus-rc.json is not valid JSON (nested deeper than 128 levels"},
        {"{\"admobAds\": 1e400}", "corpus-rc.json is not valid JSON ("},
        {jsoncorpus::DeepArrays(128), "corpus-rc.json is not a JSON object of settings"},
    };
    for (const auto& r : rows) {
        Outcome o = ReadRemoteDocument(r.text);
        EXPECT_FALSE(o.accepted) << r.says;
        EXPECT_THAT(o.error, HasSubstr(r.says));
    }
}

// The document is read on the stand-ins' worker thread, where anything thrown ends the game.
class RemoteConfigFetchOfBadDocuments : public sdktest::SdkFixture {
protected:
    // The process id keeps test processes running at the same time from writing each other's
    // document.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("rumbo_rc_corpus_" + std::to_string(::getpid()) + ".json");
    // Atomic because the completion handler runs on the worker thread while the test reads the
    // count on the main thread.
    std::atomic<int> completed{0};
    engine::LogCapture log;

    RemoteConfigFetchOfBadDocuments() {
        sdk::RemoteConfigService::Instance().FetchCompleted.Add(
            [this](const sdk::ConfigResponse&) { ++completed; });
        Configure([&](sdk::SdkSettings& s) { s.remoteConfig.document = file; });
    }
    ~RemoteConfigFetchOfBadDocuments() override { std::filesystem::remove(file); }
};

TEST_F(RemoteConfigFetchOfBadDocuments, NeverCompleteAndSayWhy) {
    struct Row {
        std::string text;
        const char* says;
    } rows[] = {
        {"{\"admobAds\": " + jsoncorpus::DeepArrays(100000) + "}", "nested deeper than 128 levels"},
        {"{\"admobAds\": true, \"velaAds\": 1e400}", "is not valid JSON"},
    };
    for (const auto& r : rows) {
        log.Clear();
        // The temporary stream closes at the end of this statement, so the whole document is on
        // disk before the fetch starts. Truncating keeps the longer text of an earlier row from
        // trailing behind a shorter one.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << r.text;
        sdk::RemoteConfigService::Instance().FetchConfigsJson(nlohmann::json::object(),
                                                              nlohmann::json::object());
        // Half a second is 30 frames, well past the fixture's latency of 0.1 s.
        StepSeconds(0.5);
        EXPECT_EQ(completed, 0) << r.says;
        EXPECT_EQ(log.Count("Remote config fetch failed: " + file.string() + " is not valid JSON"), 1)
            << r.says;
        EXPECT_EQ(log.Count(r.says), 1) << r.says;
        EXPECT_EQ(log.Count("the fetch will not complete"), 1) << r.says;
    }
    // The second row holds a good admobAds before its bad number, so the missing key shows that a
    // refused document isn't applied in part.
    EXPECT_FALSE(sdk::RemoteConfigService::Instance().appConfig.HasKey("admobAds"));
}

} // namespace
