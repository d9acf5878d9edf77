/*
 * Appends formatted log lines to a file, first shifting the numbered files up by one when a line
 * would pass the size limit. The byte count lives in memory, so it must be set again at every
 * open. base_sink holds its mutex around the write and flush hooks, so rotation there takes no
 * lock.
 */
#include "engine/RotatingFileSink.h"

#include <spdlog/common.h>

namespace engine {

RotatingFileSink::RotatingFileSink(std::filesystem::path file, size_t maxBytes, size_t oldFiles,
                                   bool rotateOnOpen)
    : file_(std::move(file)), maxBytes_(maxBytes), oldFiles_(oldFiles) {
    out_.open(file_.string(), false);
    size_ = out_.size();
    if (rotateOnOpen && size_ > 0) Rotate();
}

std::filesystem::path RotatingFileSink::Name(size_t index) const {
    if (index == 0) return file_;
    auto p = file_;
    p += "." + std::to_string(index);
    return p;
}

void RotatingFileSink::Rotate() {
    out_.close();
    std::error_code ec;
    std::filesystem::remove(Name(oldFiles_), ec);
    // Oldest first, so each target name is free: with two old files, .1 moves to .2 before the
    // live file becomes .1.
    for (size_t i = oldFiles_; i > 0; --i) {
        if (!std::filesystem::exists(Name(i - 1), ec)) continue;
        std::filesystem::rename(Name(i - 1), Name(i), ec);
        if (ec) {
            // Keep writing somewhere rather than nowhere: the same file, cut.
            out_.open(file_.string(), true);
            size_ = 0;
            spdlog::throw_spdlog_ex("cannot rename " + Name(i - 1).string() + ": " + ec.message());
        }
    }
    out_.open(file_.string(), true);
    size_ = 0;
}

void RotatingFileSink::sink_it_(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    // With a limit of 100 and 90 bytes written, a 10-byte line still fits and an 11-byte one
    // rotates. An empty file takes a line of whatever length whole.
    if (size_ > 0 && size_ + line.size() > maxBytes_) Rotate();
    out_.write(line);
    size_ += line.size();
}

void RotatingFileSink::flush_() {
    out_.flush();
}

} // namespace engine
