/*
 * Finds the nearest collider that a moving capsule or sphere meets, and tells whether a resting
 * capsule overlaps one. Each query collects candidates from the static and mover grids, tests them
 * exactly and filters them by layer. Capsule queries read staticScratch and moverScratch, which
 * belong to the world: gathering for another query on the same world replaces them. SweepSphere
 * works in separate lists, so it leaves a gathered set as it was.
 */
#include "engine/physics/WorldQuery.h"

#include "engine/SceneObject.h"
#include "engine/physics/CapsuleMath.h"
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

namespace engine {

using physics::SweepOutcome;

namespace {

constexpr uint32_t kAllLayers = ~0u;

// Where a sweep along d (t from 0 to 1) first enters the square [x0, x0 + size]² grown by pad,
// looking only at x and z; negative when it never does.
float EnterCell(Vector3 o, Vector3 d, float x0, float z0, float size, float pad) {
    float tmin = 0, tmax = 1;
    const float lo[2] = {x0 - pad, z0 - pad};
    const float org[2] = {o.x, o.z};
    const float dir[2] = {d.x, d.z};
    for (int a = 0; a < 2; ++a) {
        const float hiA = lo[a] + size + 2 * pad;
        // With no movement along this axis the division would give infinity or NaN, so the start
        // alone decides.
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

WorldQuery::WorldQuery(PhysicsWorld::Impl& world, uint32_t layerMask, int ignoreMover)
    : w_(world), layerMask_(layerMask), ignore_(ignoreMover) {}

// A full mask accepts even layers outside 0 to 31. With any other mask those are unseen, which
// also keeps the shift within the word's width. Mask 5 sees layers 0 and 2.
bool WorldQuery::Sees(const Collider& c) const {
    if (layerMask_ == kAllLayers) return true;
    const int layer = c.sceneObject()->layer;
    return layer >= 0 && layer < 32 && (layerMask_ & (1u << layer)) != 0;
}

// Fills the world's scratch lists, which is why it can be const. Layers are not checked here; the
// callers ask Sees about each candidate that matters.
void WorldQuery::GatherInto(Vector3 lo, Vector3 hi) const {
    w_.staticScratch.clear();
    w_.statics.Query(lo, hi, w_.staticScratch);
    w_.moverScratch.clear();
    // Widened by the largest radius so that a capsule is found even when only its side reaches
    // into the box.
    const float pad = w_.movers.maxRadius();
    // The ones whose bounds reach the query's, with their shapes and bounds: a move's sweeps then
    // read them from one short array.
    w_.movers.Query(
        lo.x - pad, lo.z - pad, hi.x + pad, hi.z + pad, [&](uint32_t id, const physics::Capsule& s) {
            if (static_cast<int>(id) == ignore_) return;
            // Mover capsules stand upright, so only the vertical reach includes the half segment.
            const float across = s.radius + kClear, along = s.halfSegment + s.radius + kClear;
            const Vector3 nlo = s.center - Vector3{across, along, across},
                          nhi = s.center + Vector3{across, along, across};
            if (nlo.x > hi.x || nhi.x < lo.x || nlo.z > hi.z || nhi.z < lo.z || nlo.y > hi.y || nhi.y < lo.y)
                return;
            w_.moverScratch.push_back({id, s, nlo, nhi});
        });
}

// Nothing resets gathered_, so the box must cover the full reach of every later capsule sweep and
// overlap; what lies outside it goes unnoticed.
void WorldQuery::Gather(Vector3 lo, Vector3 hi) {
    GatherInto(lo, hi);
    gathered_ = true;
}

// hit.t is a fraction of delta. hit is overwritten even on a miss, so only the return value tells
// whether its contents mean anything.
bool WorldQuery::SweepCapsule(const physics::Capsule& c, Vector3 delta, physics::SweepHit& hit) const {
    const Vector3 from = c.center;
    const Vector3 to = from + delta;
    const Vector3 reach{c.radius, c.halfSegment + c.radius, c.radius};
    const Vector3 lo =
        Vector3{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)} - reach;
    const Vector3 hi =
        Vector3{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)} + reach;
    if (!gathered_) GatherInto(lo, hi);
    hit = physics::SweepHit{};
    // Beyond the sweep's range of 0 to 1, so any contact is nearer, and a value still above 1 at
    // the end means none was found.
    hit.t = 2;
    int staticId = -1;
    physics::StaticHit staticHit;
    for (int id : w_.staticScratch) {
        // A gathered list may span a whole move, so the bounds of this one sweep are checked
        // before the costlier test.
        if (!w_.statics.Touches(id, lo, hi)) continue;
        physics::StaticHit sh;
        if (w_.statics.Sweep(id, c.radius, c.halfSegment, from, delta, sh) && sh.t < hit.t) {
            // Asked only of a collider that would become the nearest. Skipping it before hit.t
            // changes keeps an unseen collider from hiding a seen one behind it.
            if (!Sees(*w_.statics.Owner(id))) continue;
            hit.t = sh.t;
            hit.normal = sh.normal;
            hit.point = sh.point;
            staticId = id;
            staticHit = sh;
        }
    }
    int moverId = -1;
    for (const auto& [id, o, nlo, nhi] : w_.moverScratch) {
        // Most neighbours a move gathered lie clear of each of its sweeps' bounds.
        if (nlo.x > hi.x || nhi.x < lo.x || nlo.z > hi.z || nhi.z < lo.z || nlo.y > hi.y || nhi.y < lo.y)
            continue;
        float t;
        Vector3 n;
        // The moving capsule shrinks to its centre and the other grows by its size: radii 0.5 and
        // 0.4 with half segments 0.5 and 0.6 become a point against radius 0.9 and half segment
        // 1.1.
        const SweepOutcome r = physics::SweepPointUprightCapsule(
            from, delta, o.center, c.halfSegment + o.halfSegment, c.radius + o.radius, t, n);
        // Already overlapping (a tween put us there): free to leave, not to go deeper.
        if (r == SweepOutcome::Miss || (r == SweepOutcome::Inside && !physics::GoesDeeper(n, delta)))
            continue;
        if (t < hit.t) {
            if (!Sees(*w_.movers.owner(id))) continue;
            hit.t = t;
            hit.normal = n;
            // The contact lies on the other capsule's surface: from the point of its axis nearest
            // to our centre at impact, out along the normal by its own radius.
            const Vector3 axis = physics::ClosestOnUprightSegment(from + delta * t, o.center, o.halfSegment);
            hit.point = axis + n * o.radius;
            staticId = -1;
            moverId = static_cast<int>(id);
        }
    }
    if (hit.t > 1) return false;
    if (moverId >= 0) {
        hit.surface = hit.normal;
        hit.collider = w_.movers.owner(static_cast<uint32_t>(moverId));
    } else {
        // Most contacts of a move are walls and ceilings, which no one stands on.
        hit.surface = hit.normal.y > 0 ? w_.statics.SurfaceNormal(staticId, staticHit) : hit.normal;
        hit.collider = w_.statics.Owner(staticId);
    }
    return true;
}

// dir must be unit length for the distances here to be in world units. A collider the sphere
// already overlaps at the start is passed over, so a cast can begin inside one and still report
// what lies beyond.
bool WorldQuery::SweepSphere(Vector3 origin, float radius, Vector3 dir, float length,
                             physics::SweepHit& hit) const {
    hit = physics::SweepHit{};
    float best = length;
    Collider* bestCollider = nullptr;
    Vector3 bestNormal, bestPoint;
    int bestStatic = -1;
    physics::StaticHit bestStaticHit;

    // Characters: cells in the order the sweep reaches them, so the search ends at the first
    // cell that starts beyond the nearest hit so far.
    if (w_.movers.size() > 0) {
        const Vector3 d = dir * length;
        // A capsule can stick out of its cell by its radius and the sphere reaches out by its own,
        // so cells are grown by both.
        const float pad = radius + w_.movers.maxRadius();
        w_.cellScratch.clear();
        w_.movers.Cells(std::min(origin.x, origin.x + d.x) - pad, std::min(origin.z, origin.z + d.z) - pad,
                        std::max(origin.x, origin.x + d.x) + pad, std::max(origin.z, origin.z + d.z) + pad,
                        w_.cellScratch);
        w_.orderScratch.clear();
        for (const auto& cell : w_.cellScratch) {
            const float enter = EnterCell(origin, d, cell.x0, cell.z0, w_.movers.cellSize(), pad);
            // Stored as a distance, to compare directly with best.
            if (enter >= 0) w_.orderScratch.push_back({enter * length, cell});
        }
        std::sort(w_.orderScratch.begin(), w_.orderScratch.end(),
                  [](const PhysicsWorld::Impl::OrderedCell& a, const PhysicsWorld::Impl::OrderedCell& b) {
                      return a.entry < b.entry;
                  });
        for (const auto& cell : w_.orderScratch) {
            // Entries are sorted, so no later cell can hold anything nearer: with a hit at 3 m, a
            // cell entered at 3.5 m ends the search.
            if (cell.entry >= best) break;
            w_.movers.ForEachInCell(cell.view, [&](uint32_t id, const physics::Capsule& m) {
                if (static_cast<int>(id) == ignore_) return;
                float t;
                Vector3 n;
                if (physics::SweepPointUprightCapsule(origin, d, m.center, m.halfSegment, radius + m.radius,
                                                      t, n) != SweepOutcome::Hit)
                    return;
                const float at = t * length;
                if (at >= best) return;
                CharacterController* owner = w_.movers.owner(id);
                if (!Sees(*owner)) return;
                best = at;
                bestCollider = owner;
                bestNormal = n;
                // The sphere's centre at impact, moved back against the normal onto its surface.
                bestPoint = origin + dir * at - n * radius;
            });
        }
    }

    // Static colliders, within the distance still open.
    const Vector3 end = origin + dir * best;
    const Vector3 grow{radius, radius, radius};
    w_.castScratch.clear();
    w_.statics.Query(
        Vector3{std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)} - grow,
        Vector3{std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)} + grow,
        w_.castScratch);
    // Fixed while best shrinks, because every sh.t below is a fraction of this length: 0.5 of 6 m
    // is 3 m.
    const float reach = best;
    for (int id : w_.castScratch) {
        Collider* owner = w_.statics.Owner(id);
        if (!Sees(*owner) || w_.statics.SphereOverlaps(id, origin, radius)) continue;
        physics::StaticHit sh;
        if (!w_.statics.Sweep(id, radius, 0, origin, dir * reach, sh)) continue;
        const float at = sh.t * reach;
        if (at >= best) continue;
        best = at;
        bestCollider = owner;
        bestNormal = sh.normal;
        bestPoint = sh.point;
        bestStatic = id;
        bestStaticHit = sh;
    }

    if (!bestCollider) return false;
    // A fraction of the full length asked for, not of the shortened reach: 6 m of 20 gives 0.3.
    hit.t = length > 0 ? best / length : 0;
    hit.distance = best;
    hit.normal = bestNormal;
    hit.point = bestPoint;
    // Statics are tested after characters and replace them only when nearer, so a set bestStatic
    // means that the final hit is static.
    hit.surface = bestStatic >= 0 && bestNormal.y > 0 ? w_.statics.SurfaceNormal(bestStatic, bestStaticHit)
                                                      : bestNormal;
    hit.collider = bestCollider;
    return true;
}

// Capsules that merely touch do not count, as the comparison is strict.
bool WorldQuery::Overlaps(const physics::Capsule& c) const {
    const Vector3 reach{c.radius, c.halfSegment + c.radius, c.radius};
    if (!gathered_) GatherInto(c.center - reach, c.center + reach);
    for (int id : w_.staticScratch)
        if (w_.statics.Touches(id, c.center - reach, c.center + reach) && Sees(*w_.statics.Owner(id)) &&
            w_.statics.CapsuleOverlaps(id, c.center, c.radius, c.halfSegment))
            return true;
    for (const auto& [id, o, nlo, nhi] : w_.moverScratch) {
        // Two upright segments: apart across by the horizontal distance, along by the gap
        // between their vertical extents.
        const float dx = c.center.x - o.center.x, dz = c.center.z - o.center.z;
        // Centres 3 m apart in height with half segments 0.5 and 0.6 leave a gap of 1.9; segments
        // that share some height give 0, so only the horizontal distance counts.
        const float gap = std::max(0.0f, std::fabs(c.center.y - o.center.y) - c.halfSegment - o.halfSegment);
        const float r = c.radius + o.radius;
        if (dx * dx + dz * dz + gap * gap < r * r && Sees(*w_.movers.owner(id))) return true;
    }
    return false;
}

} // namespace engine
