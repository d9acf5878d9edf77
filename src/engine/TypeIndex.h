#pragma once
#include "engine/Component.h"
#include "engine/SceneObject.h"

#include <cstdint>
#include <vector>

namespace engine {

// The live components of each class, in creation order (Component::creationOrder), so that
// "the first active one of a type" and "every active one of a type" read one short list instead
// of asking every component of every object. A component is listed under its own class and each
// of its base classes but Component. The engine adds a component when it is attached and removes
// it when it is freed; what is active or queued for destroy is decided as the lists are read.
class TypeIndex {
public:
    void Add(Component* c);
    void Remove(Component* c);
    void Clear() { lists_.clear(); }

    template <class T> T* First() const {
        const List* l = ListOf(T::kComponentType);
        if (!l) return nullptr;
        for (const Entry& e : l->entries)
            if (Visible(e.c)) return static_cast<T*>(e.c);
        return nullptr;
    }
    template <class T> std::vector<T*> All() const {
        std::vector<T*> out;
        if (const List* l = ListOf(T::kComponentType))
            for (const Entry& e : l->entries)
                if (Visible(e.c)) out.push_back(static_cast<T*>(e.c));
        return out;
    }

private:
    struct Entry {
        uint64_t order; // kept when the component goes, so the list stays searchable
        Component* c;   // none once removed
    };
    struct List {
        std::vector<Entry> entries;
        size_t removed = 0;
    };

    // What the searches of the loaded scenes see: a component on an active object, neither
    // queued for destroy (its children are still seen until the destroy takes effect).
    static bool Visible(const Component* c) {
        return c && !c->destroyPending_ && c->object_->activeInHierarchy() && !c->object_->destroyPending();
    }
    const List* ListOf(const ComponentType& t) const {
        int s = t.slot();
        return s < static_cast<int>(lists_.size()) ? &lists_[static_cast<size_t>(s)] : nullptr;
    }

    std::vector<List> lists_; // by class slot
};

} // namespace engine
