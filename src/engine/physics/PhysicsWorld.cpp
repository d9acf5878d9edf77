/*
 * Keeps colliders and character capsules in step with the scene's transforms, and answers moves
 * and sweeps against them. Placement writes raise a counter in Impl; a move or sweep first
 * compares it with the count at the last full look and re-reads the colliders when the two differ.
 * It then builds a short-lived WorldQuery over Impl, whose scratch lists are shared, so queries on
 * one world cannot run at the same time. A component must be added before it is moved, refreshed
 * or removed, and its physicsId_ is its index in the world's containers meanwhile.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleMath.h"
#include "engine/physics/CharacterMotion.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/WorldQuery.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

using physics::Capsule;
using physics::StaticShape;
using physics::SweepOutcome;

namespace {

// Exact comparison, so the smallest change counts; a NaN never equals itself and reads as changed.
bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

StaticShape Describe(Collider& c) {
    StaticShape s;
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        s.kind = StaticShape::Kind::Box;
        s.center = box->center();
        s.size = box->size();
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
        s.kind = StaticShape::Kind::Mesh;
        // Borrowed pointers into the component's own vectors, not copies.
        s.vertices = &mesh->vertices();
        s.triangles = &mesh->triangles();
    } else {
        // A new kind of static collider needs its own branch above: with asserts compiled out,
        // whatever reaches this point becomes a plane.
        assert(dynamic_cast<PlaneCollider*>(&c) && "unknown static collider");
        s.kind = StaticShape::Kind::Plane;
    }
    return s;
}

} // namespace

// ---- Impl ----

void PhysicsWorld::Impl::EnsureSynced() {
    // Taken before the sync, so a write made during it still differs from seenWrites and causes
    // another look. seenWrites starts at ~0, which makes the first call sync.
    const unsigned long long writes = placementWrites;
    if (writes == seenWrites) return;
    SyncAll();
    seenWrites = writes;
}

void PhysicsWorld::Impl::SyncAll() {
    // The components and their objects lie all over the heap, and this look at each is two cache
    // misses that nothing else hides: ask for them a few capsules ahead, the component first, its
    // object once the component has arrived.
    constexpr size_t kAhead = 8;
    const size_t n = movers.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(&movers.owner(static_cast<uint32_t>(i + kAhead))->radius);
        if (i + kAhead / 2 < n) {
            const CharacterController* next = movers.owner(static_cast<uint32_t>(i + kAhead / 2));
            __builtin_prefetch(next);
            __builtin_prefetch(&next->sceneObject()->transform());
        }
        SyncCharacter(*movers.owner(static_cast<uint32_t>(i)));
    }
    statics.SyncAll();
}

bool PhysicsWorld::Impl::SyncCharacter(CharacterController& c) {
    const auto id = static_cast<uint32_t>(c.physicsId_);
    physics::PlacementStamp& seen = moverSeen[id];
    // Turning the character itself does not count, since its capsule stays upright; an ancestor's
    // turn does, because it can carry the capsule elsewhere.
    if (seen.Changed(*c.sceneObject(), physics::PlacementStamp::Own::PositionAndScale)) {
        const Transform& t = c.transform();
        c.seenPivot_ = t.position();
        c.seenScale_ = t.lossyScale();
        seen.Take(*c.sceneObject());
    }
    // The fields (radius, height, centre) may have changed too.
    const Capsule m = ShapeOf(c);
    const Capsule& old = movers.shape(id);
    // An unchanged capsule skips the grid update, which is the usual case for a character standing
    // still.
    if (Same(m.center, old.center) && m.radius == old.radius && m.halfSegment == old.halfSegment)
        return false;
    movers.Update(id, m);
    return true;
}

Capsule PhysicsWorld::Impl::ShapeOf(CharacterController& c) {
    const Vector3 s = c.seenScale_;
    // The capsule stays round under uneven scale by taking the wider horizontal axis: radius 0.5
    // at scale (2, 1, 3) gives 1.5. Absolute values let mirrored objects keep a positive size.
    float r = std::fabs(c.radius) * std::max(std::fabs(s.x), std::fabs(s.z));
    float h = std::fabs(c.height) * std::fabs(s.y);
    // Scaled but not rotated, so an off-centre capsule does not swing round as its object turns.
    Vector3 offset = Vector3::Scale(s, c.center);
    if (!std::isfinite(r) || !std::isfinite(h) || !physics::IsFinite(offset) || r < 1e-4f) {
        // The flag keeps a bad shape from logging again at each sync and move.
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
    Capsule m;
    m.center = c.seenPivot_ + offset;
    m.radius = r;
    // Height includes both end caps: height 2 with radius 0.5 leaves a half segment of 0.5. A
    // height below the diameter, such as 0.6, would give -0.2 and is clamped to 0, a sphere.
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
        impl->seenWrites = impl->placementWrites;
    });
}

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
PhysicsWorld::~PhysicsWorld() = default;

size_t PhysicsWorld::characterCount() const {
    return impl_->movers.size();
}
size_t PhysicsWorld::staticCount() const {
    return impl_->statics.count();
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncAll();
    impl_->seenWrites = impl_->placementWrites;
}

void PhysicsWorld::AddStatic(Collider& c) {
    assert(!c.world_);
    c.transform().TrackPlacement(&impl_->placementWrites);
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
    c.transform().TrackPlacement(&impl_->placementWrites);
    const Transform& t = c.transform();
    // ShapeOf builds the capsule from these two, so they must be set before it is called.
    c.seenPivot_ = t.position();
    c.seenScale_ = t.lossyScale();
    c.physicsId_ = static_cast<int>(impl_->movers.Add(&c, impl_->ShapeOf(c)));
    // moverSeen runs parallel to movers; the new stamp has to land at the index just handed out.
    impl_->moverSeen.emplace_back().Take(*c.sceneObject());
    c.world_ = this;
}

void PhysicsWorld::RemoveCharacter(CharacterController& c) {
    assert(c.world_ == this);
    auto& seen = impl_->moverSeen;
    // The last mover fills the gap, so its id and stamp move with it. Removing id 1 of 5 turns
    // mover 4 into mover 1 and copies stamp 4 over stamp 1; removing the last one moves nothing.
    if (CharacterController* moved = impl_->movers.Remove(static_cast<uint32_t>(c.physicsId_))) {
        moved->physicsId_ = c.physicsId_;
        seen[static_cast<size_t>(c.physicsId_)] = seen.back();
    }
    seen.pop_back();
    c.world_ = nullptr;
    c.physicsId_ = -1;
}

CollisionFlags PhysicsWorld::MoveCharacter(CharacterController& c, Vector3 motion) {
    assert(c.world_ == this);
    Impl& w = *impl_;
    w.EnsureSynced();
    const auto self = static_cast<uint32_t>(c.physicsId_);
    CharacterMotion::Request request;
    // Built afresh because EnsureSynced does nothing when no transform was written, and a changed
    // radius, height or centre is not such a write.
    request.capsule = w.ShapeOf(c);
    w.movers.Update(self, request.capsule);
    request.motion = motion;
    request.skinWidth = c.skinWidth;
    request.stepOffset = c.stepOffset;
    request.slopeLimit = c.slopeLimit;
    request.grounded = c.grounded_;
    CharacterMotion move(request);
    WorldQuery query(w, ~0u, c.physicsId_);
    // Covers the whole reach of the move, since the sweeps in Run look only among what is gathered
    // here.
    query.Gather(move.reachLow(), move.reachHigh());
    const CharacterMotion::Result result = move.Run(query);

    const Vector3 moved = result.center - request.capsule.center;
    if (moved.x != 0 || moved.y != 0 || moved.z != 0) {
        Transform& t = c.transform();
        const unsigned long long before = w.placementWrites;
        // The displacement is applied to the pivot, not the capsule's centre, which keeps the
        // offset between them.
        t.SetPosition(c.seenPivot_ + moved);
        // Our own write moved nothing else that the world tracks (children carrying colliders
        // are rare, and are looked at once a frame anyway): no need to look at every other
        // collider again before the next query.
        if (w.seenWrites == before) w.seenWrites = w.placementWrites;
        c.seenPivot_ = t.position();
        // Without a fresh stamp the next sync would take this write for one from outside.
        w.moverSeen[self].Take(*c.sceneObject());
        physics::Capsule placed = request.capsule;
        placed.center = result.center;
        w.movers.Update(self, placed);
    }
    const float dt = Engine::Current().time.deltaTime;
    // Speed actually achieved, not asked for: a character stopped by a wall after 0.1 m in a 0.02
    // s frame reads 5 m/s. A second move in the same frame overwrites it.
    c.velocity_ = dt > 0 ? moved / dt : Vector3::zero();
    c.grounded_ = result.grounded;
    c.flags_ = result.flags;
    return result.flags;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask) {
    hit = RaycastHit{};
    if (!physics::IsFinite(origin) || !physics::IsFinite(direction) || !std::isfinite(radius) || radius < 0 ||
        std::isnan(maxDistance) || maxDistance <= 0)
        return false;
    // Unit length makes the found distance come out in metres whatever length the caller passed.
    const Vector3 dir = direction.normalized();
    if (dir == Vector3::zero()) return false;
    // An endless sweep still needs bounds for the broadphase; nothing in a level is this far.
    const float length = std::min(maxDistance, 1e5f);
    impl_->EnsureSynced();
    physics::SweepHit found;
    // No mover is ignored here, so character capsules can be hit too, including the caller's own
    // unless the layer mask leaves it out or it overlaps the start.
    if (!WorldQuery(*impl_, layerMask).SweepSphere(origin, radius, dir, length, found)) return false;
    hit.collider = found.collider;
    hit.point = found.point;
    hit.normal = found.normal;
    hit.distance = found.distance;
    return true;
}

bool PhysicsWorld::CheckCapsule(Vector3 bottom, Vector3 top, float radius, uint32_t layerMask) {
    if (!physics::IsFinite(bottom) || !physics::IsFinite(top) || !std::isfinite(radius) || radius < 0) {
        Log::Errorf("Physics.CheckCapsule: bottom ({}, {}, {}), top ({}, {}, {}), radius {} make no capsule",
                    bottom.x, bottom.y, bottom.z, top.x, top.y, top.z, radius);
        return false;
    }
    // A tenth of a millimetre of sideways drift is tolerated as rounding; top equal to bottom
    // passes and makes a sphere.
    if (std::fabs(top.x - bottom.x) > 1e-4f || std::fabs(top.z - bottom.z) > 1e-4f || top.y < bottom.y) {
        Log::Errorf("Physics.CheckCapsule: only upright capsules are checked (top ({}, {}, {}) is not above "
                    "bottom ({}, {}, {}))",
                    top.x, top.y, top.z, bottom.x, bottom.y, bottom.z);
        return false;
    }
    impl_->EnsureSynced();
    // From end-sphere centres to centre and half segment: bottom at y 0.5 and top at y 1.5 give a
    // centre at 1.0 and a half segment of 0.5.
    return WorldQuery(*impl_, layerMask).Overlaps({(bottom + top) * 0.5f, radius, 0.5f * (top.y - bottom.y)});
}

} // namespace engine
