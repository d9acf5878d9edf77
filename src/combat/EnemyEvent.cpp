#include "combat/EnemyEvent.h"

#include <vector>

namespace rumbo {

void EnemyEvent::AddListener(Listener listener) {
    if (listener) listeners_.push_back({nullptr, std::move(listener)});
}

void EnemyEvent::AddListener(const engine::Object* owner, Listener listener) {
    if (!listener) return;
    // The listeners of owners that are gone go now, outside a raise (which walks the list by
    // index): a fight that brings new enemies all along keeps no trail of the fallen ones'.
    if (raising_ == 0) std::erase_if(listeners_, [](const Entry& e) { return e.owner && !e.owner->ptr; });
    listeners_.push_back({owner ? owner->life() : nullptr, std::move(listener)});
}

void EnemyEvent::RemoveAllListeners() {
    listeners_.clear();
}

void EnemyEvent::Invoke(EnemyScript* enemy) const {
    // Index loop over a fixed count: a listener may add listeners (the vector may grow and move).
    const size_t count = listeners_.size();
    ++raising_;
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
        Entry entry = listeners_[i];
        if (entry.owner && !entry.owner->ptr) continue;
        entry.call(enemy);
    }
    --raising_;
}

} // namespace rumbo
