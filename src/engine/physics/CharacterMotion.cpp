#include "engine/physics/CharacterMotion.h"

#include <algorithm>
#include <cmath>

namespace engine {

using physics::SweepHit;

CharacterMotion::CharacterMotion(const Request& r) : shape_(r.capsule), wasGrounded_(r.grounded) {
    skinRadius_ = shape_.radius + std::max(0.0f, std::isfinite(r.skinWidth) ? r.skinWidth : 0.0f);
    const float limit = std::clamp(std::isfinite(r.slopeLimit) ? r.slopeLimit : 45.0f, 0.0f, 90.0f);
    cosSlope_ = std::cos(limit * 0.017453292519943295f);
    step_ = std::max(0.0f, std::isfinite(r.stepOffset) ? r.stepOffset : 0.0f);

    const Vector3 start = shape_.center;
    side_ = {r.motion.x, 0, r.motion.z};
    sideLen_ = side_.magnitude();
    rise_ = std::max(0.0f, r.motion.y);
    fall_ = std::max(0.0f, -r.motion.y);
    // Steps and snapping only for a character walking on the ground, not one jumping or falling.
    // Slopes are climbed the same way; without a step, the climb is what the steepest walkable
    // slope rises over this move (never more than the radius, whatever the move's length).
    climb_ = step_ > 0 ? step_
                       : std::min(shape_.radius,
                                  sideLen_ * std::tan(std::min(limit, 85.0f) * 0.017453292519943295f));
    walking_ = wasGrounded_ && sideLen_ > 1e-7f && r.motion.y <= 0 && climb_ > 0;
    const float lift = walking_ ? climb_ : 0.0f;
    const float snap = walking_ ? climb_ : 0.0f;

    // Everything the three passes can reach; a slide down a steep face turns the fall sideways.
    const float across = skinRadius_ + sideLen_ + fall_ + lift + snap;
    lo_ = start -
          Vector3{across, shape_.halfSegment + skinRadius_ + fall_ + lift + snap + kGroundProbe, across};
    hi_ = start + Vector3{across, shape_.halfSegment + skinRadius_ + rise_ + lift, across};
}

bool CharacterMotion::Sweep(Vector3 from, Vector3 delta, SweepHit& hit) const {
    return query_->SweepCapsule({from, skinRadius_, shape_.halfSegment}, delta, hit);
}

bool CharacterMotion::IsGround(const SweepHit& k) const {
    // Only what touches the lower half of the capsule can carry it, and only walkable faces.
    if (k.normal.y <= 1e-3f) return false;
    if (k.surface.y < cosSlope_ - 1e-4f) return false;
    // A face met squarely carries it at any height (a slope); a rim or an edge only when it is
    // no more than a step above the feet, or a tall ledge could be stood on by its rim.
    return Vector3::Dot(k.surface, k.normal) >= 0.999f || k.point.y <= groundCeiling_;
}

Vector3 CharacterMotion::SideSlide(Vector3 c, Vector3 motion) {
    Vector3 rest = motion;
    Vector3 planes[4];
    int planeCount = 0;
    for (int iter = 0; iter < 4; ++iter) {
        const float len = rest.magnitude();
        if (len < 1e-7f) break;
        SweepHit k;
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
        SweepHit k;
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
        SweepHit k;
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

CharacterMotion::Result CharacterMotion::Run(const physics::CollisionQuery& query) {
    query_ = &query;
    const Vector3 start = shape_.center;
    const float lift = walking_ ? climb_ : 0.0f;
    const float snap = walking_ ? climb_ : 0.0f;
    Vector3 c = Attempt(start, side_, sideLen_, rise_, fall_, lift, snap, walking_ ? climb_ : step_);
    if (walking_ && (!grounded_ || touchedSteep_)) {
        // The stepped move came down on something it cannot stand on (a ledge too high, a steep
        // face): walk it on the level too, and keep whichever got further and stands.
        const Vector3 stepped = c;
        const CollisionFlags steppedFlags = flags_;
        const bool steppedGrounded = grounded_;
        const Vector3 level = Attempt(start, side_, sideLen_, rise_, fall_, 0, snap, climb_);
        const bool levelBetter =
            !steppedGrounded ||
            (grounded_ && Vector3::Dot(level - start, side_) >= Vector3::Dot(stepped - start, side_) - 1e-6f);
        if (levelBetter) {
            c = level;
        } else {
            c = stepped;
            flags_ = steppedFlags;
            grounded_ = steppedGrounded;
        }
    }
    query_ = nullptr;
    return {c, grounded_, flags_};
}

} // namespace engine
