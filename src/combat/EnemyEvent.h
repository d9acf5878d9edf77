#pragma once
#include "engine/Object.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace rumbo {

class EnemyScript;

// A public list of listeners, each called with one enemy when the list is raised, in the order
// they were added. Raising names an enemy; it does not pick one: every enemy listens and acts only
// when it is the one named.
class EnemyEvent {
public:
    using Listener = std::function<void(EnemyScript*)>;

    // A listener that lives as long as the list.
    void AddListener(Listener listener);
    // A listener bound to an owner (usually the component whose member it calls): once the owner
    // is destroyed the listener is skipped, so a list never calls into a dead object.
    void AddListener(const engine::Object* owner, Listener listener);
    void RemoveAllListeners();

    // Calls the listeners present when the raise starts, in order; one added during a raise is
    // first called by the next raise.
    void Invoke(EnemyScript* enemy) const;

    size_t ListenerCount() const { return listeners_.size(); }

private:
    struct Entry {
        std::shared_ptr<engine::ObjectLife> owner; // empty: not bound to an object
        Listener call;
    };
    std::vector<Entry> listeners_;
    mutable int raising_ = 0; // raises under way (a listener may raise again)
};

} // namespace rumbo
