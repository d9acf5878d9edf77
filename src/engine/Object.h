#pragma once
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
    virtual ~Object() { life_->ptr = nullptr; }

    const std::shared_ptr<ObjectLife>& life() const { return life_; }

private:
    std::shared_ptr<ObjectLife> life_;
};

} // namespace engine
