#pragma once
#include <functional>
#include <mutex>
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

} // namespace engine
