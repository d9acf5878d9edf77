#pragma once
// The static colliders of one physics world on Bullet's collision module (a btCollisionWorld with a
// dynamic AABB tree; no rigid bodies). Boxes and triangle meshes are Bullet objects swept with
// Bullet's convex casts; ground planes are closed-form half-spaces kept beside them. Internal to
// the physics world; Bullet types stay in the .cpp. Units: metres; sweep fractions 0..1.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <vector>

namespace engine {
class Collider;
}

namespace engine::physics {

// What a static collider component is, in its object's local space.
struct StaticShape {
    enum class Kind { Box, Plane, Mesh };
    Kind kind = Kind::Box;
    Vector3 center;                                 // box: local centre
    Vector3 size{1, 1, 1};                          // box: local size
    const std::vector<Vector3>* vertices = nullptr; // mesh, owned by the component
    const std::vector<int>* triangles = nullptr;    // mesh: three indices per triangle
};

struct StaticHit {
    float t = 1;       // fraction of the sweep
    Vector3 normal;    // out of the collider, towards the swept shape
    Vector3 point;     // on the collider's surface
    int triangle = -1; // mesh triangle, when known
};

class StaticWorld {
public:
    StaticWorld();
    ~StaticWorld();
    StaticWorld(const StaticWorld&) = delete;
    StaticWorld& operator=(const StaticWorld&) = delete;

    // Places the shape from the owner's transform (position, rotation, scale).
    int Add(Collider* owner, const StaticShape& shape);
    void Refresh(int id, const StaticShape& shape);
    void Remove(int id);
    // Re-reads the owner's transform when it changed since the last look.
    void SyncPlacement(int id);
    void SyncAll();

    // Colliders whose bounds touch the box [lo, hi] (planes: whose solid side it reaches).
    void Query(Vector3 lo, Vector3 hi, std::vector<int>& out) const;
    // Whether the collider's bounds touch [lo, hi]; cheap, for trimming a list from Query.
    bool Touches(int id, Vector3 lo, Vector3 hi) const;
    // First contact of an upright capsule (a sphere when halfSegment is 0) moving by delta.
    // A shape it already touches or overlaps is reported at t = 0 only while the move goes
    // into it.
    bool Sweep(int id, float radius, float halfSegment, Vector3 from, Vector3 delta, StaticHit& hit) const;
    bool SphereOverlaps(int id, Vector3 center, float radius) const;
    // Normal of the collider's face under a contact: the most upward of the faces that meet at the
    // point (so the rim of a step counts as its top), the triangle's own normal for a mesh.
    Vector3 SurfaceNormal(int id, const StaticHit& hit) const;

    Collider* Owner(int id) const;
    size_t count() const { return live_; }

private:
    struct Entry;
    struct Bullet;
    void Place(Entry& e);
    std::unique_ptr<Bullet> bt_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<int> free_;
    std::vector<int> planes_;
    size_t live_ = 0;
};

} // namespace engine::physics
