#pragma once
#include "sdk/AdOverlay.h"
#include "sdk/SdkSettings.h"

#include "engine/MainThreadQueue.h"
#include "engine/Random.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Engine;
} // namespace engine

namespace sdk {

class AdMobNetwork;
class VelaAdsNetwork;
class StatlyService;
class RemoteConfigService;

// One `ad` trace record: which service, what happened, for which ad unit (or key, or state).
struct AdTraceRecord {
    std::string network;
    std::string op;
    std::string unit;
};

// Home of the outside-service stand-ins for one engine (an engine service: made on first use,
// gone with the engine after every scene object). It owns the simulated networks, their seeded
// generator, the schedule of callbacks due, the worker thread that delivers the "worker" ones,
// the full-screen overlay and the `ad` trace.
//
// Callbacks fall due on the engine's unscaled clock and are handed out at the start of each frame
// (the input phase), so a seeded headless run replays. The worker thread is joined when the
// runtime goes; callbacks still scheduled then are dropped.
class SdkRuntime {
public:
    explicit SdkRuntime(engine::Engine& engine);
    ~SdkRuntime();
    SdkRuntime(const SdkRuntime&) = delete;
    SdkRuntime& operator=(const SdkRuntime&) = delete;

    // The current engine's runtime; made on first use (main thread). Worker threads only ever
    // run while a runtime exists, so they always find it.
    static SdkRuntime& Get();
    static SdkRuntime* Current();

    // Replaces the behaviour settings (any time; later calls follow them). Reseeds the generator
    // when the settings carry a seed.
    void Configure(const SdkSettings& settings);
    SdkSettings settings() const;
    void Seed(uint64_t seed);
    // Where analytics.jsonl goes; unset, the device's persistent data path; both empty keeps the
    // events in memory only.
    void SetDataDirectory(const std::filesystem::path& dir);
    std::filesystem::path dataDirectory() const;

    // Hands `callback` out `delay` seconds from now on `thread`, emitting `record` when it goes.
    // Any thread.
    void Deliver(double delay, CallbackThread thread, AdTraceRecord record, std::function<void()> callback);
    // An `ad` trace record; from another thread it is queued to the main thread.
    void TraceAd(const std::string& network, const std::string& op, const std::string& unit);

    // The stand-ins' own generator (never the engine's, which belongs to the main thread).
    double Uniform(double min, double max);
    bool Chance(double probability);
    int Pick(int count); // [0, count)

    // Unscaled engine seconds at the start of the current frame; any thread.
    double Now() const { return now_.load(); }
    bool IsMainThread() const { return engine::OnThread(mainThreadId_); }
    engine::MainThreadQueue& mainThread() const { return *mainQueue_; }

    // Full-screen overlay, one at a time. ShowOverlay returns false when one is already up;
    // `onClose(watched)` runs when it closes, `watched` meaning it stayed its whole duration.
    bool ShowOverlay(const AdOverlay& overlay, std::function<void(bool watched)> onClose);
    std::optional<AdOverlay> overlay() const;
    // The front-end's close button (main thread). Does nothing when no overlay is up.
    void CloseOverlay();

    // Callbacks scheduled and not yet handed out (tests).
    size_t PendingDeliveries() const;
    // Blocks until the worker has nothing left to run (tests of the free-running mode).
    void WaitForWorkerIdle();

    AdMobNetwork& admob() { return *admob_; }
    VelaAdsNetwork& vela() { return *vela_; }
    StatlyService& statly() { return *statly_; }
    RemoteConfigService& remoteConfig() { return *remoteConfig_; }

private:
    struct Scheduled {
        double due;
        uint64_t seq;
        CallbackThread thread;
        AdTraceRecord record;
        std::function<void()> callback;
    };
    void OnFrame();
    static void EmitTrace(const AdTraceRecord& r);
    void StartWorker();
    void PostToWorker(std::vector<std::function<void()>> batch);
    void WorkerLoop();

    engine::Engine& engine_;
    engine::MainThreadQueue* mainQueue_;
    std::thread::id mainThreadId_;
    std::atomic<double> now_{0};

    mutable std::mutex mutex_; // settings, generator, schedule, overlay
    SdkSettings settings_;
    engine::RandomGenerator random_;
    std::filesystem::path dataDirectory_;
    std::vector<Scheduled> schedule_;
    uint64_t nextSeq_ = 0;
    std::optional<AdOverlay> overlay_;
    std::function<void(bool)> onOverlayClose_;

    std::mutex workMutex_;
    std::condition_variable workCv_;
    std::condition_variable idleCv_;
    std::deque<std::function<void()>> work_;
    bool workerBusy_ = false;
    bool stopping_ = false;
    std::thread worker_;

    std::unique_ptr<AdMobNetwork> admob_;
    std::unique_ptr<VelaAdsNetwork> vela_;
    std::unique_ptr<StatlyService> statly_;
    std::unique_ptr<RemoteConfigService> remoteConfig_;
};

} // namespace sdk
