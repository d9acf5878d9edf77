#pragma once
#include <atomic>
#include <memory>

namespace engine {

// Shared by an object and every handle to it; the object clears `ptr` when it is finally
// destroyed, so handles turn into "none" without owning anything.
struct ObjectLife {
    void* ptr = nullptr;
};

// Base of everything a handle can point at (scene objects and components).
class Object {
public:
    Object() : life_(std::make_shared<ObjectLife>(ObjectLife{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        life_->ptr = nullptr;
        destroyed_.fetch_add(1, std::memory_order_relaxed);
    }

    const std::shared_ptr<ObjectLife>& life() const { return life_; }

    // Objects destroyed so far. A holder of many handles that compares it with the count it last
    // saw knows none of them can have died since, without touching each handle's life block
    // (a cache miss apiece: an animator's bones, every frame).
    static unsigned long long destroyedCount() { return destroyed_.load(std::memory_order_relaxed); }

private:
    std::shared_ptr<ObjectLife> life_;
    static inline std::atomic<unsigned long long> destroyed_{0};
};

} // namespace engine
