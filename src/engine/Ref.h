#pragma once
#include "engine/Object.h"

#include <cstddef>
#include <memory>

namespace engine {

// Weak handle to a scene object or component. An empty handle and a handle whose target has been
// destroyed both compare equal to none (nullptr) and test false. Holding a Ref never keeps its
// target alive.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) { Reset(o.get()); }

    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        life_.reset();
        ptr_ = nullptr;
        return *this;
    }

    T* get() const { return life_ && life_->ptr ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    void Reset(T* p) {
        ptr_ = p;
        if (p)
            life_ = static_cast<const Object*>(p)->life();
        else
            life_.reset();
    }

    std::shared_ptr<ObjectLife> life_;
    T* ptr_ = nullptr;
};

} // namespace engine
