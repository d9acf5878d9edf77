/*
 * Keeps handlers in the order they were added and calls copies of them, so a handler may add or
 * remove entries while it runs. Handlers without an owner are stored with a null owner and a
 * running token as the slot, which lets both kinds share one list and one way of removal.
 */
#include "engine/input/InputActionEvent.h"

#include <algorithm>

namespace engine {

void InputActionEvent::Add(const void* owner, int slot, Handler handler) {
    // An empty handler is dropped, since calling an empty std::function throws.
    if (handler) entries_.push_back({owner, slot, std::move(handler)});
}

int InputActionEvent::Add(Handler handler) {
    int token = nextToken_++;
    Add(nullptr, token, std::move(handler));
    return token;
}

bool InputActionEvent::Remove(const void* owner, int slot) {
    // Searches from the end so that, of equal entries, the earlier keeps its place in the order.
    for (size_t i = entries_.size(); i-- > 0;)
        if (entries_[i].owner == owner && entries_[i].slot == slot) {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

int InputActionEvent::Count(const void* owner, int slot) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.owner == owner && e.slot == slot;
    }));
}

int InputActionEvent::Count(const void* owner) const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.owner == owner; }));
}

void InputActionEvent::Invoke(const CallbackContext& context) const {
    if (entries_.empty()) return;
    if (entries_.size() == 1) {
        // The common case: copy the one handler, since it may remove itself while it runs.
        Handler h = entries_.front().handler;
        h(context);
        return;
    }
    std::vector<Handler> snapshot;
    snapshot.reserve(entries_.size());
    for (const auto& e : entries_)
        snapshot.push_back(e.handler);
    for (const auto& h : snapshot)
        h(context);
}

} // namespace engine
