#pragma once
#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>

#include <filesystem>
#include <mutex>

namespace engine {

// A log file bounded by size: past maxBytes it becomes FILE.1 (FILE.1 becomes FILE.2 ...,
// keeping oldFiles of them) and a new FILE starts. With rotateOnOpen the previous launch's file
// moves to FILE.1 at once. spdlog's own rotating sink names them FILE-without-extension.1.ext
// (rumbo.1.log), where players and tools look for rumbo.log.1.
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
    spdlog::details::file_helper out_;
};

} // namespace engine
