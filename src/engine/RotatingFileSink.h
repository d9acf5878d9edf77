#pragma once
#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>

#include <filesystem>
#include <mutex>
#include <string>

namespace engine {

// A log file bounded by size: past maxBytes it becomes FILE.1 (FILE.1 becomes FILE.2 ...,
// keeping oldFiles of them) and a new FILE starts. With rotateOnOpen the previous launch's file
// moves to FILE.1 at once. spdlog's own rotating sink names them FILE-without-extension.1.ext
// (rumbo.1.log), where players and tools look for rumbo.log.1.
//
// A rotation that cannot rename (a read-only directory) cuts nothing: the file is appended to up
// to its bound and then no longer written. One that cannot open the new file (no inodes left)
// leaves the file for the rest of the launch. Each says so once, through the logger's error
// handler.
class RotatingFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    RotatingFileSink(std::filesystem::path file, size_t maxBytes, size_t oldFiles, bool rotateOnOpen);

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;

private:
    std::filesystem::path Name(size_t index) const;
    void Rotate();

    std::filesystem::path file_;
    size_t maxBytes_;
    size_t oldFiles_;
    size_t size_ = 0;
    bool stuck_ = false; // a rename failed: the file is not rotated again
    bool off_ = false;   // the file is no longer written this launch
    std::string unsaid_; // a failure met before the logger could report it
    spdlog::details::file_helper out_;
};

} // namespace engine
