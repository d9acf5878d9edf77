#include "engine/Log.h"

#include "engine/MainThreadQueue.h"
#include "engine/Trace.h"

#include "engine/BoundedFile.h"
#include "engine/RotatingFileSink.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::vector<LogCapture*> captures;
    bool console = true;
    std::thread::id mainThread = std::this_thread::get_id();
    MainThreadQueue* mainQueue = nullptr;
    bool consoleLost = false; // a write to it failed (its reader went away): never tried again
};

LogState& State() {
    static LogState s;
    return s;
}

std::shared_ptr<spdlog::logger> MakeConsoleLogger() {
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    sink->set_level(spdlog::level::info);
    auto l = std::make_shared<spdlog::logger>("rumbo", sink);
    l->set_pattern("[%l] %v");
    l->set_level(spdlog::level::trace);
    return l;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
    case LogLevel::Debug:
        return spdlog::level::debug;
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

bool NeedsTidying(std::string_view msg) {
    if (msg.size() > Log::kMaxLineBytes) return true;
    return std::any_of(msg.begin(), msg.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// One line of bounded size: control characters are escaped (a line break in a logged value, a
// directory named with one, would forge a line of its own), and a line past kMaxLineBytes is
// cut at a character's boundary and says by how much.
std::string Tidy(std::string_view msg) {
    size_t keep = msg.size();
    if (keep > Log::kMaxLineBytes) {
        keep = Log::kMaxLineBytes;
        while (keep > 0 && (static_cast<unsigned char>(msg[keep]) & 0xC0) == 0x80)
            --keep;
    }
    std::string out;
    out.reserve(keep + 32);
    static const char* kHex = "0123456789abcdef";
    for (size_t i = 0; i < keep; ++i) {
        const auto c = static_cast<unsigned char>(msg[i]);
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (keep < msg.size()) out += fmt::format(" [... {} more bytes]", msg.size() - keep);
    return out;
}

} // namespace

void Log::Write(LogLevel level, std::string_view raw) {
    std::string tidied;
    if (NeedsTidying(raw)) tidied = Tidy(raw);
    const std::string_view msg = tidied.empty() ? raw : tidied;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.logger) s.logger = MakeConsoleLogger();
    s.logger->log(ToSpd(level), "{}", msg);
    if (!s.consoleLost && std::ferror(stderr)) {
        // The console's reader is gone (`rumbo 2>&1 | head`): that output ends, the game does not.
        s.consoleLost = true;
        s.logger->sinks()[0]->set_level(spdlog::level::off);
    }
    for (auto* c : s.captures) {
        std::lock_guard cl(c->mutex_);
        c->lines_.emplace_back(msg);
    }
    // The trace's sinks belong to the main thread (the thread is checked before them). Lines of
    // other threads are posted while the lock is held, so they reach the trace in the order they
    // were written; in a lockstep run they are written at fixed points of the frame, so they land
    // on the same frame every time.
    if (OnThread(s.mainThread)) {
        if (Trace::Enabled()) Trace::Emit("log", {{"msg", msg}});
    } else if (s.mainQueue) {
        s.mainQueue->Post([line = std::string(msg)] {
            if (Trace::Enabled()) Trace::Emit("log", {{"msg", line}});
        });
    }
}

void Log::AttachMainThread(MainThreadQueue& queue) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.mainThread = std::this_thread::get_id();
    s.mainQueue = &queue;
}

void Log::DetachMainThread(const MainThreadQueue& queue) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.mainQueue == &queue) s.mainQueue = nullptr;
}

void Log::Configure(const std::filesystem::path& logFile, bool console, bool fileDebug) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::vector<spdlog::sink_ptr> sinks;
    auto con = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    con->set_level(s.consoleLost ? spdlog::level::off : console ? spdlog::level::info : spdlog::level::warn);
    sinks.push_back(con);
    auto warn = [&](const std::string& text) {
        con->log(spdlog::details::log_msg("rumbo", spdlog::level::warn, text));
    };
    if (!logFile.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(logFile.parent_path(), ec);
        // Opening a FIFO for writing would wait for a reader for ever.
        if (std::string why = BoundedFile::NotRegular(logFile); !why.empty()) {
            warn(fmt::format("cannot open log file {}: it {}; logging to the console only", logFile.string(),
                             why));
        } else {
            try {
                // Bounded by size, so the log never takes the save's disk; the previous launch's
                // log moves to rumbo.log.1 rather than being cut.
                auto file = std::make_shared<RotatingFileSink>(logFile, kFileBytes, kOldFiles, true);
                file->set_level(fileDebug ? spdlog::level::trace : spdlog::level::info);
                sinks.push_back(file);
            } catch (const spdlog::spdlog_ex& e) {
                warn(fmt::format("cannot open log file {}: {}", logFile.string(), e.what()));
            }
        }
    }
    auto l = std::make_shared<spdlog::logger>("rumbo", sinks.begin(), sinks.end());
    l->set_pattern("[%l] %v");
    if (sinks.size() > 1) sinks[1]->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    l->set_level(spdlog::level::trace);
    l->flush_on(spdlog::level::info);
    // A full disk makes every file write fail: say so once, not once a second for the whole run.
    l->set_error_handler([con, said = std::make_shared<bool>(false)](const std::string& msg) {
        if (*said) return;
        *said = true;
        con->log(spdlog::details::log_msg(
            "rumbo", spdlog::level::warn,
            fmt::format("the log file cannot be written ({}); later lines may be lost", msg)));
    });
    s.logger = l;
    s.console = console;
    s.mainThread = std::this_thread::get_id();
}

void Log::SetConsole(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = on;
    if (!s.logger) s.logger = MakeConsoleLogger();
    if (!s.consoleLost) s.logger->sinks()[0]->set_level(on ? spdlog::level::info : spdlog::level::warn);
}

void Log::Shutdown() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.logger) s.logger->flush();
}

LogCapture::LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard l(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard l(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& s) {
        return s.find(text) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard l(mutex_);
    lines_.clear();
}

} // namespace engine
