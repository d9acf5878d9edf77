#pragma once
#include <functional>
#include <vector>

namespace engine {

// A list of listeners for an event (a button's click, a slider's change, the application going to
// the background). Listeners run in the order they were added; one added or removed while the
// event runs takes effect from the next time.
template <class... Args> class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        if (!listener) return 0;
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->id == id) {
                listeners_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        std::vector<Listener> snapshot;
        snapshot.reserve(listeners_.size());
        for (const auto& l : listeners_)
            snapshot.push_back(l.fn);
        for (const auto& fn : snapshot)
            fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

} // namespace engine
