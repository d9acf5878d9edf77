#include "engine/RotatingFileSink.h"

#include <spdlog/common.h>

#include <utility>

namespace engine {

RotatingFileSink::RotatingFileSink(std::filesystem::path file, size_t maxBytes, size_t oldFiles,
                                   bool rotateOnOpen)
    : file_(std::move(file)), maxBytes_(maxBytes), oldFiles_(oldFiles) {
    out_.open(file_.string(), false);
    size_ = out_.size();
    if (rotateOnOpen && size_ > 0) {
        try {
            Rotate();
        } catch (const spdlog::spdlog_ex& e) {
            unsaid_ = e.what(); // said with the first line, where the logger reports it
        }
    }
}

std::filesystem::path RotatingFileSink::Name(size_t index) const {
    if (index == 0) return file_;
    auto p = file_;
    p += "." + std::to_string(index);
    return p;
}

void RotatingFileSink::Rotate() {
    // Tried once: a rotation that fails would fail again on every later line, each time taking
    // one more of the older files with it.
    out_.close();
    std::error_code ec;
    std::filesystem::remove(Name(oldFiles_), ec);
    for (size_t i = oldFiles_; i > 0; --i) {
        if (!std::filesystem::exists(Name(i - 1), ec)) continue;
        std::filesystem::rename(Name(i - 1), Name(i), ec);
        if (ec) {
            // Never cut what is there: the lines in it are what the player would send us. Go on
            // appending while the file is within its bound (the launch's first rotation), then stop.
            out_.open(file_.string(), false);
            size_ = out_.size();
            stuck_ = true;
            spdlog::throw_spdlog_ex("cannot rename " + Name(i - 1).string() + " (" + ec.message() +
                                    "); the log file stops at its size bound");
        }
    }
    try {
        out_.open(file_.string(), true);
    } catch (const spdlog::spdlog_ex&) {
        off_ = true;
        throw spdlog::spdlog_ex("cannot open " + file_.string() +
                                " again after rotating it; logging to the console only");
    }
    size_ = 0;
}

void RotatingFileSink::sink_it_(const spdlog::details::log_msg& msg) {
    if (off_) return;
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    if (size_ > 0 && size_ + line.size() > maxBytes_) {
        if (stuck_) {
            off_ = true;
            return;
        }
        Rotate();
    }
    out_.write(line);
    size_ += line.size();
    if (!unsaid_.empty()) spdlog::throw_spdlog_ex(std::exchange(unsaid_, {}));
}

void RotatingFileSink::flush_() {
    if (!off_) out_.flush();
}

} // namespace engine
