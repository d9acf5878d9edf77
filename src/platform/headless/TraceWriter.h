#pragma once
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace engine {
class Engine;
}

namespace platform {

// Writes the trace as JSON Lines: {"t": unscaled seconds, "frame": n, "ev": kind, ...fields}.
// Every record is flushed as it is written, so a run that is killed leaves a trace that is
// complete up to its last record (the save-durability check compares against it).
class TraceWriter {
public:
    TraceWriter(const std::filesystem::path& file, engine::Engine& engine);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    bool ok() const { return file_ != nullptr; }
    void Write(std::string_view ev, const nlohmann::json& fields);

private:
    std::FILE* file_ = nullptr;
    engine::Engine& engine_;
    int sinkId_ = 0;
};

} // namespace platform
