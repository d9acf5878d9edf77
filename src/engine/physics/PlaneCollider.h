#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// Endless ground: the plane through its object's position, facing the object's up, solid below.
// Anything that falls through a hole in the level still lands on it.
class PlaneCollider : public Collider {
    RUMBO_COMPONENT(PlaneCollider, Collider)
public:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
