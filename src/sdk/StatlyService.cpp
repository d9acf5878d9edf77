/*
 * Records analytics events in memory, in a rotating file of JSON lines and in the trace. Send
 * holds events until the first Initialize, which opens the file and passes the held ones to
 * Deliver in order; from then on Send delivers at once. Initialize, Send and the getters take the
 * mutex, which is not recursive, so OpenFile and Deliver must not call any of them.
 */
#include "sdk/StatlyService.h"

#include "sdk/SdkRuntime.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Trace.h"

#include "engine/BoundedFile.h"
#include "engine/RotatingFileSink.h"

#include <nlohmann/json.hpp>
#include <spdlog/pattern_formatter.h>

namespace sdk {

StatlyService::StatlyService(SdkRuntime& runtime) : runtime_(runtime) {}

void StatlyService::Initialize() {
    runtime_.TraceAd(kName, "initialize", "");
    std::lock_guard lock(mutex_);
    // Counts repeated calls too, so it goes ahead of the early return.
    ++initializations_;
    if (initialized_) return; // the real service ignores a second start
    initialized_ = true;
    OpenFile();
    // Runs after OpenFile so that held events reach the file. Deliver stamps them with the time
    // and frame of this call, not of the Send that queued them.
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
    std::string why = engine::BoundedFile::NotRegular(path_); // a FIFO would block the open
    if (why.empty()) {
        try {
            auto sink = std::make_shared<engine::RotatingFileSink>(path_, kFileBytes, kOldFiles, false);
            // Writes the message alone, with no time or level in front, so each line stays plain
            // JSON.
            sink->set_formatter(std::make_unique<spdlog::pattern_formatter>("%v"));
            out_ = sink;
        } catch (const spdlog::spdlog_ex& e) {
            why = e.what();
        }
    } else {
        why = "it " + why;
    }
    if (!out_) {
        engine::Log::Errorf("Cannot write analytics events to {}: {}; they are kept in memory",
                            path_.string(), why);
        // After a failed open, file() returns an empty path.
        path_.clear();
    }
}

void StatlyService::Send(const StatlyEvent& event) {
    std::lock_guard lock(mutex_);
    if (!initialized_) {
        // With 1000 events held, the next one pushes out the oldest; the warning is logged only
        // the first time.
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
    if (out_) {
        const std::string line =
            nlohmann::json{{"t", t}, {"frame", frame}, {"type", e.type}, {"status", e.status}, {"id", e.id}}
                .dump();
        try {
            // The sink is called directly because a spdlog logger would catch the exception
            // itself. log_msg only views the text, so `line` must outlive the call.
            out_->log(spdlog::details::log_msg("", spdlog::level::info, line));
            out_->flush();
        } catch (const spdlog::spdlog_ex& ex) {
            engine::Log::Errorf("Cannot write analytics events to {} ({}); later ones are kept in memory",
                                path_.string(), ex.what());
            // Without a sink, later events skip the file and are still kept in sent_.
            out_.reset();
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
