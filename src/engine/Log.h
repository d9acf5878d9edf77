#pragma once
#include <spdlog/fmt/fmt.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class MainThreadQueue;

enum class LogLevel { Debug, Info, Warning, Error };

// The engine log. The game's own lines (the ad manager's progress, the director's count...) go
// through Info with their exact text. Safe to call from any thread. Every line stays one line of
// at most kMaxLineBytes: control characters in it are escaped (\n, \x1b), a longer one is cut.
class Log {
public:
    static void Write(LogLevel level, std::string_view msg);
    static void Debug(std::string_view msg) { Write(LogLevel::Debug, msg); }
    static void Info(std::string_view msg) { Write(LogLevel::Info, msg); }
    static void Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
    static void Error(std::string_view msg) { Write(LogLevel::Error, msg); }

    template <class... A> static void Infof(fmt::format_string<A...> f, A&&... a) {
        Info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Warningf(fmt::format_string<A...> f, A&&... a) {
        Warning(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Errorf(fmt::format_string<A...> f, A&&... a) {
        Error(fmt::format(f, std::forward<A>(a)...));
    }

    // Console gets warnings and above (info too with `console`); the file (if any) gets info and
    // above (debug too with `fileDebug`), rotated at kFileBytes with kOldFiles kept; the previous
    // launch's file becomes rumbo.log.1. Call once at start-up. Without it, lines go to the
    // console only.
    static constexpr size_t kFileBytes = 2u << 20;
    static constexpr size_t kMaxLineBytes = 8u << 10;
    static constexpr size_t kOldFiles = 2;
    static void Configure(const std::filesystem::path& logFile, bool console = true, bool fileDebug = false);
    // Lines below Info are not sent to the console (tests and benchmarks keep them quiet).
    static void SetConsole(bool on);
    static void Shutdown();

    // Makes the calling thread the main one, whose lines go to the trace as they are written.
    // Lines of other threads are handed to it through `queue`, in the order written, and reach
    // the trace when the frame drains it. The engine calls this when it is made.
    static void AttachMainThread(MainThreadQueue& queue);
    // From then on lines of other threads reach the file and the captures only.
    static void DetachMainThread(const MainThreadQueue& queue);
};

// Collects every line written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear();

private:
    friend class Log;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace engine
