#pragma once
// Closed-form queries on upright capsules, used for everything that moves (character capsules) and
// for sphere sweeps against them. Internal to the physics world. Units: metres; a sweep's `t` is the
// fraction of its displacement, 0 at the start and 1 at the end.
#include "engine/math/Vector3.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

enum class SweepOutcome { Miss, Hit, Inside };

// Whether a move by d that starts touching or inside a shape, whose way out there is `normal`,
// goes deeper into it (and so is stopped at once) rather than along it or out. A slide along what
// the capsule is pressed into, or was pushed into by a tween, runs square to the way out, and
// their dot product is then rounding noise of either sign: taken at its word, a slide that
// happens to round inwards is stopped at every try and the capsule stays pinned where it stands.
// So a move counts as going deeper only when it goes in by more than the float epsilon per metre
// of the move (Bullet's casts allow the same), which no real push into a shape comes near.
inline bool GoesDeeper(Vector3 normal, Vector3 d) {
    constexpr float kEpsilon = 1.1920929e-7f;
    const float into = -Vector3::Dot(normal, d);
    return into > kEpsilon && into > kEpsilon * d.magnitude();
}

// Closest point to p on the vertical segment c ± (0, halfSegment, 0).
inline Vector3 ClosestOnUprightSegment(Vector3 p, Vector3 c, float halfSegment) {
    return {c.x, c.y + std::clamp(p.y - c.y, -halfSegment, halfSegment), c.z};
}

// First contact of the moving point o + t·d (t in [0, 1]) with the capsule of radius R around the
// vertical segment c ± (0, halfSegment, 0). Hit gives t and the outward normal at the contact;
// Inside means o is already within R (t = 0, normal pointing out of the capsule).
//
// Two upright capsules touch when their segments come within the sum of their radii, and the
// segments are parallel, so a capsule of radius ra and half segment ha moving against one of rb, hb
// is exactly the point sweep of its centre against a capsule of radius ra + rb and half segment
// ha + hb; a sphere is a capsule with no segment.
inline SweepOutcome SweepPointUprightCapsule(Vector3 o, Vector3 d, Vector3 c, float halfSegment, float R,
                                             float& t, Vector3& normal) {
    const Vector3 rel = o - c;
    const Vector3 out = rel - Vector3{0, std::clamp(rel.y, -halfSegment, halfSegment), 0};
    const float out2 = out.sqrMagnitude();
    if (out2 < R * R) {
        const float m = std::sqrt(out2);
        normal = m > 1e-6f ? out / m : (rel.y >= 0 ? Vector3::up() : Vector3::down());
        t = 0;
        return SweepOutcome::Inside;
    }
    float best = 2;
    Vector3 bestN;
    // The side of the cylinder part.
    const float a = d.x * d.x + d.z * d.z;
    if (a > 1e-12f) {
        const float b = rel.x * d.x + rel.z * d.z;
        const float cc = rel.x * rel.x + rel.z * rel.z - R * R;
        const float disc = b * b - a * cc;
        if (cc > 0 && b < 0 && disc >= 0) {
            const float s = (-b - std::sqrt(disc)) / a;
            const float y = rel.y + s * d.y;
            if (s <= 1 && y >= -halfSegment && y <= halfSegment) {
                best = s;
                bestN = Vector3{rel.x + s * d.x, 0, rel.z + s * d.z} / R;
            }
        }
    }
    // The two end spheres (one when there is no segment).
    const float dd = d.sqrMagnitude();
    if (dd > 1e-12f) {
        const int ends = halfSegment > 0 ? 2 : 1;
        for (int i = 0; i < ends; ++i) {
            const Vector3 m = rel - Vector3{0, i == 0 ? halfSegment : -halfSegment, 0};
            const float b = Vector3::Dot(m, d);
            const float cc = m.sqrMagnitude() - R * R;
            if (b >= 0 || cc <= 0) continue;
            const float disc = b * b - dd * cc;
            if (disc < 0) continue;
            const float s = (-b - std::sqrt(disc)) / dd;
            if (s < best) {
                best = s;
                bestN = (m + d * s) / R;
            }
        }
    }
    if (best > 1) return SweepOutcome::Miss;
    t = std::max(0.0f, best);
    normal = bestN.normalized();
    return SweepOutcome::Hit;
}

// Solid half-space below the plane n·x = offset (n unit length).
struct HalfSpace {
    Vector3 normal = Vector3::up();
    float offset = 0;
};

// First contact of a capsule (radius R, vertical half segment hs, centre c) moving by d with the
// half-space. Inside when it already reaches into it (t = 0).
inline SweepOutcome SweepCapsuleHalfSpace(const HalfSpace& h, Vector3 c, float hs, float R, Vector3 d,
                                          float& t, Vector3& point) {
    // The capsule point deepest along -n is the end of its segment on the plane's side, minus n·R.
    const Vector3 end = c + Vector3{0, h.normal.y > 0 ? -hs : hs, 0};
    const float gap = Vector3::Dot(h.normal, end) - h.offset - R;
    const float approach = -Vector3::Dot(h.normal, d);
    if (gap <= 0) {
        t = 0;
        point = end - h.normal * R;
        return SweepOutcome::Inside;
    }
    if (approach <= 1e-12f || gap > approach) return SweepOutcome::Miss;
    t = gap / approach;
    point = end + d * t - h.normal * R;
    return SweepOutcome::Hit;
}

// First contact of an upright capsule (radius R, vertical half segment hs, centre o) moving by d
// with the box [-half, half], all in the box's frame, which must keep the vertical vertical (a box
// turned only about the up axis). The capsule's centre moves against the box grown by the segment
// along y and rounded by R (Ericson, Real-Time Collision Detection, 5.5.7, with the edges as
// capsules). `point` is on the box itself.
inline SweepOutcome SweepCapsuleUprightBox(Vector3 o, Vector3 d, Vector3 half, float hs, float R, float& t,
                                           Vector3& normal, Vector3& point) {
    const Vector3 e{half.x, half.y + hs, half.z}; // the box swept along the capsule's segment
    auto onBox = [&](Vector3 c) {
        return Vector3{std::clamp(c.x, -half.x, half.x), std::clamp(c.y, -half.y, half.y),
                       std::clamp(c.z, -half.z, half.z)};
    };
    auto clampE = [&](Vector3 c) {
        return Vector3{std::clamp(c.x, -e.x, e.x), std::clamp(c.y, -e.y, e.y), std::clamp(c.z, -e.z, e.z)};
    };
    // Already touching or inside.
    {
        const Vector3 q = clampE(o);
        const Vector3 out = o - q;
        const float out2 = out.sqrMagnitude();
        if (out2 < R * R) {
            if (out2 > 1e-12f) {
                normal = out / std::sqrt(out2);
            } else { // the centre is inside: out through the nearest face
                const float gaps[3] = {e.x - std::fabs(o.x), e.y - std::fabs(o.y), e.z - std::fabs(o.z)};
                const int a = gaps[0] <= gaps[1] && gaps[0] <= gaps[2] ? 0 : (gaps[1] <= gaps[2] ? 1 : 2);
                const float s = (a == 0 ? o.x : a == 1 ? o.y : o.z) >= 0 ? 1.0f : -1.0f;
                normal = {a == 0 ? s : 0, a == 1 ? s : 0, a == 2 ? s : 0};
            }
            t = 0;
            point = onBox(q);
            return SweepOutcome::Inside;
        }
    }
    // Entry into the box grown by R on every side.
    const float org[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z}, ext[3] = {e.x + R, e.y + R, e.z + R};
    float tmin = 0, tmax = 1;
    int axis = -1;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(dir[a]) < 1e-12f) {
            if (org[a] < -ext[a] || org[a] > ext[a]) return SweepOutcome::Miss;
            continue;
        }
        float t1 = (-ext[a] - org[a]) / dir[a], t2 = (ext[a] - org[a]) / dir[a];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            axis = a;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return SweepOutcome::Miss;
    }
    const Vector3 p = o + d * tmin;
    const float pv[3] = {p.x, p.y, p.z}, ev[3] = {e.x, e.y, e.z};
    int outside = 0, outsideAxis[3], outsideSign[3];
    for (int a = 0; a < 3; ++a)
        if (std::fabs(pv[a]) > ev[a]) {
            outsideAxis[outside] = a;
            outsideSign[outside] = pv[a] > 0 ? 1 : -1;
            ++outside;
        }
    if (outside <= 1 && axis >= 0) { // a face
        t = tmin;
        const float s = dir[axis] > 0 ? -1.0f : 1.0f;
        normal = {axis == 0 ? s : 0, axis == 1 ? s : 0, axis == 2 ? s : 0};
        point = onBox(clampE(p));
        return SweepOutcome::Hit;
    }
    if (outside <= 1)
        return SweepOutcome::Miss; // inside the grown box from the start, yet clear of the rounded one
    // An edge or a corner: the rounded parts are capsules along the box's edges. Each is swept
    // as an upright capsule after swapping its axis with y.
    auto swap = [](Vector3 v, int a) {
        if (a == 0) return Vector3{v.y, v.x, v.z};
        if (a == 2) return Vector3{v.x, v.z, v.y};
        return v;
    };
    float best = 2;
    Vector3 bestN;
    auto tryEdge = [&](int along) {
        // The edge runs along `along`; its other two coordinates are the corner's.
        float cv[3] = {0, 0, 0};
        for (int k = 0; k < outside; ++k)
            if (outsideAxis[k] != along)
                cv[outsideAxis[k]] = static_cast<float>(outsideSign[k]) * ev[outsideAxis[k]];
        const Vector3 centre{cv[0], cv[1], cv[2]};
        float s;
        Vector3 n;
        if (SweepPointUprightCapsule(swap(o, along), swap(d, along), swap(centre, along), ev[along], R, s,
                                     n) == SweepOutcome::Hit &&
            s < best) {
            best = s;
            bestN = swap(n, along);
        }
    };
    if (outside == 2) {
        tryEdge(3 - outsideAxis[0] - outsideAxis[1]);
    } else {
        for (int a = 0; a < 3; ++a)
            tryEdge(a);
    }
    if (best > 1) return SweepOutcome::Miss;
    t = best;
    normal = bestN;
    point = onBox(clampE(o + d * t - bestN * R));
    return SweepOutcome::Hit;
}

// Closest point to p on the triangle abc (Ericson, Real-Time Collision Detection, 5.1.5).
inline Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

inline bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace engine::physics
