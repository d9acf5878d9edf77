#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace platform {

// Writes the trace as JSON Lines: {"t": unscaled seconds, "frame": n, "ev": kind, ...fields}.
// Every record is written whole as it comes, so a run that is killed leaves a trace that is
// complete up to its last record (the save-durability check compares against it).
//
// A write that fails ends the trace: the part of the record that got out is cut off again, so
// the file still holds only whole records. A reader that went away (a closed pipe) ends only the
// trace; any other failure (a full disk) is failure(), which ends the run, since a trace that
// silently stops is a result nobody can trust.
class TraceWriter {
public:
    TraceWriter(const std::filesystem::path& file, engine::Engine& engine);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    bool ok() const { return fd_ >= 0; }
    void Write(std::string_view ev, const nlohmann::json& fields);
    // Why the trace could not be written, or empty.
    const std::string& failure() const { return failure_; }

private:
    void Stop();

    std::filesystem::path file_;
    int fd_ = -1;
    int64_t written_ = 0; // bytes of whole records
    std::string failure_;
    engine::Engine& engine_;
    int sinkId_ = 0;
};

} // namespace platform
