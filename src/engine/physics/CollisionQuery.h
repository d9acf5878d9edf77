#pragma once
// What a movement routine may ask of the world it moves through, and nothing more: the capsule
// mover is handed one of these as Quake III's pmove is handed its trace function, so the same
// movement code runs against the Bullet-backed world or against a few hand-made shapes in a test.
// Units: metres.
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
}

namespace engine::physics {

// An upright capsule: the segment centre ± (0, halfSegment, 0), grown by radius. A sphere is a
// capsule with no segment.
struct Capsule {
    Vector3 center;
    float radius = 0;
    float halfSegment = 0;
};

// First contact of a sweep.
struct SweepHit {
    float t = 1;        // SweepCapsule: fraction of the displacement, 0 at the start, 1 at its end
    float distance = 0; // SweepSphere: metres travelled along the direction before touching
    Vector3 normal;     // of the contact, out of what was met, towards the swept shape (unit)
    Vector3 point;      // on the surface of what was met
    // The face under the contact: of the faces that meet at `point`, the most upward one (so the
    // rim of a step counts as its top); a mesh's triangle; `normal` on rounded shapes, and for a
    // contact whose normal does not point up at all (nothing stands on it). A mover decides from
    // it whether it can stand there.
    Vector3 surface;
    Collider* collider = nullptr; // what was met, when the world knows it
};

class CollisionQuery {
public:
    virtual ~CollisionQuery() = default;

    // First contact of the capsule moving by `delta`. A shape it already touches or overlaps
    // counts (at t = 0) only while the move goes deeper into it: what a tween pushed into a wall
    // may walk out of it. False when nothing is met within the displacement.
    virtual bool SweepCapsule(const Capsule& c, Vector3 delta, SweepHit& hit) const = 0;

    // First shape met by a sphere swept from `origin` along the unit `direction` for up to
    // `maxDistance`. Shapes the sphere already overlaps at its start are passed through, not
    // reported: a sweep that looks for targets starts among the ones it wants to ignore.
    virtual bool SweepSphere(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                             SweepHit& hit) const = 0;

    // Whether the capsule touches or overlaps any shape.
    virtual bool Overlaps(const Capsule& c) const = 0;
};

} // namespace engine::physics
