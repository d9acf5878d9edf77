#include "engine/ApplicationEvents.h"

#include <algorithm>

namespace engine {

uint64_t ApplicationEvents::Subscribe(Listener listener) {
    uint64_t id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void ApplicationEvents::Unsubscribe(uint64_t id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
    if (it != listeners_.end()) it->fn = nullptr; // erased after delivery; the loop may be on it
}

void ApplicationEvents::Raise(ApplicationEvent event) {
    switch (event) {
    case ApplicationEvent::FocusLost:
        focus_ = false;
        break;
    case ApplicationEvent::FocusGained:
        focus_ = true;
        break;
    case ApplicationEvent::Background:
        background_ = true;
        break;
    case ApplicationEvent::Foreground:
        background_ = false;
        break;
    }
    // By index: a listener may subscribe another while it runs; the newcomer waits for the next event.
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i)
        if (listeners_[i].fn) {
            Listener fn = listeners_[i].fn; // a copy: the listener may unsubscribe itself
            fn(event);
        }
    std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
}

} // namespace engine
