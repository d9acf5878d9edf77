#pragma once
#include "engine/input/CallbackContext.h"

#include <functional>
#include <vector>

namespace engine {

// One phase event of an action (started, performed or canceled): an ordered list of handlers.
// A handler is known by its owner and a slot number (which operation of the owner it calls), so
// the code that subscribed it can take it off again, as a delegate is known by its target and
// method. The same owner and slot may be added more than once; Remove takes off the last one.
class InputActionEvent {
public:
    using Handler = std::function<void(const CallbackContext&)>;

    void Add(const void* owner, int slot, Handler handler);
    // A handler without an owner; the returned token removes it.
    int Add(Handler handler);
    bool Remove(const void* owner, int slot);
    bool Remove(int token) { return Remove(nullptr, token); }

    int Count(const void* owner, int slot) const;
    int Count(const void* owner) const; // over all its slots
    size_t size() const { return entries_.size(); }

    // Calls the handlers present when the call starts, in the order they were added; handlers
    // added or removed meanwhile take effect from the next call.
    void Invoke(const CallbackContext& context) const;

private:
    struct Entry {
        const void* owner;
        int slot;
        Handler handler;
    };
    std::vector<Entry> entries_;
    int nextToken_ = 1;
};

} // namespace engine
