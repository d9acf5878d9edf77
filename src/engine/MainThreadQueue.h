#pragma once
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Work handed to the main thread from any other thread (ad SDK callbacks, remote configuration).
// Drained once a frame, in the input phase, in the order it was posted.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs everything posted before the call; work posted while draining runs next frame.
    void Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

// True when the caller runs on `thread` (the main thread, as its owner recorded it), and is not
// inside an OffMainThread scope.
bool OnThread(std::thread::id thread);

// Work that stands in for another thread on the main thread itself (the service stand-ins' worker
// in a build without threads, such as the browser's) runs inside this scope. It then counts as
// away from the main thread, so it takes the same paths as on a real worker: its results go
// through the main-thread queue and arrive in the same frame as they would from a thread.
class OffMainThread {
public:
    OffMainThread();
    ~OffMainThread();
    OffMainThread(const OffMainThread&) = delete;
    OffMainThread& operator=(const OffMainThread&) = delete;
};

} // namespace engine
