#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace engine {

// One shared object that a worker thread hands to the main thread (an ad that finished loading,
// say). std::atomic<std::shared_ptr> would say the same, but GCC 12's version releases its
// internal lock bit with a relaxed store, which is unordered for ThreadSanitizer and arguably for
// the memory model too; a plain mutex costs nothing at the rate ads change hands.
template <typename T> class SharedSlot {
public:
    SharedSlot() = default;
    SharedSlot(const SharedSlot&) = delete;
    SharedSlot& operator=(const SharedSlot&) = delete;

    std::shared_ptr<T> load() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

    void store(std::shared_ptr<T> value) {
        std::shared_ptr<T> old;
        {
            std::lock_guard lock(mutex_);
            old = std::exchange(value_, std::move(value));
        }
        // `old` is released here, outside the lock, in case its destructor calls back in.
    }

    std::shared_ptr<T> exchange(std::shared_ptr<T> value) {
        std::lock_guard lock(mutex_);
        return std::exchange(value_, std::move(value));
    }

    SharedSlot& operator=(std::shared_ptr<T> value) {
        store(std::move(value));
        return *this;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};

} // namespace engine
