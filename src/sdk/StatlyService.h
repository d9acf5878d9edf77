#pragma once
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace spdlog::sinks {
class sink;
}

namespace sdk {

class SdkRuntime;

struct StatlyEvent {
    std::string type;   // "progression" or "design"
    std::string status; // "start", "complete", "fail"; empty for design events
    std::string id;
};

// The simulated analytics service: appends every event as one JSON line to analytics.jsonl in the
// data directory (`{"t", "frame", "type", "status", "id"}`) and to the `analytics` trace. Events
// sent before Initialize are held and written when it runs, as the real service queues them.
// Without a data directory, or when the file cannot be written, events are kept in memory only.
// The file is bounded: it rotates by size like the log.
class StatlyService {
public:
    static constexpr const char* kName = "Statly";
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr size_t kMaxHeld = 1000; // events kept in memory, oldest dropped first
    // The file rotates at this size, keeping kOldFiles earlier ones (analytics.jsonl.1 ...), so
    // years of play never take the save's disk.
    static constexpr size_t kFileBytes = 1u << 20;
    static constexpr size_t kOldFiles = 2;

    explicit StatlyService(SdkRuntime& runtime);

    void Initialize();
    void Send(const StatlyEvent& event);

    bool initialized() const;
    int initializations() const;
    // Events delivered so far, oldest first (the last kMaxHeld).
    std::vector<StatlyEvent> sent() const;
    std::filesystem::path file() const;

private:
    void Deliver(const StatlyEvent& e); // with the lock held
    void OpenFile();                    // with the lock held

    SdkRuntime& runtime_;
    mutable std::mutex mutex_;
    bool initialized_ = false;
    int initializations_ = 0;
    std::deque<StatlyEvent> waiting_;
    std::deque<StatlyEvent> sent_;
    bool droppedWaiting_ = false;
    std::filesystem::path path_;
    std::shared_ptr<spdlog::sinks::sink> out_;
};

} // namespace sdk
