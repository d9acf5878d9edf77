#pragma once
#include "engine/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

class SceneObject;

// What a sweep met first.
struct RaycastHit {
    Ref<Collider> collider;
    Vector3 point;      // on the collider's surface (m)
    Vector3 normal;     // of that surface, towards the sweep
    float distance = 0; // how far the sweep's centre travelled before touching (m)

    SceneObject* sceneObject() const { return collider ? collider->sceneObject() : nullptr; }
};

} // namespace engine
