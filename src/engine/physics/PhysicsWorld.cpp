#include "engine/physics/PhysicsWorld.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleMath.h"
#include "engine/physics/CharacterMotion.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/PlaneCollider.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

using physics::MoverShape;
using physics::StaticShape;
using physics::SweepOutcome;

namespace {

bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool OnLayers(const Collider& c, uint32_t mask) {
    const int layer = c.sceneObject()->layer;
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

StaticShape Describe(Collider& c) {
    StaticShape s;
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        s.kind = StaticShape::Kind::Box;
        s.center = box->center();
        s.size = box->size();
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
        s.kind = StaticShape::Kind::Mesh;
        s.vertices = &mesh->vertices();
        s.triangles = &mesh->triangles();
    } else {
        assert(dynamic_cast<PlaneCollider*>(&c) && "unknown static collider");
        s.kind = StaticShape::Kind::Plane;
    }
    return s;
}

// Where a sweep along d (t from 0 to 1) first enters the square [x0, x0 + size]² grown by pad,
// looking only at x and z; negative when it never does.
float EnterCell(Vector3 o, Vector3 d, float x0, float z0, float size, float pad) {
    float tmin = 0, tmax = 1;
    const float lo[2] = {x0 - pad, z0 - pad};
    const float org[2] = {o.x, o.z};
    const float dir[2] = {d.x, d.z};
    for (int a = 0; a < 2; ++a) {
        const float hiA = lo[a] + size + 2 * pad;
        if (std::fabs(dir[a]) < 1e-12f) {
            if (org[a] < lo[a] || org[a] > hiA) return -1;
            continue;
        }
        float t1 = (lo[a] - org[a]) / dir[a], t2 = (hiA - org[a]) / dir[a];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1;
    }
    return tmin;
}

} // namespace

// ---- Impl ----

void PhysicsWorld::Impl::EnsureSynced() {
    const unsigned long long writes = Transform::placementWrites();
    if (writes == seenWrites) return;
    SyncAll();
    seenWrites = writes;
}

void PhysicsWorld::Impl::SyncAll() {
    for (size_t i = 0; i < movers.size(); ++i)
        SyncCharacter(*movers.owner(static_cast<uint32_t>(i)));
    statics.SyncAll();
}

bool PhysicsWorld::Impl::SyncCharacter(CharacterController& c) {
    const Transform& t = c.transform();
    // A parent's move leaves this transform's version alone, so parented capsules are re-read.
    if (t.version() != c.seenVersion_ || c.sceneObject()->parent()) {
        c.seenVersion_ = t.version();
        c.seenPivot_ = t.position();
        c.seenScale_ = t.lossyScale();
    }
    // The fields (radius, height, centre) may have changed too.
    const MoverShape m = ShapeOf(c);
    const MoverShape& old = movers.shape(static_cast<uint32_t>(c.physicsId_));
    if (Same(m.center, old.center) && m.radius == old.radius && m.halfSegment == old.halfSegment)
        return false;
    movers.Update(static_cast<uint32_t>(c.physicsId_), m);
    return true;
}

MoverShape PhysicsWorld::Impl::ShapeOf(CharacterController& c) {
    const Vector3 s = c.seenScale_;
    float r = std::fabs(c.radius) * std::max(std::fabs(s.x), std::fabs(s.z));
    float h = std::fabs(c.height) * std::fabs(s.y);
    Vector3 offset = Vector3::Scale(s, c.center);
    if (!std::isfinite(r) || !std::isfinite(h) || !physics::IsFinite(offset) || r < 1e-4f) {
        if (!c.warnedBadShape_)
            Log::Errorf(
                "CharacterController on {}: radius {}, height {}, centre ({}, {}, {}) make no capsule; "
                "using a sphere of 0.1 m at the object's position",
                c.name(), c.radius, c.height, c.center.x, c.center.y, c.center.z);
        c.warnedBadShape_ = true;
        r = 0.1f;
        h = 0.2f;
        offset = Vector3::zero();
    }
    MoverShape m;
    m.center = c.seenPivot_ + offset;
    m.radius = r;
    m.halfSegment = std::max(0.0f, 0.5f * h - r);
    return m;
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    // Rotations of static colliders and parents' moves are not counted as placement writes; a look
    // at every collider once a frame, before anything moves, catches them.
    Impl* impl = impl_.get();
    engine.AddHook(Phase::Input, [impl] {
        impl->SyncAll();
        impl->seenWrites = Transform::placementWrites();
    });
}

PhysicsWorld::~PhysicsWorld() = default;

size_t PhysicsWorld::characterCount() const {
    return impl_->movers.size();
}
size_t PhysicsWorld::staticCount() const {
    return impl_->statics.count();
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncAll();
    impl_->seenWrites = Transform::placementWrites();
}

void PhysicsWorld::AddStatic(Collider& c) {
    assert(!c.world_);
    c.transform().SetTracksPlacement(true);
    c.physicsId_ = impl_->statics.Add(&c, Describe(c));
    c.world_ = this;
}

void PhysicsWorld::RefreshStatic(Collider& c) {
    assert(c.world_ == this);
    impl_->statics.Refresh(c.physicsId_, Describe(c));
}

void PhysicsWorld::RemoveStatic(Collider& c) {
    assert(c.world_ == this);
    impl_->statics.Remove(c.physicsId_);
    c.world_ = nullptr;
    c.physicsId_ = -1;
}

void PhysicsWorld::AddCharacter(CharacterController& c) {
    assert(!c.world_);
    c.transform().SetTracksPlacement(true);
    const Transform& t = c.transform();
    c.seenVersion_ = t.version();
    c.seenPivot_ = t.position();
    c.seenScale_ = t.lossyScale();
    c.physicsId_ = static_cast<int>(impl_->movers.Add(&c, impl_->ShapeOf(c)));
    c.world_ = this;
}

void PhysicsWorld::RemoveCharacter(CharacterController& c) {
    assert(c.world_ == this);
    if (CharacterController* moved = impl_->movers.Remove(static_cast<uint32_t>(c.physicsId_)))
        moved->physicsId_ = c.physicsId_;
    c.world_ = nullptr;
    c.physicsId_ = -1;
}

CollisionFlags PhysicsWorld::MoveCharacter(CharacterController& c, Vector3 motion) {
    assert(c.world_ == this);
    CharacterMotion move(*impl_, c);
    return move.Run(motion);
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask) {
    hit = RaycastHit{};
    if (!physics::IsFinite(origin) || !physics::IsFinite(direction) || !std::isfinite(radius) || radius < 0 ||
        std::isnan(maxDistance) || maxDistance <= 0)
        return false;
    const Vector3 dir = direction.normalized();
    if (dir == Vector3::zero()) return false;
    // An endless sweep still needs bounds for the broadphase; nothing in a level is this far.
    const float length = std::min(maxDistance, 1e5f);
    Impl& w = *impl_;
    w.EnsureSynced();

    float best = length;
    Collider* bestCollider = nullptr;
    Vector3 bestNormal, bestPoint;

    // Characters: cells in the order the sweep reaches them, so the search ends at the first
    // cell that starts beyond the nearest hit so far.
    if (w.movers.size() > 0) {
        const Vector3 d = dir * length;
        const float pad = radius + w.movers.maxRadius();
        w.cellScratch.clear();
        w.movers.Cells(std::min(origin.x, origin.x + d.x) - pad, std::min(origin.z, origin.z + d.z) - pad,
                       std::max(origin.x, origin.x + d.x) + pad, std::max(origin.z, origin.z + d.z) + pad,
                       w.cellScratch);
        w.orderScratch.clear();
        for (const auto& cell : w.cellScratch) {
            const float enter = EnterCell(origin, d, cell.x0, cell.z0, w.movers.cellSize(), pad);
            if (enter >= 0) w.orderScratch.push_back({enter * length, cell.ids});
        }
        std::sort(w.orderScratch.begin(), w.orderScratch.end(),
                  [](const Impl::OrderedCell& a, const Impl::OrderedCell& b) { return a.entry < b.entry; });
        for (const auto& cell : w.orderScratch) {
            if (cell.entry >= best) break;
            for (uint32_t id : *cell.ids) {
                const MoverShape& m = w.movers.shape(id);
                float t;
                Vector3 n;
                if (physics::SweepPointUprightCapsule(origin, d, m.center, m.halfSegment, radius + m.radius,
                                                      t, n) != SweepOutcome::Hit)
                    continue;
                const float at = t * length;
                if (at >= best) continue;
                CharacterController* owner = w.movers.owner(id);
                if (!OnLayers(*owner, layerMask)) continue;
                best = at;
                bestCollider = owner;
                bestNormal = n;
                bestPoint = origin + dir * at - n * radius;
            }
        }
    }

    // Static colliders, within the distance still open.
    const Vector3 end = origin + dir * best;
    const Vector3 grow{radius, radius, radius};
    w.staticScratch.clear();
    w.statics.Query(
        Vector3{std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)} - grow,
        Vector3{std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)} + grow,
        w.staticScratch);
    const float reach = best;
    for (int id : w.staticScratch) {
        Collider* owner = w.statics.Owner(id);
        if (!OnLayers(*owner, layerMask) || w.statics.SphereOverlaps(id, origin, radius)) continue;
        physics::StaticHit sh;
        if (!w.statics.Sweep(id, radius, 0, origin, dir * reach, sh)) continue;
        const float at = sh.t * reach;
        if (at >= best) continue;
        best = at;
        bestCollider = owner;
        bestNormal = sh.normal;
        bestPoint = sh.point;
    }

    if (!bestCollider) return false;
    hit.collider = bestCollider;
    hit.point = bestPoint;
    hit.normal = bestNormal;
    hit.distance = best;
    return true;
}

} // namespace engine
