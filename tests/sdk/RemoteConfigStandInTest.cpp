/*
 * Fetches remote configuration from the built-in document or from one on disk, and checks the
 * values that arrive, the thread that completes the fetch and the reasons logged for a refusal. A
 * test first points the settings at a document, then calls Fetch, which steps the engine past the
 * configured latency. The handler added in the fixture's constructor reports back through atomics,
 * because it runs on the worker thread. A refused document must leave the completion count at zero
 * and a reason in the log.
 */
#include "sdk/SdkTestSupport.h"

#include "sdk/RemoteConfigService.h"

#include "engine/Log.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace sdktest;

// An attribute set with nothing in it. The JSON library finds the friend function through the
// argument's type, and the explicit object makes the result {} and not null.
struct NoAttributes {
    friend void to_json(nlohmann::json& j, const NoAttributes&) { j = nlohmann::json::object(); }
};

class RemoteConfigStandIn : public SdkFixture {
protected:
    // Process id and test name together give each test its own directory, even when tests run in
    // parallel processes.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("rumbo_rc_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::atomic<int> completed{0};
    // Starts as true, so a test that expects false passes only if the handler has really run on
    // another thread.
    std::atomic<bool> onMainThread{true};
    engine::LogCapture log;

    RemoteConfigStandIn() {
        std::filesystem::create_directories(dir);
        // Taken while the constructor runs on the main thread and captured by value, for the
        // handler to compare with its own thread.
        auto main = std::this_thread::get_id();
        sdk::RemoteConfigService::Instance().FetchCompleted.Add([this, main](const sdk::ConfigResponse& r) {
            onMainThread = std::this_thread::get_id() == main;
            EXPECT_EQ(r.status, sdk::ConfigResponse::Status::Success);
            // Counted last, so whoever sees the new count also sees the thread flag that belongs
            // to it.
            ++completed;
        });
    }
    ~RemoteConfigStandIn() override { std::filesystem::remove_all(dir); }

    // Writes the file before naming it in the settings. The stream is a temporary and closes at
    // once, so a later Fetch finds the complete text.
    void UseDocument(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        Configure([&](sdk::SdkSettings& s) { s.remoteConfig.document = dir / name; });
    }
    void Fetch() {
        sdk::RemoteConfigService::Instance().FetchConfigs(NoAttributes{}, NoAttributes{});
        // 0.2 s is 12 frames, twice the fixture's latency of 0.1 s.
        StepSeconds(0.2);
    }
};

TEST_F(RemoteConfigStandIn, BuiltInDocumentSwitchesEverythingOnFromTheWorkerThread) {
    Fetch();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(onMainThread);
    auto& config = sdk::RemoteConfigService::Instance().appConfig;
    for (const char* key : {"admobAds", "velaAds", "statlyAds"})
        EXPECT_TRUE(config.GetBool(key)) << key;
    EXPECT_EQ(ads.Count("RemoteConfig", "fetch"), 1);
    EXPECT_EQ(ads.Count("RemoteConfig", "fetchCompleted"), 1);
}

TEST_F(RemoteConfigStandIn, DocumentFileGivesTheValuesAndDefaultsForTheRest) {
    // One value of each kind that matters: true, false and a string where a boolean belongs.
    UseDocument("rc.json", R"({"admobAds": true, "statlyAds": false, "velaAds": "yes"})");
    Fetch();
    ASSERT_EQ(completed, 1);
    auto& config = sdk::RemoteConfigService::Instance().appConfig;
    EXPECT_TRUE(config.GetBool("admobAds"));
    // The default here is true, so false can only have come from the document.
    EXPECT_FALSE(config.GetBool("statlyAds", true));
    EXPECT_FALSE(config.GetBool("missing"));
    EXPECT_TRUE(config.GetBool("missing", true));
    EXPECT_FALSE(config.GetBool("velaAds")) << "a value that is not a boolean is the default";
    EXPECT_EQ(log.Count("Remote config key \"velaAds\" is of type string (\"yes\"), not a boolean"), 1);
}

TEST_F(RemoteConfigStandIn, AWronglyTypedValueIsLoggedByItsTypeAndItsStartOnly) {
    // Ten megabytes under one key (the document's own limit is met by the value alone, so it is
    // given to the configuration directly).
    auto& config = sdk::RemoteConfigService::Instance().appConfig;
    config.Replace({{"velaAds", std::string(10'000'000, 'x')}, {"admobAds", {{"nested", "\u00e9t\u00e9"}}}});
    // The default comes back although the key exists, and the log line must name that same
    // default.
    EXPECT_TRUE(config.GetBool("velaAds", true));
    EXPECT_FALSE(config.GetBool("admobAds"));
    const auto lines = log.Lines();
    // One line for each of the two reads; Replace itself logs nothing about the types.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[0].size(), 200u);
    EXPECT_NE(lines[0].find("of type string (\"xxxx"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("...), not a boolean; using true"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("of type object"), std::string::npos) << lines[1];
}

TEST_F(RemoteConfigStandIn, MissingOrMalformedDocumentNeverCompletesAndSaysWhy) {
    // A null name means that no file is written and the settings point at a path that doesn't
    // exist.
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    } cases[] = {
        {nullptr, nullptr, "no such file"},
        {"broken.json", "{\"admobAds\": tru", "is not valid JSON"},
        {"list.json", "[true, true]", "is not a JSON object of settings"},
    };
    for (auto& c : cases) {
        log.Clear();
        if (c.name)
            UseDocument(c.name, c.text);
        else
            Configure([&](sdk::SdkSettings& s) { s.remoteConfig.document = dir / "absent.json"; });
        Fetch();
        // A further second gives a late completion the chance to show itself.
        StepSeconds(1);
        // The count isn't reset between cases, as no case may ever raise it.
        EXPECT_EQ(completed, 0) << c.says;
        EXPECT_EQ(log.Count("Remote config fetch failed"), 1) << c.says;
        EXPECT_EQ(log.Count(c.says), 1) << c.says;
        EXPECT_EQ(log.Count("the fetch will not complete"), 1) << c.says;
    }
}

TEST_F(RemoteConfigStandIn, ADocumentThatIsNoFileNeverBlocksAndSaysWhatItIs) {
    // A FIFO with no writer would block the worker's open() for ever, and the main thread behind
    // it at shutdown; a device would be read without end.
    const auto fifo = dir / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto big = dir / "big.json";
    std::ofstream(big).put('{');
    // Stretches the one-byte file to one byte over the limit without writing the content out, so
    // the test stays quick.
    std::filesystem::resize_file(big, sdk::RemoteConfigService::kMaxDocumentBytes + 1);
    // The directory case uses the fixture's own directory, which the constructor has already
    // created.
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {fifo, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {dir, "is a directory"},
        {big, "is too large"},
    };
    for (const auto& [file, says] : cases) {
        log.Clear();
        Configure([&](sdk::SdkSettings& s) { s.remoteConfig.document = file; });
        Fetch();
        StepSeconds(1);
        EXPECT_EQ(completed, 0) << says;
        EXPECT_EQ(log.Count(says), 1) << file;
        EXPECT_EQ(log.Count("the fetch will not complete"), 1) << file;
    }
}

} // namespace
