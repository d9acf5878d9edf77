#include "engine/physics/CharacterMotion.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/CapsuleMath.h"

#include <algorithm>
#include <cmath>

namespace engine {

using physics::SweepOutcome;

CharacterMotion::CharacterMotion(PhysicsWorld::Impl& world, CharacterController& c) : w_(world), c_(c) {}

bool CharacterMotion::Sweep(Vector3 from, Vector3 delta, Contact& hit) const {
    hit = Contact{};
    const Vector3 to = from + delta;
    const Vector3 reach{skinRadius_, shape_.halfSegment + skinRadius_, skinRadius_};
    const Vector3 lo =
        Vector3{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)} - reach;
    const Vector3 hi =
        Vector3{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)} + reach;
    for (int id : w_.staticScratch) {
        if (!w_.statics.Touches(id, lo, hi)) continue;
        physics::StaticHit sh;
        if (w_.statics.Sweep(id, skinRadius_, shape_.halfSegment, from, delta, sh) && sh.t < hit.t) {
            hit.t = sh.t;
            hit.normal = sh.normal;
            hit.point = sh.point;
            hit.staticId = id;
            hit.staticHit = sh;
        }
    }
    for (uint32_t id : w_.moverScratch) {
        const physics::MoverShape& o = w_.movers.shape(id);
        float t;
        Vector3 n;
        const SweepOutcome r = physics::SweepPointUprightCapsule(
            from, delta, o.center, shape_.halfSegment + o.halfSegment, skinRadius_ + o.radius, t, n);
        // Already overlapping (a tween put us there): free to leave, not to go deeper.
        if (r == SweepOutcome::Miss || (r == SweepOutcome::Inside && Vector3::Dot(n, delta) >= 0)) continue;
        if (t < hit.t) {
            hit.t = t;
            hit.normal = n;
            const Vector3 axis = physics::ClosestOnUprightSegment(from + delta * t, o.center, o.halfSegment);
            hit.point = axis + n * o.radius;
            hit.staticId = -1;
        }
    }
    return hit.t <= 1;
}

bool CharacterMotion::IsGround(const Contact& k) const {
    // Only what touches the lower half of the capsule can carry it, and only walkable faces.
    if (k.normal.y <= 1e-3f) return false;
    const Vector3 surface = k.staticId >= 0 ? w_.statics.SurfaceNormal(k.staticId, k.staticHit) : k.normal;
    if (surface.y < cosSlope_ - 1e-4f) return false;
    // A face met squarely carries it at any height (a slope); a rim or an edge only when it is
    // no more than a step above the feet, or a tall ledge could be stood on by its rim.
    return Vector3::Dot(surface, k.normal) >= 0.999f || k.point.y <= groundCeiling_;
}

Vector3 CharacterMotion::SideSlide(Vector3 c, Vector3 motion) {
    Vector3 rest = motion;
    Vector3 planes[4];
    int planeCount = 0;
    for (int iter = 0; iter < 4; ++iter) {
        const float len = rest.magnitude();
        if (len < 1e-7f) break;
        Contact k;
        if (!Sweep(c, rest, k)) {
            c += rest;
            break;
        }
        flags_ = flags_ | CollisionFlags::Sides;
        const float advance = std::max(0.0f, k.t * len - kContactOffset);
        c += rest * (advance / len);
        // Sideways, everything is a wall: slopes and steps are climbed by the lift and landing
        // around this pass, never by sliding up a surface.
        Vector3 n{k.normal.x, 0, k.normal.z};
        n = n.normalized();
        if (n == Vector3::zero()) break;
        rest = rest * ((len - advance) / len);
        rest -= n * Vector3::Dot(rest, n);
        for (int p = 0; p < planeCount; ++p)
            if (Vector3::Dot(rest, planes[p]) < -1e-6f) rest = Vector3::zero(); // a corner: two walls meet
        planes[planeCount++] = n;
    }
    return c;
}

Vector3 CharacterMotion::Descend(Vector3 c, float distance, float snap) {
    Vector3 dir = Vector3::down();
    float len = distance;
    float reach = distance + std::max(snap, kGroundProbe);
    Vector3 planes[4];
    int planeCount = 0;
    for (int iter = 0; iter < 4; ++iter) {
        if (reach < 1e-7f) break;
        Contact k;
        if (!Sweep(c, dir * reach, k)) {
            c += dir * len;
            break;
        }
        const float at = k.t * reach;
        if (IsGround(k)) {
            // Landing, or the snap down a step or slope when the ground is within it; ground
            // found only by the probe is touched, not gone to.
            c += dir * std::clamp(at - kContactOffset, 0.0f, len + snap);
            grounded_ = true;
            flags_ = flags_ | CollisionFlags::Below;
            break;
        }
        if (at > len) { // steep ground only within the probe or the snap: not ours to go to
            c += dir * len;
            break;
        }
        flags_ = flags_ | CollisionFlags::Sides;
        touchedSteep_ = true;
        const float advance = std::max(0.0f, at - kContactOffset);
        c += dir * advance;
        // Too steep to stand on: what is left of the way down slides along it.
        Vector3 rest = dir * (len - advance);
        rest -= k.normal * Vector3::Dot(rest, k.normal);
        for (int p = 0; p < planeCount; ++p)
            if (Vector3::Dot(rest, planes[p]) < -1e-6f) {
                const Vector3 crease = Vector3::Cross(planes[p], k.normal).normalized();
                rest = crease * Vector3::Dot(rest, crease);
            }
        planes[planeCount++] = k.normal;
        len = rest.magnitude();
        if (len < 1e-7f) break;
        dir = rest / len;
        reach = len;
        snap = 0;
    }
    return c;
}

Vector3 CharacterMotion::Attempt(Vector3 c, Vector3 side, float sideLen, float rise, float fall, float lift,
                                 float snap, float step) {
    flags_ = CollisionFlags::None;
    grounded_ = false;
    touchedSteep_ = false;
    // Ground higher than a step above the feet is a ledge to walk into, not to stand on.
    groundCeiling_ = c.y - shape_.halfSegment - skinRadius_ + step + 1e-3f;
    float lifted = 0;
    if (rise > 0 || lift > 0) {
        const float want = rise > 0 ? rise : lift;
        Contact k;
        if (Sweep(c, Vector3{0, want, 0}, k)) {
            lifted = std::max(0.0f, k.t * want - kContactOffset);
            if (rise > 0) flags_ = flags_ | CollisionFlags::Above;
        } else {
            lifted = want;
        }
        c.y += lifted;
    }
    if (sideLen > 1e-7f) c = SideSlide(c, side);
    if (rise <= 0) c = Descend(c, fall + lifted, snap);
    return c;
}

CollisionFlags CharacterMotion::Run(Vector3 motion) {
    w_.EnsureSynced();
    shape_ = w_.ShapeOf(c_);
    w_.movers.Update(static_cast<uint32_t>(c_.physicsId_), shape_);
    skinRadius_ = shape_.radius + std::max(0.0f, std::isfinite(c_.skinWidth) ? c_.skinWidth : 0.0f);
    const float limit = std::clamp(std::isfinite(c_.slopeLimit) ? c_.slopeLimit : 45.0f, 0.0f, 90.0f);
    cosSlope_ = std::cos(limit * 0.017453292519943295f);
    const float step = std::max(0.0f, std::isfinite(c_.stepOffset) ? c_.stepOffset : 0.0f);

    const Vector3 start = shape_.center;
    const Vector3 side{motion.x, 0, motion.z};
    const float sideLen = side.magnitude();
    const float rise = std::max(0.0f, motion.y);
    const float fall = std::max(0.0f, -motion.y);
    // Steps and snapping only for a character walking on the ground, not one jumping or falling.
    // Slopes are climbed the same way; without a step, the climb is what the steepest walkable
    // slope rises over this move (never more than the radius, whatever the move's length).
    const float climb =
        step > 0
            ? step
            : std::min(shape_.radius, sideLen * std::tan(std::min(limit, 85.0f) * 0.017453292519943295f));
    const bool walking = c_.grounded_ && sideLen > 1e-7f && motion.y <= 0 && climb > 0;
    const float lift = walking ? climb : 0.0f;
    const float snap = walking ? climb : 0.0f;

    // Everything the three passes can reach; a slide down a steep face turns the fall sideways.
    const float across = skinRadius_ + sideLen + fall + lift + snap;
    lo_ =
        start - Vector3{across, shape_.halfSegment + skinRadius_ + fall + lift + snap + kGroundProbe, across};
    hi_ = start + Vector3{across, shape_.halfSegment + skinRadius_ + rise + lift, across};
    w_.staticScratch.clear();
    w_.statics.Query(lo_, hi_, w_.staticScratch);
    w_.moverScratch.clear();
    const float pad = w_.movers.maxRadius();
    w_.movers.Query(lo_.x - pad, lo_.z - pad, hi_.x + pad, hi_.z + pad, w_.moverScratch);
    const auto self = static_cast<uint32_t>(c_.physicsId_);
    w_.moverScratch.erase(std::remove(w_.moverScratch.begin(), w_.moverScratch.end(), self),
                          w_.moverScratch.end());

    Vector3 c = Attempt(start, side, sideLen, rise, fall, lift, snap, walking ? climb : step);
    if (walking && (!grounded_ || touchedSteep_)) {
        // The stepped move came down on something it cannot stand on (a ledge too high, a steep
        // face): walk it on the level too, and keep whichever got further and stands.
        const Vector3 stepped = c;
        const CollisionFlags steppedFlags = flags_;
        const bool steppedGrounded = grounded_;
        const Vector3 level = Attempt(start, side, sideLen, rise, fall, 0, snap, climb);
        const bool levelBetter =
            !steppedGrounded ||
            (grounded_ && Vector3::Dot(level - start, side) >= Vector3::Dot(stepped - start, side) - 1e-6f);
        if (levelBetter) {
            c = level;
        } else {
            c = stepped;
            flags_ = steppedFlags;
            grounded_ = steppedGrounded;
        }
    }

    const Vector3 moved = c - start;
    if (moved.x != 0 || moved.y != 0 || moved.z != 0) {
        Transform& t = c_.transform();
        const unsigned long long before = Transform::placementWrites();
        t.SetPosition(c_.seenPivot_ + moved);
        // Our own write moved nothing else that the world tracks (children carrying colliders
        // are rare, and are looked at once a frame anyway): no need to look at every other
        // collider again before the next query.
        if (w_.seenWrites == before)
            w_.seenWrites = Transform::placementWrites();
        c_.seenVersion_ = t.version();
        c_.seenPivot_ = t.position();
        shape_.center = c;
        w_.movers.Update(self, shape_);
    }
    const float dt = Engine::Current().time.deltaTime;
    c_.velocity_ = dt > 0 ? moved / dt : Vector3::zero();
    c_.grounded_ = grounded_;
    c_.flags_ = flags_;
    return flags_;
}

} // namespace engine
