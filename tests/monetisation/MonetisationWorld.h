#pragma once
// A small first scene for the monetisation tests: one object carrying the locator, the
// switchboard, the advertisement manager and the analytics wrapper, built through the engine's
// build list so the scene values are in place before Awake, as a real scene's are.
#include "sdk/SdkTestSupport.h"

#include "monetisation/AdsOnOff.h"
#include "monetisation/Instance.h"
#include "monetisation/MX_Manager.h"
#include "monetisation/TestCalling.h"
#include "monetisation/myAdManager.h"

#include "engine/Log.h"
#include "sdk/RemoteConfigService.h"
#include "sdk/StatlyService.h"
#include "sdk/VelaAdsNetwork.h"
#include "support/Frames.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace montest {

using sdktest::kStep;

struct SceneValues {
    bool useThisPlugin = false;
    std::function<void(rumbo::myAdManager&)> manager; // further scene values of the manager
};
inline SceneValues Direct() {
    return {false, nullptr};
}
inline SceneValues Remote() {
    return {true, nullptr};
}
inline SceneValues WithManager(std::function<void(rumbo::myAdManager&)> f) {
    return {false, std::move(f)};
}

class World {
public:
    // The log and the trace outlive the engine, so nothing the worker still says is lost or raced.
    engine::LogCapture log;
    sdktest::AdRecords records;
    engine::Engine engine;
    sdk::SdkRuntime& runtime = engine.GetService<sdk::SdkRuntime>();
    testsupport::FrameDriver frames{engine};

    explicit World(const sdk::SdkSettings& settings = sdktest::MainThreadSettings()) {
        engine::Log::SetConsole(false); // the tests read the lines they need from the capture
        rumbo::AdsOnOff::admobAdsBool = false;
        rumbo::AdsOnOff::velaAdsBool = false;
        rumbo::AdsOnOff::statlyAdsBool = false;
        runtime.Configure(settings);
    }
    ~World() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    // Scene 0 holds the locator object; scene 1 is an empty other scene.
    void Build(SceneValues values = {}) {
        values_ = std::move(values);
        engine.SetBuildList({{"First", [this](engine::Scene& s) { MakeLocator(s); }}, {"Other", nullptr}});
        engine.LoadScene(0);
        Step(); // the scene activates at the end of this frame; Awake has run
    }

    // The remote configuration document the fetch will return.
    void RemoteDocument(const std::string& text) {
        if (dir_.empty()) {
            dir_ =
                std::filesystem::temp_directory_path() / ("rumbo_mon_" + std::to_string(::getpid()) + "_" +
                                                          std::to_string(reinterpret_cast<uintptr_t>(this)));
            std::filesystem::create_directories(dir_);
        }
        std::ofstream(dir_ / "rc.json") << text;
        auto s = runtime.settings();
        s.remoteConfig.document = dir_ / "rc.json";
        runtime.Configure(s);
    }

    void Configure(const std::function<void(sdk::SdkSettings&)>& change) {
        auto s = runtime.settings();
        change(s);
        runtime.Configure(s);
    }

    void Step(int n = 1) { frames.Step(n); }
    void StepSeconds(double seconds) { frames.RunFor(seconds); }
    // Steps until the log holds `line`, at most `seconds`; false if it never came.
    bool StepUntilLogged(const std::string& line, double seconds = 5) {
        return frames.RunUntil(seconds, [&] { return log.Contains(line); });
    }

    rumbo::myAdManager& ads() { return *rumbo::Instance::GetInstance()->my_AdManager; }
    rumbo::MX_Manager& analytics() { return *rumbo::Instance::GetInstance()->mx_Manager; }

private:
    void MakeLocator(engine::Scene& s) {
        auto* o = s.CreateObject("Instance");
        auto* locator = o->AddComponent<rumbo::Instance>();
        auto* board = o->AddComponent<rumbo::AdsOnOff>();
        auto* manager = o->AddComponent<rumbo::myAdManager>();
        auto* mx = o->AddComponent<rumbo::MX_Manager>();
        o->AddComponent<rumbo::TestCalling>();
        locator->my_AdManager = manager;
        locator->mx_Manager = mx;
        locator->ads_OnOff = board;
        board->UseThisPlugin = values_.useThisPlugin;
        manager->SetVelaGameIds("android-game", "ios-game");
        if (values_.manager) values_.manager(*manager);
    }

    SceneValues values_;
    std::filesystem::path dir_;
};

} // namespace montest
