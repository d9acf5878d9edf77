#pragma once
// Physics units: metres, seconds, degrees. Layer masks have bit n set for physics layer n.
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <memory>

namespace engine {

class Engine;
class CharacterController;
class Collider;

// The collision world of one engine (an engine service: Engine::GetService<PhysicsWorld>()), made
// on first use and destroyed with its engine. It holds the static colliders (on Bullet's collision
// module, swept in closed form) and the character capsules (closed-form, bucketed in a grid over
// the ground), and answers moves and sweeps: CharacterMotion moves a capsule through a WorldQuery.
// There are no rigid bodies: nothing moves unless a character is told to.
//
// Placement written to transforms from outside is picked up before every move and sweep (position
// and scale at once; a static collider's rotation at the start of the next frame). A capsule's
// fields (radius, height, centre) are read at its own moves and whenever the world looks at every
// collider: at the start of each frame, after placement writes, and in SyncTransforms.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Sweeps a sphere of `radius` from `origin` along `direction` up to `maxDistance` and reports
    // the first collider met on the layers of `layerMask`. Colliders that already overlap the
    // sphere where it starts are not reported. A zero direction, a negative or non-finite radius or
    // distance find nothing.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                    uint32_t layerMask);

    // Whether the upright capsule around the segment from `bottom` to `top` (the centres of its end
    // spheres; the same point for a sphere) touches a collider on the layers of `layerMask`: is
    // there room here. A capsule that is not upright (top not straight above bottom), a negative or
    // non-finite radius or place are refused with a logged error and find nothing.
    bool CheckCapsule(Vector3 bottom, Vector3 top, float radius, uint32_t layerMask);

    // Re-reads every collider's transform (rotations included) and every capsule's fields now.
    void SyncTransforms();

    size_t characterCount() const;
    size_t staticCount() const;

    // Called by the components as they are enabled, changed and disabled.
    void AddStatic(Collider& c);
    void RefreshStatic(Collider& c);
    void RemoveStatic(Collider& c);
    void AddCharacter(CharacterController& c);
    void RemoveCharacter(CharacterController& c);
    CollisionFlags MoveCharacter(CharacterController& c, Vector3 motion);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
