/*
 * Keeps posted work in a vector under a mutex and runs it in batches, and tells whether the caller
 * counts as being on a given thread.
 */
#include "engine/MainThreadQueue.h"

namespace engine {
namespace {
thread_local int tOffMainThread = 0;
} // namespace

bool OnThread(std::thread::id thread) {
    return tOffMainThread == 0 && std::this_thread::get_id() == thread;
}

OffMainThread::OffMainThread() {
    ++tOffMainThread;
}

OffMainThread::~OffMainThread() {
    --tOffMainThread;
}

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard l(mutex_);
    queue_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard l(mutex_);
        // Swapped out so the work runs unlocked and may itself call Post without deadlocking.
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
