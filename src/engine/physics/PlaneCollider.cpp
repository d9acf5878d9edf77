/*
 * Enters the plane into the physics world's statics when enabled and takes it out when disabled.
 */
#include "engine/physics/PlaneCollider.h"

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void PlaneCollider::OnEnable() {
    Engine::Current().GetService<PhysicsWorld>().AddStatic(*this);
}

void PlaneCollider::OnDisable() {
    if (world_) world_->RemoveStatic(*this);
}

} // namespace engine
