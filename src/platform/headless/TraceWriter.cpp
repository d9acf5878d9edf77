/*
 * Turns each engine trace event into one line of JSON stamped with the engine's unscaled time and
 * frame count. The constructor subscribes only once the file is open, and the destructor
 * unsubscribes before closing it, so no event is written to a closed file.
 */
#include "platform/headless/TraceWriter.h"

#include "engine/Engine.h"
#include "engine/Trace.h"

namespace platform {

TraceWriter::TraceWriter(const std::filesystem::path& file, engine::Engine& engine) : engine_(engine) {
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) return;
    sinkId_ = engine::Trace::AddSink([this](std::string_view ev, const nlohmann::json& f) { Write(ev, f); });
}

TraceWriter::~TraceWriter() {
    if (sinkId_) engine::Trace::RemoveSink(sinkId_);
    if (file_) std::fclose(file_);
}

void TraceWriter::Write(std::string_view ev, const nlohmann::json& fields) {
    if (!file_) return;
    // Ordered, so t, frame and ev lead the line; an event field with one of those names replaces
    // the value in place.
    nlohmann::ordered_json rec = nlohmann::ordered_json::object();
    // Rounded to whole microseconds: 1.23456789 becomes 1.234568.
    rec["t"] = std::round(engine_.time.unscaledTime * 1e6) / 1e6;
    rec["frame"] = engine_.time.frameCount;
    rec["ev"] = ev;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it)
            rec[it.key()] = it.value();
    // Invalid UTF-8 in a log line must not lose the record.
    std::string line = rec.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

} // namespace platform
