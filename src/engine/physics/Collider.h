#pragma once
// Physics units throughout: world units are metres, time is in seconds, angles are in degrees.
#include "engine/Component.h"

namespace engine {

class PhysicsWorld;

// Base of every shape the physics world knows: the static BoxCollider, PlaneCollider and
// MeshCollider, and the CharacterController capsule. A collider takes part in movement and sweeps
// while it is enabled on an active object: it joins its engine's PhysicsWorld in OnEnable and
// leaves it in OnDisable (which also runs before OnDestroy). Its physics layer is its object's
// `layer` (0..31).
class Collider : public Component {
    RUMBO_COMPONENT(Collider, Component)
public:
    // The world it is registered with; none while disabled.
    PhysicsWorld* world() const { return world_; }

protected:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    int physicsId_ = -1;
};

} // namespace engine
