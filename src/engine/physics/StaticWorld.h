#pragma once
// The static colliders of one physics world. Boxes and triangle meshes are Bullet objects in a
// btCollisionWorld (no rigid bodies), which gives their bounds; a flat grid of those bounds over
// the ground finds the ones near a query; ground planes are half-spaces kept beside them.
//
// Sweeps are closed-form: planes and upright boxes directly, tilted boxes in their own frame,
// meshes triangle by triangle among the few that a grid of their own finds near the sweep. A
// tilted box is swept as Bullet sees it, its edges rounded by Bullet's collision margin, so that
// the closed form and Bullet's convex cast, kept as the fallback and as the reference, agree.
// Internal to the physics world; Bullet types stay in the .cpp. Units: metres; sweep fractions 0..1.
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
    // The same sweep by Bullet's convex cast (GJK with conservative advancement, which stops within
    // a millimetre of contact), for a box or a mesh; planes are swept in closed form here too.
    bool SweepBullet(int id, float radius, float halfSegment, Vector3 from, Vector3 delta,
                     StaticHit& hit) const;
    bool SphereOverlaps(int id, Vector3 center, float radius) const;
    // Whether an upright capsule comes closer to the collider than its radius.
    bool CapsuleOverlaps(int id, Vector3 center, float radius, float halfSegment) const;
    // Normal of the collider's face under a contact: the most upward of the faces that meet at the
    // point (so the rim of a step counts as its top), the triangle's own normal for a mesh.
    Vector3 SurfaceNormal(int id, const StaticHit& hit) const;

    Collider* Owner(int id) const;
    size_t count() const { return live_; }

private:
    struct Entry;
    struct Bullet;
    struct Grid;
    struct Bounds {
        Vector3 lo, hi;
        bool solid = false; // a box or a non-empty mesh: in the grid
    };
    void Place(Entry& e);
    void SetBounds(int id, Bounds b);
    std::unique_ptr<Bullet> bt_;
    std::unique_ptr<Grid> grid_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<Bounds> bounds_; // by id, read by every query
    std::vector<int> free_;
    std::vector<int> planes_;
    size_t live_ = 0;
};

} // namespace engine::physics
