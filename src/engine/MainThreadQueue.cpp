#include "engine/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard l(mutex_);
    queue_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard l(mutex_);
        batch.swap(queue_);
    }
    for (auto& w : batch)
        w();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard l(mutex_);
    return queue_.size();
}

} // namespace engine
