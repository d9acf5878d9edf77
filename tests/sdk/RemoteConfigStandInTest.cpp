#include "sdk/SdkTestSupport.h"

#include "sdk/RemoteConfigService.h"

#include "engine/Log.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace sdktest;

struct NoAttributes {
    friend void to_json(nlohmann::json& j, const NoAttributes&) { j = nlohmann::json::object(); }
};

class RemoteConfigStandIn : public SdkFixture {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("rumbo_rc_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::atomic<int> completed{0};
    std::atomic<bool> onMainThread{true};
    engine::LogCapture log;

    RemoteConfigStandIn() {
        std::filesystem::create_directories(dir);
        auto main = std::this_thread::get_id();
        sdk::RemoteConfigService::Instance().FetchCompleted.Add([this, main](const sdk::ConfigResponse& r) {
            onMainThread = std::this_thread::get_id() == main;
            EXPECT_EQ(r.status, sdk::ConfigResponse::Status::Success);
            ++completed;
        });
    }
    ~RemoteConfigStandIn() override { std::filesystem::remove_all(dir); }

    void UseDocument(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        Configure([&](sdk::SdkSettings& s) { s.remoteConfig.document = dir / name; });
    }
    void Fetch() {
        sdk::RemoteConfigService::Instance().FetchConfigs(NoAttributes{}, NoAttributes{});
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
    UseDocument("rc.json", R"({"admobAds": true, "statlyAds": false, "velaAds": "yes"})");
    Fetch();
    ASSERT_EQ(completed, 1);
    auto& config = sdk::RemoteConfigService::Instance().appConfig;
    EXPECT_TRUE(config.GetBool("admobAds"));
    EXPECT_FALSE(config.GetBool("statlyAds", true));
    EXPECT_FALSE(config.GetBool("missing"));
    EXPECT_TRUE(config.GetBool("missing", true));
    EXPECT_FALSE(config.GetBool("velaAds")) << "a value that is not a boolean is the default";
    EXPECT_EQ(log.Count("Remote config key \"velaAds\" is \"yes\", not a boolean"), 1);
}

TEST_F(RemoteConfigStandIn, MissingOrMalformedDocumentNeverCompletesAndSaysWhy) {
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    } cases[] = {
        {nullptr, nullptr, "cannot open"},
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
        StepSeconds(1);
        EXPECT_EQ(completed, 0) << c.says;
        EXPECT_EQ(log.Count("Remote config fetch failed"), 1) << c.says;
        EXPECT_EQ(log.Count(c.says), 1) << c.says;
        EXPECT_EQ(log.Count("the fetch will not complete"), 1) << c.says;
    }
}

} // namespace
