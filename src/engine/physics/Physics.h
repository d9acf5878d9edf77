#pragma once
// Units of everything physical in the engine: world units are metres, time is in seconds (a
// velocity is in metres per second), angles are in degrees. Physics layers are 0..31 (a scene
// object's `layer`); a layer mask has bit n set for layer n.
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>

namespace engine {

// Game-facing queries on the current engine's PhysicsWorld.
struct Physics {
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    // The mask bit of one layer (0..31); no bit for a layer outside that range.
    static constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

    // First collider met by a sphere of `radius` swept from `origin` along `direction` for up to
    // `maxDistance`, on the layers in `layerMask`. Colliders that already overlap the sphere at
    // its start are not reported. False (and `hit` cleared) when nothing is met.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, uint32_t layerMask = AllLayers);
    // Whether an upright capsule (the centres of its end spheres, bottom and top) touches a collider
    // on the layers in `layerMask`. See PhysicsWorld::CheckCapsule.
    static bool CheckCapsule(Vector3 bottom, Vector3 top, float radius, uint32_t layerMask = AllLayers);
    static void SyncTransforms();
};

} // namespace engine
