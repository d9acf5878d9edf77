/*
 * Checks how settings text becomes an SdkSettings value, from the defaults through every kind of
 * value to the messages for bad input. Parse takes the text, the file name to use in messages and
 * a string for the error; Load does the same for a file on disk. Both return an empty result on
 * failure. No engine is needed, so these are plain tests without a fixture.
 */
#include "sdk/SdkSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using sdk::SdkSettings;

TEST(SdkSettings, EmptyDocumentGivesDefaultsThatFillOnAWorkerThread) {
    std::string error;
    auto s = SdkSettings::Parse("{}", "sdk.json", error);
    ASSERT_TRUE(s) << error;
    // Both networks start from the same defaults, so one loop checks them.
    for (auto* n : {&s->admob, &s->vela}) {
        EXPECT_EQ(n->callbackThread, sdk::CallbackThread::Worker);
        EXPECT_EQ(n->fillRate, 1.0);
        // A latency above zero means that by default a load doesn't finish inside the call that
        // starts it.
        EXPECT_GT(n->loadLatencyMin, 0.0);
        EXPECT_LE(n->loadLatencyMax, 1.0);
    }
    EXPECT_TRUE(s->lockstep);
    EXPECT_TRUE(s->autoCloseAds);
    // The seed is optional, and an empty one differs from a seed of zero.
    EXPECT_FALSE(s->seed);
}

TEST(SdkSettings, ReadsEveryKindOfValue) {
    std::string error;
    // The values differ from the defaults checked above, so a key that was read but not stored
    // would show.
    auto s = SdkSettings::Parse(R"({
        "admob": {"fillRate": 0.25, "loadLatency": [0.5, 2], "loadErrors": ["NetworkError"], "callbackThread": "main",
                  "adDuration": 3, "completionRate": 0.5, "rewardAmount": 25},
        "vela": {"loadLatency": 0, "callbackThread": "caller", "initFails": true, "loadErrors": ["TIMEOUT"]},
        "remoteConfig": {"latency": 1.5, "document": "rc.json"},
        "lockstep": false, "autoCloseAds": false, "seed": 42})",
                                "sdk.json", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->admob.fillRate, 0.25);
    EXPECT_EQ(s->admob.loadLatencyMin, 0.5);
    EXPECT_EQ(s->admob.loadLatencyMax, 2);
    EXPECT_EQ(s->admob.loadErrors, std::vector<std::string>{"NetworkError"});
    EXPECT_EQ(s->admob.callbackThread, sdk::CallbackThread::Main);
    EXPECT_EQ(s->admob.rewardAmount, 25);
    // A single number sets both ends of the range, whereas the pair given for admob sets them one
    // by one.
    EXPECT_EQ(s->vela.loadLatencyMin, 0);
    EXPECT_EQ(s->vela.loadLatencyMax, 0);
    EXPECT_EQ(s->vela.callbackThread, sdk::CallbackThread::Caller);
    EXPECT_TRUE(s->vela.initFails);
    EXPECT_EQ(s->remoteConfig.latency, 1.5);
    // The relative path is kept as written and isn't joined to the name of the settings file.
    EXPECT_EQ(s->remoteConfig.document, "rc.json");
    EXPECT_FALSE(s->lockstep);
    EXPECT_FALSE(s->autoCloseAds);
    EXPECT_EQ(s->seed, 42u);
}

TEST(SdkSettings, BadDocumentsNameTheFileAndTheFault) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"admob": {"fillrate": 1}})", "sdk.json: admob.fillrate is not a known setting"},
        {R"({"admob": {"fillRate": 2}})", "sdk.json: admob.fillRate must be between 0 and 1"},
        {R"({"vela": {"callbackThread": "ui"}})", "sdk.json: vela.callbackThread must be"},
        {R"({"vela": {"loadErrors": ["NoFill"]}})",
         "sdk.json: vela.loadErrors has an unknown error name \"NoFill\""},
        {R"({"admob": {"loadLatency": [2, 1]}})", "sdk.json: admob.loadLatency must be [min, max]"},
        {R"({"seed": -1})", "sdk.json: seed must be a whole number"},
        {R"([1, 2])", "sdk.json: the document must be a JSON object"},
        {"{\n  \"admob\": {\n    \"fillRate\": ,\n  }\n}", "sdk.json:3:17: not valid JSON"},
    };
    for (auto& c : cases) {
        // New for every row, so an earlier message can't satisfy a later check.
        std::string error;
        EXPECT_FALSE(SdkSettings::Parse(c.text, "sdk.json", error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
}

TEST(SdkSettings, LoadReadsAFileAndReportsAMissingOne) {
    auto dir = std::filesystem::temp_directory_path() / ("rumbo_sdk_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "sdk.json";
    std::ofstream(file) << R"({"vela": {"fillRate": 0}})";
    std::string error;
    auto s = SdkSettings::Load(file, error);
    ASSERT_TRUE(s) << error;
    // The default is 1, so zero proves that the file's content was used.
    EXPECT_EQ(s->vela.fillRate, 0);

    EXPECT_FALSE(SdkSettings::Load(dir / "absent.json", error));
    // The message must hold the full path, not just the file name, so that the reader knows where
    // the file was looked for.
    EXPECT_NE(error.find((dir / "absent.json").string()), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

} // namespace
