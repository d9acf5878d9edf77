/*
 * Forwards each static query to the PhysicsWorld service of the current engine, looked up at every
 * call, so no world is remembered here.
 */
#include "engine/physics/Physics.h"

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask) {
    return Engine::Current().GetService<PhysicsWorld>().SphereCast(origin, radius, direction, hit,
                                                                   maxDistance, layerMask);
}

bool Physics::CheckCapsule(Vector3 bottom, Vector3 top, float radius, uint32_t layerMask) {
    return Engine::Current().GetService<PhysicsWorld>().CheckCapsule(bottom, top, radius, layerMask);
}

// Lets a query later in the same frame see a static collider that was just rotated.
void Physics::SyncTransforms() {
    Engine::Current().GetService<PhysicsWorld>().SyncTransforms();
}

} // namespace engine
