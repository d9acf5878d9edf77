#pragma once
#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sdk {

// A multicast event of an outside SDK. Handlers may be added, removed and raised from any thread;
// a raise calls the handlers present when it began, in the order they were added, outside the
// lock (so a handler may add or remove handlers, or raise other events).
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns the id to remove the handler with.
    int Add(Handler h) {
        std::lock_guard lock(mutex_);
        handlers_.push_back({++nextId_, std::move(h)});
        return nextId_;
    }
    void Remove(int id) {
        std::lock_guard lock(mutex_);
        handlers_.erase(
            std::remove_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; }),
            handlers_.end());
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    size_t size() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }
    void Raise(Args... args) const {
        std::vector<Handler> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot.reserve(handlers_.size());
            for (auto& e : handlers_)
                snapshot.push_back(e.handler);
        }
        for (auto& h : snapshot)
            h(args...);
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> handlers_;
    int nextId_ = 0;
};

} // namespace sdk
