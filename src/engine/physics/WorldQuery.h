#pragma once
// The physics world answering a CollisionQuery: static colliders and character capsules, each
// swept in closed form among the ones their grids find near the query. A query sees the colliders on its
// layers and never the one capsule it is made for, so a mover does not collide with itself. Internal to the
// physics world; short-lived: made for one move or one sweep, on the stack.
#include "engine/physics/CollisionQuery.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <cstdint>

namespace engine {

class WorldQuery final : public physics::CollisionQuery {
public:
    // ignoreMover: the capsule's index in the world's mover grid, or -1.
    WorldQuery(PhysicsWorld::Impl& world, uint32_t layerMask, int ignoreMover = -1);

    // Looks up once what touches [lo, hi]; until the query ends, its capsule sweeps and overlaps
    // look only among those (a move's three passes share one lookup). Without it each call looks
    // up what it reaches.
    void Gather(Vector3 lo, Vector3 hi);

    bool SweepCapsule(const physics::Capsule& c, Vector3 delta, physics::SweepHit& hit) const override;
    bool SweepSphere(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                     physics::SweepHit& hit) const override;
    bool Overlaps(const physics::Capsule& c) const override;

private:
    // Neighbours are passed over when their bounds, this much wider (m, well above rounding), lie
    // clear of a query's: nothing the closed form would meet is passed over.
    static constexpr float kClear = 1e-4f;

    bool Sees(const Collider& c) const;
    void GatherInto(Vector3 lo, Vector3 hi) const;

    PhysicsWorld::Impl& w_;
    uint32_t layerMask_;
    int ignore_;
    bool gathered_ = false;
};

} // namespace engine
