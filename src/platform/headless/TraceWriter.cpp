#include "platform/headless/TraceWriter.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace platform {

TraceWriter::TraceWriter(const std::filesystem::path& file, engine::Engine& engine)
    : file_(file), engine_(engine) {
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd_ < 0) {
        failure_ = "cannot write trace file " + file.string() + " (" + std::strerror(errno) + ")";
        return;
    }
    sinkId_ = engine::Trace::AddSink([this](std::string_view ev, const nlohmann::json& f) { Write(ev, f); });
}

TraceWriter::~TraceWriter() {
    Stop();
}

void TraceWriter::Stop() {
    if (sinkId_) engine::Trace::RemoveSink(sinkId_);
    sinkId_ = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void TraceWriter::Write(std::string_view ev, const nlohmann::json& fields) {
    if (fd_ < 0) return;
    nlohmann::ordered_json rec = nlohmann::ordered_json::object();
    rec["t"] = std::round(engine_.time.unscaledTime * 1e6) / 1e6;
    rec["frame"] = engine_.time.frameCount;
    rec["ev"] = ev;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it)
            rec[it.key()] = it.value();
    // Invalid UTF-8 in a log line must not lose the record.
    std::string line = rec.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line.push_back('\n');
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int error = n < 0 ? errno : ENOSPC;
        // A cut record would read as the end of a killed run: take it back.
        if (error != EPIPE && ::ftruncate(fd_, written_) != 0) {
            // Nothing more to do: the failure below ends the run all the same.
        }
        Stop(); // before logging, which writes to the trace
        if (error == EPIPE) {
            engine::Log::Warningf("The trace's reader went away ({}); the run goes on without the trace",
                                  file_.string());
        } else {
            failure_ = "cannot write trace file " + file_.string() + " (" + std::strerror(error) + ")";
        }
        return;
    }
    written_ += static_cast<int64_t>(line.size());
}

} // namespace platform
