#include "engine/TypeIndex.h"

#include <algorithm>

namespace engine {

void TypeIndex::Add(Component* c) {
    const uint64_t order = c->creationOrder_;
    for (const ComponentType* t = &c->componentType(); t && t->depth() > 0; t = t->base()) {
        const auto s = static_cast<size_t>(t->slot());
        if (s >= lists_.size()) lists_.resize(s + 1);
        auto& v = lists_[s].entries;
        // Nearly always the newest object's: the end of the list.
        if (v.empty() || v.back().order < order)
            v.push_back({order, c});
        else
            v.insert(std::upper_bound(v.begin(), v.end(), order,
                                      [](uint64_t o, const Entry& e) { return o < e.order; }),
                     {order, c});
    }
}

void TypeIndex::Remove(Component* c) {
    const uint64_t order = c->creationOrder_;
    for (const ComponentType* t = &c->componentType(); t && t->depth() > 0; t = t->base()) {
        const auto s = static_cast<size_t>(t->slot());
        if (s >= lists_.size()) continue;
        List& l = lists_[s];
        auto it = std::lower_bound(l.entries.begin(), l.entries.end(), order,
                                   [](const Entry& e, uint64_t o) { return e.order < o; });
        if (it == l.entries.end() || it->c != c) continue;
        // A whole scene going would cost a shift per component; the gaps are closed once they
        // are half of the list.
        it->c = nullptr;
        if (++l.removed * 2 > l.entries.size()) {
            std::erase_if(l.entries, [](const Entry& e) { return e.c == nullptr; });
            l.removed = 0;
        }
    }
}

} // namespace engine
