#pragma once
// Helpers shared by the stand-in and monetisation tests: an engine stepped on the fixed clock,
// the stand-ins' runtime with settings the test picks, and the `ad` trace records collected.
#include "engine/Engine.h"
#include "engine/Trace.h"
#include "sdk/SdkRuntime.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdktest {

struct AdRecord {
    std::string network, op, unit;
    uint64_t frame;
    double t;
};

// Collects `ad` trace records (and notes whether any arrived off the main thread).
class AdRecords {
public:
    AdRecords() {
        id_ = engine::Trace::AddSink([this](std::string_view ev, const nlohmann::json& j) {
            if (std::this_thread::get_id() != main_) offMainThread = true;
            if (ev != "ad" || !engine::Engine::HasCurrent()) return;
            auto& e = engine::Engine::Current();
            records.push_back({j["network"], j["op"], j["unit"], e.time.frameCount, e.time.unscaledTime});
        });
    }
    ~AdRecords() { engine::Trace::RemoveSink(id_); }
    AdRecords(const AdRecords&) = delete;
    AdRecords& operator=(const AdRecords&) = delete;

    // Records matching; an empty unit matches any.
    std::vector<AdRecord> Matching(const std::string& network, const std::string& op,
                                   const std::string& unit = "") const {
        std::vector<AdRecord> out;
        for (auto& r : records)
            if (r.network == network && r.op == op && (unit.empty() || r.unit == unit)) out.push_back(r);
        return out;
    }
    int Count(const std::string& network, const std::string& op, const std::string& unit = "") const {
        return static_cast<int>(Matching(network, op, unit).size());
    }
    // "network/op/unit" of every record, in order.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (auto& r : records)
            out.push_back(r.network + "/" + r.op + "/" + r.unit);
        return out;
    }

    std::vector<AdRecord> records;
    bool offMainThread = false;

private:
    int id_ = 0;
    std::thread::id main_ = std::this_thread::get_id();
};

constexpr double kStep = testsupport::kFrame;

// Settings whose callbacks all come back on the main thread after fixed latencies, so a test can
// count frames; each test changes what it needs.
inline sdk::SdkSettings MainThreadSettings() {
    sdk::SdkSettings s;
    for (auto* n : {&s.admob, &s.vela}) {
        n->callbackThread = sdk::CallbackThread::Main;
        n->initLatency = 0.1;
        n->loadLatencyMin = n->loadLatencyMax = 0.2;
    }
    s.remoteConfig.latency = 0.1;
    s.seed = 7;
    return s;
}

class SdkFixture : public ::testing::Test {
protected:
    engine::Engine engine;
    sdk::SdkRuntime& runtime = engine.GetService<sdk::SdkRuntime>();
    testsupport::FrameDriver frames{engine};
    AdRecords ads;

    SdkFixture() { runtime.Configure(MainThreadSettings()); }

    void Configure(const std::function<void(sdk::SdkSettings&)>& change) {
        auto s = runtime.settings();
        change(s);
        runtime.Configure(s);
    }
    void Step(int n = 1) { frames.Step(n); }
    void StepSeconds(double seconds) { frames.RunFor(seconds); }
};

} // namespace sdktest
