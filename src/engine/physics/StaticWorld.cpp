/*
 * Keeps static colliders as entries indexed by id and answers box queries, sweeps and overlaps
 * against them. Add, Refresh and the Sync calls lead to Place, which reads the owner's transform,
 * rebuilds what depends on it and passes new bounds to SetBounds; a change there marks the grid
 * dirty, and the next Query builds it again. Sweeps and overlaps use the placement cached in the
 * entry, so a moved collider must be synced before it is asked about.
 */
#include "engine/physics/StaticWorld.h"

#include "engine/SceneObject.h"
#include "engine/physics/CapsuleMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConvexSweeps.h"
#include "engine/physics/PlacementStamp.h"
#include "engine/physics/TriangleGrid.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine::physics {
namespace {

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 Rv(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion Bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

// Exact comparison, with no tolerance. A NaN differs even from itself, so a non-finite placement
// counts as changed every time.
bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool Same(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Keeps the nearest hit and, on meshes, which triangle it was.
struct NearestCast : btCollisionWorld::ConvexResultCallback {
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // The closest fraction starts at 1 in Bullet's base class. Farther hits are dropped, while
        // a tie replaces the earlier hit.
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        // Bullet passes no shape info for a plain convex shape such as a box, which leaves -1.
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return m_closestHitFraction;
    }
};

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Vector3 Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

} // namespace

// The world holds pointers to the other three, so it is declared last: it is built after them and
// destroyed before them.
struct StaticWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
};

// The solid colliders' bounds bucketed by a uniform grid over the ground (x, z): a move asks for
// the few near it at every step, while statics are added or placed anew rarely, so the grid is
// built again, whole, at the first query after any change. Cells are 4 m, or coarser when the
// statics spread over more than 256 of them; a collider over more than 1,024 cells is listed
// apart and looked at by every query.
struct StaticWorld::Grid {
    static constexpr float kCell = 4;
    static constexpr int kMaxSide = 256;
    static constexpr int kMaxCellsEach = 1024;

    bool dirty = true;
    float cell = kCell, inv = 1 / kCell;
    float x0 = 0, z0 = 0; // corner of the first cell
    int nx = 0, nz = 0;
    // Cell (x, z) has index x * nz + z, and its ids are items[first[c]] up to but not including
    // items[first[c + 1]].
    std::vector<uint32_t> first; // per cell, where its ids start in items (one more at the end)
    std::vector<int> items;
    std::vector<int> everywhere;
    std::vector<int> gridded;   // the ids in the cells, each once
    // A collider over 2 by 3 cells stands in items six times; the mark lets a query list it once.
    // Zero means not listed yet, so visit must not be 0 during a query.
    std::vector<uint32_t> seen; // per id, the query that last listed it
    uint32_t visit = 0;

    // Clamped before the conversion, which far-away or non-finite places would overflow.
    static int Cell(float v, int n) {
        const float f = std::floor(v);
        // Written as a negated test so that NaN lands in cell 0 too. With n = 10, -3 gives 0 and
        // 1e20 gives 9.
        if (!(f > 0)) return 0;
        return f >= static_cast<float>(n - 1) ? n - 1 : static_cast<int>(f);
    }
    int CellX(float x) const { return Cell((x - x0) * inv, nx); }
    int CellZ(float z) const { return Cell((z - z0) * inv, nz); }

    // Works in two passes over the same bounds: the first counts the ids per cell, the second
    // writes them into the places the counts reserve.
    void Build(const std::vector<Bounds>& bounds) {
        dirty = false;
        items.clear();
        everywhere.clear();
        gridded.clear();
        seen.assign(bounds.size(), 0);
        visit = 0;
        float lx = INFINITY, lz = INFINITY, hx = -INFINITY, hz = -INFINITY;
        for (const Bounds& b : bounds)
            if (b.solid) {
                lx = std::min(lx, b.lo.x), lz = std::min(lz, b.lo.z);
                hx = std::max(hx, b.hi.x), hz = std::max(hz, b.hi.z);
            }
        // With no solid bounds the limits are still infinite and crossed. Zero cells make Query
        // skip the cell lookup.
        if (!(lx <= hx)) {
            nx = nz = 0;
            first.assign(1, 0);
            return;
        }
        // Statics over 2000 by 300 m give 2000 / 256 = 7.8125 m cells, hence 256 by 39 of them;
        // over 40 by 10 m the cells stay 4 m, 10 by 3.
        cell = std::max({kCell, (hx - lx) / kMaxSide, (hz - lz) / kMaxSide});
        inv = 1 / cell;
        x0 = lx;
        z0 = lz;
        // At least one cell, for bounds with no width, and no more than the maximum when rounding
        // pushes the quotient just past it.
        nx = std::clamp(static_cast<int>(std::ceil((hx - lx) * inv)), 1, kMaxSide);
        nz = std::clamp(static_cast<int>(std::ceil((hz - lz) * inv)), 1, kMaxSide);
        first.assign(static_cast<size_t>(nx) * nz + 1, 0);
        // Counting sort of the ids into their cells, in id order within each.
        auto spans = [&](const Bounds& b, int& ax, int& az, int& bx, int& bz) {
            ax = CellX(b.lo.x), az = CellZ(b.lo.z), bx = CellX(b.hi.x), bz = CellZ(b.hi.z);
            // A span of 32 by 32 cells is exactly 1,024 and still goes into the cells; 33 by 32
            // does not.
            return (bx - ax + 1) * (bz - az + 1) <= kMaxCellsEach;
        };
        for (size_t id = 0; id < bounds.size(); ++id) {
            int ax, az, bx, bz;
            if (!bounds[id].solid) continue;
            if (!spans(bounds[id], ax, az, bx, bz)) {
                everywhere.push_back(static_cast<int>(id));
                continue;
            }
            gridded.push_back(static_cast<int>(id));
            // Each count goes one slot past its cell, so that the running sum below turns counts
            // into starting positions.
            for (int x = ax; x <= bx; ++x)
                for (int z = az; z <= bz; ++z)
                    ++first[static_cast<size_t>(x) * nz + z + 1];
        }
        // Counts of 2, 0 and 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5: the third cell
        // starts at 2 and the total is 5.
        for (size_t c = 1; c < first.size(); ++c)
            first[c] += first[c - 1];
        items.resize(first.back());
        // Write positions that advance as cells fill. They are a copy because Query still needs
        // the starts in first.
        std::vector<uint32_t> fill(first.begin(), first.end() - 1);
        for (size_t id = 0; id < bounds.size(); ++id) {
            int ax, az, bx, bz;
            // Must select the same colliders and cells as the counting pass, or ids would spill
            // into a neighbouring cell's range.
            if (!bounds[id].solid || !spans(bounds[id], ax, az, bx, bz)) continue;
            for (int x = ax; x <= bx; ++x)
                for (int z = az; z <= bz; ++z)
                    items[fill[static_cast<size_t>(x) * nz + z]++] = static_cast<int>(id);
        }
    }
};

// One static collider: its shape, the placement last read and the geometry derived from both. The
// owner and the vectors that shape points to belong to the component; mesh data is copied here
// when built, so queries don't touch the originals.
struct StaticWorld::Entry {
    int id = -1;
    Collider* owner = nullptr;
    StaticShape shape;
    // Placement as last read from the transform, and what it was read from.
    PlacementStamp seen;
    bool placed = false;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    Vector3 builtScale{0, 0, 0}; // scale the mesh vertices were baked with
    // Box: world centre, rotation and half extents. An upright box (turned only about the
    // vertical) is swept as a sharp box in its frame; a tilted one as Bullet sees it: the box
    // shrunk by the margin and rounded by it.
    Vector3 boxCenter;
    Vector3 half;
    float margin = 0;
    bool upright = false;
    BoxFrame frame; // a tilted box shrunk by its margin, with an upright capsule's axis in its frame
    // Plane.
    HalfSpace plane;
    // Mesh: scaled local vertices, their triangles with their unit normals, and the grid that
    // finds them.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<Vector3> normals;
    TriangleGrid grid;
    // Bullet's mesh shape refers to this without owning it, and the object refers to the shape in
    // the same way. The declaration order destroys object, shape and mesh in that sequence.
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    // Forces the next Place to build the shape even when the placement is unchanged.
    bool rebuild = true;
};

StaticWorld::StaticWorld() : bt_(std::make_unique<Bullet>()), grid_(std::make_unique<Grid>()) {}

// The entries are destroyed before bt_, and Bullet's world still visits its remaining objects when
// it is destroyed, so they have to leave it first.
StaticWorld::~StaticWorld() {
    for (auto& e : entries_)
        if (e && e->inWorld) bt_->world.removeCollisionObject(e->object.get());
}

Collider* StaticWorld::Owner(int id) const {
    return entries_[static_cast<size_t>(id)]->owner;
}

// Freed ids are used again, last freed first, so an id must not be kept after Remove. entries_ and
// bounds_ grow together and share the index.
int StaticWorld::Add(Collider* owner, const StaticShape& shape) {
    int id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<int>(entries_.size());
        entries_.emplace_back();
        bounds_.emplace_back();
    }
    auto e = std::make_unique<Entry>();
    e->id = id;
    e->owner = owner;
    e->shape = shape;
    entries_[static_cast<size_t>(id)] = std::move(e);
    if (shape.kind == StaticShape::Kind::Plane) planes_.push_back(id);
    ++live_;
    Place(*entries_[static_cast<size_t>(id)]);
    return id;
}

// The kind has to stay the same because planes_ is only updated in Add and Remove. Setting rebuild
// makes Place go on although the transform hasn't moved, which is how changed mesh data gets in.
void StaticWorld::Refresh(int id, const StaticShape& shape) {
    Entry& e = *entries_[static_cast<size_t>(id)];
    assert(e.shape.kind == shape.kind);
    e.shape = shape;
    e.rebuild = true;
    Place(e);
}

void StaticWorld::Remove(int id) {
    auto& slot = entries_[static_cast<size_t>(id)];
    assert(slot);
    // The object leaves Bullet's world before the reset below destroys it.
    if (slot->inWorld) bt_->world.removeCollisionObject(slot->object.get());
    if (slot->shape.kind == StaticShape::Kind::Plane)
        planes_.erase(std::remove(planes_.begin(), planes_.end(), id), planes_.end());
    // Clearing solid bounds marks the grid dirty, so the next Query rebuilds it without this id
    // before looking at any entry. A plane's bounds were never solid, and nothing is rebuilt for
    // it.
    SetBounds(id, {});
    slot.reset();
    free_.push_back(id);
    --live_;
}

void StaticWorld::SyncPlacement(int id) {
    Entry& e = *entries_[static_cast<size_t>(id)];
    // The stamp check spares reading the transform for colliders that haven't moved.
    if (e.placed && !e.seen.Changed(*e.owner->sceneObject())) return;
    Place(e);
}

void StaticWorld::SyncAll() {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]) SyncPlacement(static_cast<int>(i));
}

// Brings an entry up to date with its owner's transform. Boxes and meshes then go through the
// shared tail, which updates the Bullet object and takes its bounds; planes return early.
void StaticWorld::Place(Entry& e) {
    const Transform& t = e.owner->transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    const Vector3 s = t.lossyScale();
    // Taken before the early return, so a transform that was touched but ended up the same isn't
    // looked at again on the next sync.
    e.seen.Take(*e.owner->sceneObject());
    if (e.placed && !e.rebuild && Same(p, e.position) && Same(q, e.rotation) && Same(s, e.scale)) return;
    e.placed = true;
    e.position = p;
    e.rotation = q;
    e.scale = s;

    switch (e.shape.kind) {
    case StaticShape::Kind::Plane: {
        e.plane.normal = (q * Vector3::up()).normalized();
        if (e.plane.normal == Vector3::zero()) e.plane.normal = Vector3::up();
        // Height of the plane along its normal, measured from the world origin. A level plane
        // through y = 3 has offset 3, and a point at y = 5 is 5 - 3 = 2 above it.
        e.plane.offset = Vector3::Dot(e.plane.normal, p);
        e.rebuild = false;
        // A plane has no Bullet object and no solid bounds; queries reach it through planes_.
        return;
    }
    case StaticShape::Kind::Box: {
        Vector3 half = Vector3::Scale(s, e.shape.size) * 0.5f;
        // Negative scales are made positive and flat sides get 1 mm. Scale (2, 1, -3) with size
        // (1, 0, 1) gives half extents (1, 0.001, 1.5).
        half = {std::max(std::fabs(half.x), 1e-3f), std::max(std::fabs(half.y), 1e-3f),
                std::max(std::fabs(half.z), 1e-3f)};
        e.boxCenter = t.TransformPoint(e.shape.center);
        // Holds within about 0.08 degrees of vertical, and for a box turned upside down as well.
        e.upright = std::fabs((q * Vector3::up()).y) > 1 - 1e-6f;
        if (e.rebuild || !Same(half, e.half)) {
            e.half = half;
            auto box = std::make_unique<btBoxShape>(Bt(half));
            // Bullet rounds a box's edges by its margin; keep that small next to thin boxes.
            e.margin = std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z}));
            box->setMargin(e.margin);
            e.btShape = std::move(box);
        }
        // Depends on the rotation as well as the size, so it is made anew whenever a tilted box is
        // placed.
        if (!e.upright)
            e.frame = BoxFrame::For(e.half - Vector3{e.margin, e.margin, e.margin},
                                    Quaternion::Inverse(q) * Vector3::up());
        break;
    }
    case StaticShape::Kind::Mesh: {
        // Only the scale is baked into the vertices. Position and rotation are applied to each
        // query instead, so moving or turning a mesh doesn't rebuild its triangles.
        if (e.rebuild || !Same(s, e.builtScale)) {
            e.builtScale = s;
            e.vertices.clear();
            e.triangles.clear();
            if (e.shape.vertices && e.shape.triangles) {
                for (const Vector3& v : *e.shape.vertices)
                    e.vertices.push_back(Vector3::Scale(s, v));
                e.triangles = *e.shape.triangles;
            }
            // The shape goes before the mesh data it refers to.
            e.btShape.reset();
            e.mesh.reset();
            if (!e.triangles.empty()) {
                e.mesh = std::make_unique<btTriangleMesh>(true, false);
                // Stops before an incomplete last triangle: 7 indices give 2 triangles. Adding
                // them in list order keeps Bullet's triangle index equal to ours, which
                // SurfaceNormal relies on.
                for (size_t i = 0; i + 2 < e.triangles.size(); i += 3)
                    e.mesh->addTriangle(Bt(e.vertices[static_cast<size_t>(e.triangles[i])]),
                                        Bt(e.vertices[static_cast<size_t>(e.triangles[i + 1])]),
                                        Bt(e.vertices[static_cast<size_t>(e.triangles[i + 2])]));
                e.btShape = std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), true);
            }
            e.normals.clear();
            for (size_t i = 0; i + 2 < e.triangles.size(); i += 3)
                e.normals.push_back(TriangleNormal(e.vertices[static_cast<size_t>(e.triangles[i])],
                                                   e.vertices[static_cast<size_t>(e.triangles[i + 1])],
                                                   e.vertices[static_cast<size_t>(e.triangles[i + 2])]));
            e.grid.Build(e.vertices, e.triangles);
        }
        break;
    }
    }
    e.rebuild = false;

    if (!e.btShape) { // an empty mesh collides with nothing
        // The object itself is kept, so a later Refresh with triangles can put it back into the
        // world.
        if (e.inWorld) bt_->world.removeCollisionObject(e.object.get());
        e.inWorld = false;
        SetBounds(e.id, {});
        return;
    }
    if (!e.object) {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setUserIndex(e.id);
    }
    // Set on every pass, because the shape may have just been replaced and the object would still
    // point to the old one.
    e.object->setCollisionShape(e.btShape.get());
    // A box shape is centred on its origin, while mesh vertices are relative to the owner's
    // position.
    const Vector3 origin = e.shape.kind == StaticShape::Kind::Box ? e.boxCenter : p;
    e.object->setWorldTransform(btTransform(Bt(q), Bt(origin)));
    // Both branches make Bullet compute bounds from the shape and transform set above; the proxy
    // read below would otherwise be stale.
    if (!e.inWorld) {
        bt_->world.addCollisionObject(e.object.get());
        e.inWorld = true;
    } else {
        bt_->world.updateSingleAabb(e.object.get());
    }
    // Bullet's bounds, margins and all: what its broadphase found shapes by.
    const btBroadphaseProxy* proxy = e.object->getBroadphaseHandle();
    SetBounds(e.id, {Rv(proxy->m_aabbMin), Rv(proxy->m_aabbMax), true});
}

void StaticWorld::SetBounds(int id, Bounds b) {
    // A collider placed nowhere (a non-finite transform) collides with nothing.
    if (!IsFinite(b.lo) || !IsFinite(b.hi)) b.solid = false;
    Bounds& old = bounds_[static_cast<size_t>(id)];
    // Unchanged bounds keep the grid, so a collider that is placed again in the same spot costs no
    // rebuild.
    if (old.solid == b.solid && Same(old.lo, b.lo) && Same(old.hi, b.hi)) return;
    old = b;
    grid_->dirty = true;
}

// Appends to out without clearing it, each id at most once. Although const, it rebuilds the grid
// and writes its marks, so queries on one world must not overlap in time.
void StaticWorld::Query(Vector3 lo, Vector3 hi, std::vector<int>& out) const {
    Grid& g = *grid_;
    if (g.dirty) g.Build(bounds_);
    if (++g.visit == 0) { // the marks wrapped round: start them afresh
        std::fill(g.seen.begin(), g.seen.end(), 0u);
        g.visit = 1;
    }
    // Cell clamps to the edge, so without this test a box far outside would search the border
    // cells for nothing.
    if (g.nx > 0 && hi.x >= g.x0 && hi.z >= g.z0 && lo.x <= g.x0 + g.nx * g.cell &&
        lo.z <= g.z0 + g.nz * g.cell) {
        int ax = g.CellX(lo.x);
        const int az = g.CellZ(lo.z), bx = g.CellX(hi.x), bz = g.CellZ(hi.z);
        // A box over far more cells than there are colliders (a long sweep): look at each once.
        if ((static_cast<double>(bx) - ax + 1) * (bz - az + 1) >
            4.0 * static_cast<double>(g.gridded.size())) {
            // With 10 gridded colliders the switch comes above 40 cells: a box over 7 by 6 cells
            // tests the 10 bounds directly.
            for (int id : g.gridded)
                if (Touches(id, lo, hi)) out.push_back(id);
            ax = bx + 1; // and no cells
        }
        for (int x = ax; x <= bx; ++x)
            for (int z = az; z <= bz; ++z) {
                const size_t c = static_cast<size_t>(x) * g.nz + z;
                for (uint32_t k = g.first[c]; k < g.first[c + 1]; ++k) {
                    const int id = g.items[k];
                    if (g.seen[static_cast<size_t>(id)] == g.visit) continue;
                    g.seen[static_cast<size_t>(id)] = g.visit;
                    if (Touches(id, lo, hi)) out.push_back(id);
                }
            }
    }
    for (int id : g.everywhere)
        if (Touches(id, lo, hi)) out.push_back(id);
    for (int id : planes_)
        if (Touches(id, lo, hi)) out.push_back(id);
}

// Contact at the border counts as touching. The id must be live, as anything without solid bounds
// has its entry read.
bool StaticWorld::Touches(int id, Vector3 lo, Vector3 hi) const {
    const Bounds& b = bounds_[static_cast<size_t>(id)];
    if (b.solid)
        return b.lo.x <= hi.x && b.hi.x >= lo.x && b.lo.y <= hi.y && b.hi.y >= lo.y && b.lo.z <= hi.z &&
               b.hi.z >= lo.z;
    const Entry& e = *entries_[static_cast<size_t>(id)];
    if (e.shape.kind != StaticShape::Kind::Plane) return false;
    // Takes the box corner lowest along the normal. For a level plane at 3 and a box from y = 2 to
    // 6, that is 4 - 2 = 2, which is below 3 and touches.
    const Vector3 mid = (lo + hi) * 0.5f, ext = (hi - lo) * 0.5f;
    const HalfSpace& h = e.plane;
    return Vector3::Dot(h.normal, mid) - (std::fabs(h.normal.x) * ext.x + std::fabs(h.normal.y) * ext.y +
                                          std::fabs(h.normal.z) * ext.z) <=
           h.offset;
}

// Moves the capsule into the collider's frame, solves there and turns the contact back into world
// space. Read hit only when the result is true, since the Bullet fallback may fill it and still
// return false.
bool StaticWorld::Sweep(int id, float radius, float halfSegment, Vector3 from, Vector3 delta,
                        StaticHit& hit) const {
    const Entry& e = *entries_[static_cast<size_t>(id)];
    if (e.shape.kind == StaticShape::Kind::Plane) {
        float t;
        Vector3 point;
        const SweepOutcome r = SweepCapsuleHalfSpace(e.plane, from, halfSegment, radius, delta, t, point);
        if (r == SweepOutcome::Miss) return false;
        // A capsule already in contact is only stopped when the move takes it deeper, so it can
        // slide along the surface or leave it.
        if (r == SweepOutcome::Inside && !GoesDeeper(e.plane.normal, delta)) return false;
        hit.t = t;
        hit.normal = e.plane.normal;
        hit.point = point;
        hit.triangle = -1;
        return true;
    }
    if (e.shape.kind == StaticShape::Kind::Box && e.upright) {
        // A rotation keeps lengths, so the radius and the fraction t hold in both frames; the
        // scale is already in half.
        const Quaternion toLocal = Quaternion::Inverse(e.rotation);
        const Vector3 d = toLocal * delta;
        float t;
        Vector3 n, point;
        const SweepOutcome r = SweepCapsuleUprightBox(toLocal * (from - e.boxCenter), d, e.half, halfSegment,
                                                      radius, t, n, point);
        if (r == SweepOutcome::Miss || (r == SweepOutcome::Inside && !GoesDeeper(n, d))) return false;
        hit.t = t;
        hit.normal = e.rotation * n;
        hit.point = e.boxCenter + e.rotation * point;
        hit.triangle = -1;
        return true;
    }
    // As Bullet's casts did: nothing without a shape, nor for a move of no length.
    if (!e.inWorld || delta.sqrMagnitude() < 1e-14f) return false;
    const Quaternion toLocal = Quaternion::Inverse(e.rotation);
    const Vector3 d = toLocal * delta;
    const Vector3 axis = toLocal * Vector3::up();
    ConvexContact best;
    int bestTriangle = -1;
    if (e.shape.kind == StaticShape::Kind::Box) {
        // Growing the radius by the margin makes up for the shrunk box. With half extent 0.5,
        // margin 0.04 and radius 0.3, the face is met at 0.46 + 0.34 = 0.8, the same as 0.5 + 0.3.
        const AxisCapsule c{toLocal * (from - e.boxCenter), axis, halfSegment, radius + e.margin};
        const SweepOutcome r = SweepCapsuleBox(c, d, e.frame, best);
        if (r == SweepOutcome::Miss || (r == SweepOutcome::Inside && !GoesDeeper(best.normal, d)))
            return false;
        best.point += best.normal * e.margin; // onto the rounded surface
    } else {
        const AxisCapsule c{toLocal * (from - e.position), axis, halfSegment, radius};
        // Half size of the capsule's bounding box in the mesh's frame. Axis (0.6, 0.8, 0), half
        // segment 0.5 and radius 0.3 give (0.6, 0.7, 0.3).
        const Vector3 reach = Abs(axis) * halfSegment + Vector3{radius, radius, radius};
        // Beyond any fraction of the sweep, so a contact at exactly t = 1 is still accepted.
        best.t = 2;
        e.grid.ForEach(
            Min(c.center, c.center + d) - reach, Max(c.center, c.center + d) + reach, [&](int tri) {
                const size_t i = static_cast<size_t>(tri) * 3;
                ConvexContact k;
                const SweepOutcome r =
                    SweepCapsuleTriangle(c, d, e.vertices[static_cast<size_t>(e.triangles[i])],
                                         e.vertices[static_cast<size_t>(e.triangles[i + 1])],
                                         e.vertices[static_cast<size_t>(e.triangles[i + 2])],
                                         e.normals[static_cast<size_t>(tri)], k);
                if (r == SweepOutcome::Miss || (r == SweepOutcome::Inside && !GoesDeeper(k.normal, d)))
                    return;
                // On equal fractions the triangle visited first is kept.
                if (k.t < best.t) {
                    best = k;
                    bestTriangle = tri;
                }
            });
        if (bestTriangle < 0) return false;
    }
    // A contact without a direction is a degenerate case of the closed forms: Bullet decides it.
    if (best.normal == Vector3::zero() || !std::isfinite(best.t))
        return SweepBullet(id, radius, halfSegment, from, delta, hit);
    hit.t = best.t;
    hit.normal = e.rotation * best.normal;
    hit.point = (e.shape.kind == StaticShape::Kind::Box ? e.boxCenter : e.position) + e.rotation * best.point;
    hit.triangle = bestTriangle;
    return true;
}

bool StaticWorld::SweepBullet(int id, float radius, float halfSegment, Vector3 from, Vector3 delta,
                              StaticHit& hit) const {
    const Entry& e = *entries_[static_cast<size_t>(id)];
    // Sweep answers planes itself and never comes back here for them, so the two calls can't loop.
    if (e.shape.kind == StaticShape::Kind::Plane) return Sweep(id, radius, halfSegment, from, delta, hit);
    if (!e.inWorld || delta.sqrMagnitude() < 1e-14f) return false;
    btSphereShape sphere(radius);
    // Bullet's capsule stands along y and takes the full distance between its cap centres, hence
    // the doubling and the identity rotations.
    btCapsuleShape capsule(radius, 2 * halfSegment);
    const btConvexShape* cast = halfSegment > 0 ? static_cast<const btConvexShape*>(&capsule) : &sphere;
    const btTransform a(btQuaternion::getIdentity(), Bt(from));
    const btTransform b(btQuaternion::getIdentity(), Bt(from + delta));
    NearestCast cb;
    // Casts against this one object only, without going through the broadphase.
    btCollisionWorld::objectQuerySingle(cast, a, b, e.object.get(), e.object->getCollisionShape(),
                                        e.object->getWorldTransform(), cb, 0);
    if (!cb.hasHit()) return false;
    hit.t = std::clamp(static_cast<float>(cb.m_closestHitFraction), 0.0f, 1.0f);
    hit.normal = Rv(cb.normal).normalized();
    hit.point = Rv(cb.point);
    hit.triangle = cb.triangle;
    // Bullet's normal faces the swept shape; a move that does not go into it is no contact.
    return Vector3::Dot(hit.normal, delta) < 0;
}

// Contact at exactly the radius doesn't count. A plane is solid all the way down, so a centre far
// below it overlaps.
bool StaticWorld::SphereOverlaps(int id, Vector3 c, float r) const {
    const Entry& e = *entries_[static_cast<size_t>(id)];
    switch (e.shape.kind) {
    case StaticShape::Kind::Plane:
        return Vector3::Dot(e.plane.normal, c) - e.plane.offset < r;
    case StaticShape::Kind::Box: {
        const Vector3 l = Quaternion::Inverse(e.rotation) * (c - e.boxCenter);
        // The nearest point of the box. For a centre inside it is the centre itself, at distance
        // 0. The box is taken with sharp edges here, tilted or not.
        const Vector3 q{std::clamp(l.x, -e.half.x, e.half.x), std::clamp(l.y, -e.half.y, e.half.y),
                        std::clamp(l.z, -e.half.z, e.half.z)};
        return (l - q).sqrMagnitude() < r * r;
    }
    case StaticShape::Kind::Mesh: {
        if (!e.inWorld) return false;
        const Vector3 l = Quaternion::Inverse(e.rotation) * (c - e.position);
        const Vector3 ext{r, r, r};
        bool found = false;
        // Only the surface counts: a sphere wholly inside a closed mesh, clear of its triangles,
        // doesn't overlap.
        e.grid.ForEach(l - ext, l + ext, [&](int tri) {
            const size_t i = static_cast<size_t>(tri) * 3;
            const Vector3 p = ClosestOnTriangle(l, e.vertices[static_cast<size_t>(e.triangles[i])],
                                                e.vertices[static_cast<size_t>(e.triangles[i + 1])],
                                                e.vertices[static_cast<size_t>(e.triangles[i + 2])]);
            if ((p - l).sqrMagnitude() < r * r) found = true;
        });
        return found;
    }
    }
    return false;
}

bool StaticWorld::CapsuleOverlaps(int id, Vector3 c, float radius, float halfSegment) const {
    const Entry& e = *entries_[static_cast<size_t>(id)];
    switch (e.shape.kind) {
    case StaticShape::Kind::Plane: {
        // The end of the segment nearer the solid side: the lower one when the normal points up.
        // For a vertical plane both ends are equally far.
        const Vector3 end = c + Vector3{0, e.plane.normal.y > 0 ? -halfSegment : halfSegment, 0};
        return Vector3::Dot(e.plane.normal, end) - e.plane.offset < radius;
    }
    case StaticShape::Kind::Box: {
        const Quaternion toLocal = Quaternion::Inverse(e.rotation);
        const Vector3 l = toLocal * (c - e.boxCenter);
        if (e.upright) {
            // Stretching the box by the half segment reduces the capsule to a sphere at its
            // centre. With half.y 0.5 and half segment 0.6 the top is at 1.1; a centre at 1.3 is
            // 0.2 away and overlaps for radius 0.3.
            const Vector3 ext{e.half.x, e.half.y + halfSegment, e.half.z};
            const Vector3 q{std::clamp(l.x, -ext.x, ext.x), std::clamp(l.y, -ext.y, ext.y),
                            std::clamp(l.z, -ext.z, ext.z)};
            return (l - q).sqrMagnitude() < radius * radius;
        }
        // The same widened radius and shrunk box as in Sweep, so both agree on where the rounded
        // surface lies.
        return CapsuleOverlapsBox({l, toLocal * Vector3::up(), halfSegment, radius + e.margin}, e.frame);
    }
    case StaticShape::Kind::Mesh: {
        if (!e.inWorld) return false;
        const Quaternion toLocal = Quaternion::Inverse(e.rotation);
        const AxisCapsule cap{toLocal * (c - e.position), toLocal * Vector3::up(), halfSegment, radius};
        const Vector3 reach = Abs(cap.axis) * halfSegment + Vector3{radius, radius, radius};
        bool found = false;
        e.grid.ForEach(cap.center - reach, cap.center + reach, [&](int tri) {
            const size_t i = static_cast<size_t>(tri) * 3;
            // Once one triangle overlaps, the remaining visits skip the costly test.
            if (!found && CapsuleOverlapsTriangle(cap, e.vertices[static_cast<size_t>(e.triangles[i])],
                                                  e.vertices[static_cast<size_t>(e.triangles[i + 1])],
                                                  e.vertices[static_cast<size_t>(e.triangles[i + 2])],
                                                  e.normals[static_cast<size_t>(tri)]))
                found = true;
        });
        return found;
    }
    }
    return false;
}

Vector3 StaticWorld::SurfaceNormal(int id, const StaticHit& hit) const {
    const Entry& e = *entries_[static_cast<size_t>(id)];
    switch (e.shape.kind) {
    case StaticShape::Kind::Plane:
        return e.plane.normal;
    case StaticShape::Kind::Box: {
        const Vector3 l = Quaternion::Inverse(e.rotation) * (hit.point - e.boxCenter);
        // Closed-form contacts lie on the box; Bullet's on its edges rounded by the margin.
        const float tol = e.upright ? 1e-3f : 0.05f;
        // Stays the answer when the point is near no face.
        Vector3 best = hit.normal;
        // Below any possible n.y, so the first face found replaces the contact normal even if it
        // points straight down.
        float bestUp = -2;
        const float lv[3] = {l.x, l.y, l.z};
        const float hv[3] = {e.half.x, e.half.y, e.half.z};
        for (int axis = 0; axis < 3; ++axis)
            for (float sign : {-1.0f, 1.0f}) {
                // Passes over faces the point isn't near. At the top rim of an upright box both
                // the side and the top pass, and the top wins with n.y = 1.
                if (sign * lv[axis] < hv[axis] - tol) continue;
                Vector3 local{axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0};
                Vector3 n = e.rotation * local;
                if (n.y > bestUp) {
                    bestUp = n.y;
                    best = n;
                }
            }
        return best;
    }
    case StaticShape::Kind::Mesh: {
        const size_t i = static_cast<size_t>(hit.triangle) * 3;
        // Without a known triangle the contact's own normal has to do.
        if (hit.triangle < 0 || i + 2 >= e.triangles.size()) return hit.normal;
        const Vector3 a = e.vertices[static_cast<size_t>(e.triangles[i])];
        const Vector3 b = e.vertices[static_cast<size_t>(e.triangles[i + 1])];
        const Vector3 c = e.vertices[static_cast<size_t>(e.triangles[i + 2])];
        Vector3 n = (e.rotation * Vector3::Cross(b - a, c - a)).normalized();
        if (n == Vector3::zero()) return hit.normal;
        // The winding order doesn't matter: the normal is turned to the side the contact was made
        // from.
        return Vector3::Dot(n, hit.normal) < 0 ? -n : n;
    }
    }
    return hit.normal;
}

} // namespace engine::physics
