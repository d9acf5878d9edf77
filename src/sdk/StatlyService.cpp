#include "sdk/StatlyService.h"

#include "sdk/SdkRuntime.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Trace.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>

namespace sdk {

StatlyService::StatlyService(SdkRuntime& runtime) : runtime_(runtime) {}

void StatlyService::Initialize() {
    runtime_.TraceAd(kName, "initialize", "");
    std::lock_guard lock(mutex_);
    ++initializations_;
    if (initialized_) return; // the real service ignores a second start
    initialized_ = true;
    OpenFile();
    while (!waiting_.empty()) {
        Deliver(waiting_.front());
        waiting_.pop_front();
    }
}

void StatlyService::OpenFile() {
    std::filesystem::path dir = runtime_.dataDirectory();
    if (dir.empty()) {
        engine::Log::Info("Analytics events are kept in memory: no data directory is set");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    path_ = dir / kFileName;
    out_.open(path_, std::ios::app);
    if (!out_) {
        engine::Log::Errorf("Cannot write analytics events to {}: {}; they are kept in memory",
                            path_.string(), std::strerror(errno));
        path_.clear();
    }
}

void StatlyService::Send(const StatlyEvent& event) {
    std::lock_guard lock(mutex_);
    if (!initialized_) {
        if (waiting_.size() >= kMaxHeld) {
            waiting_.pop_front();
            if (!droppedWaiting_)
                engine::Log::Warning("Analytics is not initialised; dropping the oldest held events");
            droppedWaiting_ = true;
        }
        waiting_.push_back(event);
        return;
    }
    Deliver(event);
}

void StatlyService::Deliver(const StatlyEvent& e) {
    sent_.push_back(e);
    if (sent_.size() > kMaxHeld) sent_.pop_front();
    // Events come from game code on the main thread; the frame and clock are read there.
    double t = runtime_.Now();
    uint64_t frame = 0;
    if (runtime_.IsMainThread() && engine::Engine::HasCurrent())
        frame = engine::Engine::Current().time.frameCount;
    if (out_.is_open()) {
        nlohmann::json line = {
            {"t", t}, {"frame", frame}, {"type", e.type}, {"status", e.status}, {"id", e.id}};
        out_ << line.dump() << '\n';
        out_.flush();
        if (!out_) {
            engine::Log::Errorf("Cannot write analytics events to {}; later ones are kept in memory",
                                path_.string());
            out_.close();
        }
    }
    if (runtime_.IsMainThread() && engine::Trace::Enabled())
        engine::Trace::Emit("analytics", {{"type", e.type}, {"status", e.status}, {"id", e.id}});
}

bool StatlyService::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

int StatlyService::initializations() const {
    std::lock_guard lock(mutex_);
    return initializations_;
}

std::vector<StatlyEvent> StatlyService::sent() const {
    std::lock_guard lock(mutex_);
    return {sent_.begin(), sent_.end()};
}

std::filesystem::path StatlyService::file() const {
    std::lock_guard lock(mutex_);
    return path_;
}

} // namespace sdk
