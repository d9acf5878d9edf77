/*
 * Adds the box to the physics world on enable, removes it on disable, and has the world refresh it
 * after each setter.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

void BoxCollider::SetCenter(Vector3 c) {
    center_ = c;
    Refresh();
}

void BoxCollider::SetSize(Vector3 s) {
    size_ = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    Refresh();
}

void BoxCollider::Refresh() {
    // With no world set, the setters only store their values.
    if (world_) world_->RefreshStatic(*this);
}

void BoxCollider::OnEnable() {
    Engine::Current().GetService<PhysicsWorld>().AddStatic(*this);
}

void BoxCollider::OnDisable() {
    if (world_) world_->RemoveStatic(*this);
}

} // namespace engine
