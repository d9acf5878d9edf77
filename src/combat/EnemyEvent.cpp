#include "combat/EnemyEvent.h"

namespace rumbo {

void EnemyEvent::AddListener(Listener listener) {
    if (listener) listeners_.push_back({nullptr, std::move(listener)});
}

void EnemyEvent::AddListener(const engine::Object* owner, Listener listener) {
    if (!listener) return;
    listeners_.push_back({owner ? owner->life() : nullptr, std::move(listener)});
}

void EnemyEvent::RemoveAllListeners() {
    listeners_.clear();
}

void EnemyEvent::Invoke(EnemyScript* enemy) const {
    // Index loop over a fixed count: a listener may add listeners (the vector may grow and move).
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
        Entry entry = listeners_[i];
        if (entry.owner && !entry.owner->ptr) continue;
        entry.call(enemy);
    }
}

} // namespace rumbo
