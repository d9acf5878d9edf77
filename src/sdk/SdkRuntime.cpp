#include "sdk/SdkRuntime.h"

#include "sdk/AdMobNetwork.h"
#include "sdk/RemoteConfigService.h"
#include "sdk/StatlyService.h"
#include "sdk/VelaAdsNetwork.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Trace.h"

#include <algorithm>

namespace sdk {
namespace {
std::atomic<SdkRuntime*> gRuntime{nullptr};
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// The browser build has no threads (no cross-origin isolation needed to serve it): the worker's
// callbacks run on the main thread, away from it as far as everyone's checks go, at the point a
// lockstep worker would run them. A seeded run gives the same trace as with a real worker.
constexpr bool kWorkerThread = false;
#else
constexpr bool kWorkerThread = true;
#endif
constexpr uint64_t kDefaultSeed = 0xad5eed;
} // namespace

SdkRuntime::SdkRuntime(engine::Engine& engine)
    : engine_(engine), mainQueue_(&engine.mainThread), mainThreadId_(std::this_thread::get_id()),
      random_(kDefaultSeed) {
    now_ = engine.time.unscaledTime;
    admob_ = std::make_unique<AdMobNetwork>(*this);
    vela_ = std::make_unique<VelaAdsNetwork>(*this);
    statly_ = std::make_unique<StatlyService>(*this);
    remoteConfig_ = std::make_unique<RemoteConfigService>(*this);
    engine.AddHook(engine::Phase::Input, [this] { OnFrame(); });
    gRuntime = this;
}

SdkRuntime::~SdkRuntime() {
    {
        std::lock_guard lock(workMutex_);
        stopping_ = true;
        work_.clear();
    }
    workCv_.notify_all();
    if (worker_.joinable()) worker_.join();
    SdkRuntime* self = this;
    gRuntime.compare_exchange_strong(self, nullptr);
}

SdkRuntime& SdkRuntime::Get() {
    if (SdkRuntime* r = gRuntime.load()) return *r;
    return engine::Engine::Current().GetService<SdkRuntime>();
}

SdkRuntime* SdkRuntime::Current() {
    return gRuntime.load();
}

void SdkRuntime::Configure(const SdkSettings& settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
    if (settings.seed) random_.InitState(*settings.seed);
}

SdkSettings SdkRuntime::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void SdkRuntime::Seed(uint64_t seed) {
    std::lock_guard lock(mutex_);
    random_.InitState(seed);
}

void SdkRuntime::SetDataDirectory(const std::filesystem::path& dir) {
    std::lock_guard lock(mutex_);
    dataDirectory_ = dir;
}

std::filesystem::path SdkRuntime::dataDirectory() const {
    {
        std::lock_guard lock(mutex_);
        if (!dataDirectory_.empty()) return dataDirectory_;
    }
    // The device's data path is the main thread's to read.
    return IsMainThread() ? engine_.device.persistentDataPath : std::filesystem::path();
}

void SdkRuntime::Deliver(double delay, CallbackThread thread, AdTraceRecord record,
                         std::function<void()> callback) {
    if (thread == CallbackThread::Caller) {
        if (!record.op.empty()) TraceAd(record.network, record.op, record.unit);
        callback();
        return;
    }
    std::lock_guard lock(mutex_);
    schedule_.push_back(
        {now_.load() + std::max(0.0, delay), nextSeq_++, thread, std::move(record), std::move(callback)});
}

void SdkRuntime::EmitTrace(const AdTraceRecord& r) {
    if (engine::Trace::Enabled())
        engine::Trace::Emit("ad", {{"network", r.network}, {"op", r.op}, {"unit", r.unit}});
}

void SdkRuntime::TraceAd(const std::string& network, const std::string& op, const std::string& unit) {
    AdTraceRecord r{network, op, unit};
    if (IsMainThread()) {
        EmitTrace(r);
    } else {
        // The trace's sinks belong to the main thread.
        mainQueue_->Post([r] { EmitTrace(r); });
    }
}

double SdkRuntime::Uniform(double min, double max) {
    std::lock_guard lock(mutex_);
    return min + (max - min) * static_cast<double>(random_.value());
}

bool SdkRuntime::Chance(double probability) {
    std::lock_guard lock(mutex_);
    // Always draw, so that changing a rate does not shift every later draw of the run.
    float v = random_.value();
    if (probability >= 1) return true;
    return static_cast<double>(v) < probability;
}

int SdkRuntime::Pick(int count) {
    std::lock_guard lock(mutex_);
    return random_.Range(0, count);
}

bool SdkRuntime::ShowOverlay(const AdOverlay& overlay, std::function<void(bool)> onClose) {
    std::lock_guard lock(mutex_);
    if (overlay_) return false;
    overlay_ = overlay;
    onOverlayClose_ = std::move(onClose);
    return true;
}

std::optional<AdOverlay> SdkRuntime::overlay() const {
    std::lock_guard lock(mutex_);
    return overlay_;
}

void SdkRuntime::CloseOverlay() {
    std::function<void(bool)> onClose;
    bool watched = false;
    {
        std::lock_guard lock(mutex_);
        if (!overlay_) return;
        // A hair of slack so a viewer closing exactly at the end on a fixed step counts as watched.
        watched = now_.load() + 1e-9 >= overlay_->shownAt + overlay_->duration;
        overlay_.reset();
        onClose = std::move(onOverlayClose_);
        onOverlayClose_ = nullptr;
    }
    if (onClose) onClose(watched);
}

size_t SdkRuntime::PendingDeliveries() const {
    std::lock_guard lock(mutex_);
    return schedule_.size();
}

void SdkRuntime::OnFrame() {
    now_ = engine_.time.unscaledTime;
    bool closeNow = false;
    bool lockstep = true;
    std::vector<Scheduled> due;
    {
        std::lock_guard lock(mutex_);
        closeNow = settings_.autoCloseAds && overlay_ && now_.load() >= overlay_->closeAt;
        lockstep = settings_.lockstep;
    }
    if (closeNow) CloseOverlay();
    {
        std::lock_guard lock(mutex_);
        const double now = now_.load();
        auto split = std::stable_partition(schedule_.begin(), schedule_.end(),
                                           [now](const Scheduled& s) { return s.due > now; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(schedule_.end()));
        schedule_.erase(split, schedule_.end());
    }
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // Callbacks scheduled by these callbacks wait for a later frame, even with no delay, so a
    // network that answers every request at once cannot spin inside one frame.
    std::vector<std::function<void()>> batch;
    auto flush = [&] {
        if (batch.empty()) return;
        PostToWorker(std::move(batch));
        batch.clear();
        if (lockstep) WaitForWorkerIdle();
    };
    for (auto& s : due) {
        if (!s.record.op.empty()) EmitTrace(s.record);
        if (s.thread == CallbackThread::Worker) {
            batch.push_back(std::move(s.callback));
        } else {
            flush();
            s.callback();
        }
    }
    flush();
}

void SdkRuntime::StartWorker() {
    if (worker_.joinable()) return;
    worker_ = std::thread([this] { WorkerLoop(); });
}

void SdkRuntime::PostToWorker(std::vector<std::function<void()>> batch) {
    if (!kWorkerThread) {
        for (auto& job : batch) {
            engine::OffMainThread away;
            job();
            job = nullptr; // as on the worker: what the callback held goes before the next runs
        }
        return;
    }
    StartWorker();
    {
        std::lock_guard lock(workMutex_);
        for (auto& f : batch)
            work_.push_back(std::move(f));
    }
    workCv_.notify_one();
}

void SdkRuntime::WaitForWorkerIdle() {
    std::unique_lock lock(workMutex_);
    idleCv_.wait(lock, [this] { return stopping_ || (work_.empty() && !workerBusy_); });
}

void SdkRuntime::WorkerLoop() {
    std::unique_lock lock(workMutex_);
    for (;;) {
        workCv_.wait(lock, [this] { return stopping_ || !work_.empty(); });
        if (stopping_) break;
        std::function<void()> job = std::move(work_.front());
        work_.pop_front();
        workerBusy_ = true;
        lock.unlock();
        job();
        job = nullptr; // whatever the callback held goes before the next one runs
        lock.lock();
        workerBusy_ = false;
        if (work_.empty()) idleCv_.notify_all();
    }
    workerBusy_ = false;
    idleCv_.notify_all();
}

} // namespace sdk
