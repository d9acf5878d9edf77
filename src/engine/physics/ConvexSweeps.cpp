#include "engine/physics/ConvexSweeps.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {
namespace {

using V = Vector3;

float Dot(V a, V b) {
    return V::Dot(a, b);
}
V Abs(V v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
V ClampBox(V p, V half) {
    return {std::clamp(p.x, -half.x, half.x), std::clamp(p.y, -half.y, half.y),
            std::clamp(p.z, -half.z, half.z)};
}

// The earliest contact offered so far; t above 1 means none.
struct Earliest {
    float t = 2;
    V normal;
    V point;
    void Offer(float at, V n, V p) {
        if (at >= t) return;
        t = at;
        normal = n;
        point = p;
    }
};

// Squared distance between the boxes [alo, ahi] and [lo, hi] (zero when they overlap): a lower
// bound of the distance between anything inside them.
float AxisGap2(V alo, V ahi, V lo, V hi) {
    const float gx = std::max({0.0f, lo.x - ahi.x, alo.x - hi.x});
    const float gy = std::max({0.0f, lo.y - ahi.y, alo.y - hi.y});
    const float gz = std::max({0.0f, lo.z - ahi.z, alo.z - hi.z});
    return gx * gx + gy * gy + gz * gz;
}

// The nearest pair of points found so far between the capsule's segment and a shape outside it.
struct NearestPair {
    float d2 = INFINITY;
    V onSegment, onShape;
    void Offer(float dd, V s, V q) {
        if (dd >= d2) return;
        d2 = dd;
        onSegment = s;
        onShape = q;
    }
    // Whether the capsule of that radius overlaps the shape; with `normal`, also the way out (from
    // the nearest pair, or by `exit` when the segment all but touches the shape) and the point.
    template <class Exit> bool Overlaps(float radius, V* normal, V* point, Exit&& exit) const {
        if (d2 >= radius * radius) return false;
        if (!normal) return true;
        const float dist = std::sqrt(d2);
        if (dist > 1e-6f) {
            *normal = (onSegment - onShape) / dist;
            *point = onShape;
        } else {
            exit(*normal, *point);
        }
        return true;
    }
};

// Whether the segment p + s·d (s in [0, 1]) touches the box [-ext, ext].
bool SegmentTouchesBox(V p, V d, V ext) {
    const float o[3] = {p.x, p.y, p.z}, dir[3] = {d.x, d.y, d.z}, e[3] = {ext.x, ext.y, ext.z};
    float lo = 0, hi = 1;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(dir[a]) < 1e-12f) {
            if (o[a] < -e[a] || o[a] > e[a]) return false;
            continue;
        }
        float t1 = (-e[a] - o[a]) / dir[a], t2 = (e[a] - o[a]) / dir[a];
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        if (lo > hi) return false;
    }
    return true;
}

// The inside of the moving segment against the fixed segment q0 + u·b (b of unit length, u in
// [0, len]): the moment their lines come within the radius, when the closest points of the lines
// then lie within both segments. Lines already within the radius at the start can only part:
// whatever touched first was an end or a corner. n is axis × b normalised, n2 its squared length
// before.
void InteriorAgainstEdge(const AxisCapsule& c, V d, V q0, V b, float len, V n, float n2, Earliest& best) {
    if (n2 < 1e-8f) return; // parallel: an end or a corner touches first, or as soon
    const float d0 = Dot(c.center - q0, n), dn = Dot(d, n);
    float t;
    if (d0 > c.radius && dn < 0)
        t = (c.radius - d0) / dn;
    else if (d0 < -c.radius && dn > 0)
        t = (-c.radius - d0) / dn;
    else
        return;
    if (t > 1 || t >= best.t) return;
    const V r = c.center + d * t - q0;
    const float k = Dot(c.axis, b), ar = Dot(c.axis, r), br = Dot(b, r);
    const float s = (k * br - ar) / n2;
    const float u = br + s * k;
    if (s < -c.halfSegment || s > c.halfSegment || u < 0 || u > len) return;
    best.Offer(t, d0 > 0 ? n : -n, q0 + b * u);
}

void InteriorAgainstEdge(const AxisCapsule& c, V d, V q0, V b, float len, Earliest& best) {
    const V n = V::Cross(c.axis, b);
    const float n2 = n.sqrMagnitude();
    if (n2 >= 1e-8f) InteriorAgainstEdge(c, d, q0, b, len, n / std::sqrt(n2), n2, best);
}

// A fixed point meeting the side of the moving capsule (its cylinder, between the end spheres).
void InteriorAgainstCorner(const AxisCapsule& c, V d, V v, Earliest& best) {
    const V m = v - c.center;
    const float ma = Dot(m, c.axis), da = Dot(d, c.axis);
    // Seen from the capsule the point moves by -d; only the part across the axis counts.
    const V mp = m - c.axis * ma;
    const V dp = c.axis * da - d;
    const float A = dp.sqrMagnitude();
    if (A < 1e-12f) return;
    const float B = Dot(mp, dp), C = mp.sqrMagnitude() - c.radius * c.radius;
    if (C <= 0 || B >= 0) return;
    const float disc = B * B - A * C;
    if (disc < 0) return;
    const float t = (-B - std::sqrt(disc)) / A;
    if (t > 1 || t >= best.t) return;
    const float axial = ma - t * da;
    if (axial < -c.halfSegment || axial > c.halfSegment) return;
    best.Offer(t, c.center + d * t + c.axis * axial - v, v);
}

// The moving point o + t·d entering the capsule of radius R around the segment p + u·b (b of unit
// length, u in [0, len]) from outside.
void PointAgainstEdgeCapsule(V o, V d, V p, V b, float len, float R, Earliest& best) {
    const V m = o - p;
    const float mb = Dot(m, b), db = Dot(d, b);
    const V mp = m - b * mb, dp = d - b * db;
    const float A = dp.sqrMagnitude(), B = Dot(mp, dp), C = mp.sqrMagnitude() - R * R;
    if (A > 1e-12f && C > 0 && B < 0) {
        const float disc = B * B - A * C;
        if (disc >= 0) {
            const float t = (-B - std::sqrt(disc)) / A;
            const float u = mb + t * db;
            if (t <= 1 && u >= 0 && u <= len) best.Offer(t, mp + dp * t, p + b * u);
        }
    }
    const float dd = d.sqrMagnitude();
    if (dd < 1e-12f) return;
    for (int i = 0; i < (len > 0 ? 2 : 1); ++i) {
        const V q = i == 0 ? p : p + b * len;
        const V rel = o - q;
        const float bq = Dot(rel, d), cq = rel.sqrMagnitude() - R * R;
        if (bq >= 0 || cq <= 0) continue;
        const float disc = bq * bq - dd * cq;
        if (disc < 0) continue;
        const float t = (-bq - std::sqrt(disc)) / dd;
        if (t <= 1) best.Offer(t, rel + d * t, q);
    }
}

// ---- box ----

// The shortest way out for a capsule whose segment reaches into the box: across the separating
// axis of least overlap (the box's axes and the capsule's axis crossed with them), and the point
// of the box it leaves through.
void BoxExit(const AxisCapsule& c, const BoxFrame& box, V& normal, V& point) {
    const V faces[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float half[3] = {box.half.x, box.half.y, box.half.z},
                centre[3] = {c.center.x, c.center.y, c.center.z}, axis[3] = {c.axis.x, c.axis.y, c.axis.z};
    float least = INFINITY, support = 0;
    normal = V::up();
    auto consider = [&](V n, float reach, float s, float along) {
        const float depth = reach + c.halfSegment * std::fabs(along) - std::fabs(s);
        if (depth < least) {
            least = depth;
            support = reach;
            normal = s >= 0 ? n : -n;
        }
    };
    for (int i = 0; i < 3; ++i)
        consider(faces[i], half[i], centre[i], axis[i]);
    for (int i = 0; i < 3; ++i)
        if (box.acrossLength2[i] > 1e-6f)
            consider(box.across[i], box.acrossReach[i], Dot(c.center, box.across[i]),
                     Dot(c.axis, box.across[i]));
    const float an = Dot(c.axis, normal);
    const V deepest = c.center - c.axis * (an > 0 ? c.halfSegment : an < 0 ? -c.halfSegment : 0.0f);
    point = ClampBox(deepest + normal * (support - Dot(normal, deepest)), box.half);
}

// Whether the capsule comes closer to the box than its radius; with `normal`, also the way out
// and the box's point nearest the capsule.
bool BoxOverlap(const AxisCapsule& c, const BoxFrame& box, V* normal, V* point) {
    const V half = box.half;
    // The segment's bounds: no nearer to the box than they are.
    const V spread = Abs(c.axis) * c.halfSegment;
    const V segLo = c.center - spread, segHi = c.center + spread;
    if (AxisGap2(segLo, segHi, -half, half) >= c.radius * c.radius) return false;
    const V p0 = c.center - c.axis * c.halfSegment, seg = c.axis * (2 * c.halfSegment);
    if (SegmentTouchesBox(p0, seg, half)) {
        if (normal) BoxExit(c, box, *normal, *point);
        return true;
    }
    // Outside the box the nearest pair has an end of the segment or an edge of the box in it.
    NearestPair nearest;
    for (int i = 0; i < (c.halfSegment > 0 ? 2 : 1); ++i) {
        const V end = i == 0 ? p0 : p0 + seg;
        const V q = ClampBox(end, half);
        nearest.Offer((end - q).sqrMagnitude(), end, q);
    }
    if (c.halfSegment > 0) {
        for (const BoxFrame::Edge& e : box.edges) {
            // An edge further from the segment's bounds than the nearest pair so far cannot hold
            // a nearer one: most are passed over for the price of a few compares.
            if (AxisGap2(segLo, segHi, e.lo, e.hi) >= nearest.d2) continue;
            V cs, cb;
            const float d2 = ClosestSegmentSegment(p0, seg, e.from, e.along * e.length, cs, cb);
            nearest.Offer(d2, cs, cb);
        }
    }
    return nearest.Overlaps(c.radius, normal, point, [&](V& n, V& p) { BoxExit(c, box, n, p); });
}

// ---- triangle ----

bool InsideTriangle(V x, const V v[3], V n) {
    for (int i = 0; i < 3; ++i) {
        const V a = v[i], b = v[(i + 1) % 3];
        if (Dot(V::Cross(b - a, x - a), n) < 0) return false;
    }
    return true;
}

// The shortest way out of a triangle that the segment pierces: across the separating axis of
// least overlap (the face's normal and the capsule's axis crossed with the edges).
void TriangleExit(const AxisCapsule& c, const V v[3], V n, V& normal, V& point) {
    V axes[4];
    int count = 0;
    if (n.sqrMagnitude() > 0.5f) axes[count++] = n;
    for (int i = 0; i < 3; ++i) {
        const V x = V::Cross(c.axis, v[(i + 1) % 3] - v[i]);
        const float x2 = x.sqrMagnitude();
        if (x2 > 1e-10f) axes[count++] = x / std::sqrt(x2);
    }
    float least = INFINITY;
    normal = n.sqrMagnitude() > 0.5f ? n : V::up();
    for (int i = 0; i < count; ++i) {
        const V ax = axes[i];
        const float p0 = Dot(v[0], ax), p1 = Dot(v[1], ax), p2 = Dot(v[2], ax);
        const float lo = std::min({p0, p1, p2}), hi = std::max({p0, p1, p2});
        const float s = Dot(c.center, ax), hw = c.halfSegment * std::fabs(Dot(c.axis, ax));
        const float up = hi - (s - hw), down = (s + hw) - lo; // pushes along +ax and -ax
        if (up < least) {
            least = up;
            normal = ax;
        }
        if (down < least) {
            least = down;
            normal = -ax;
        }
    }
    const float an = Dot(c.axis, normal);
    const V deepest = c.center - c.axis * (an > 0 ? c.halfSegment : an < 0 ? -c.halfSegment : 0.0f);
    point = ClosestOnTriangle(deepest, v[0], v[1], v[2]);
}

V UnitNormal(const V v[3]) {
    const V n = V::Cross(v[1] - v[0], v[2] - v[0]);
    const float n2 = n.sqrMagnitude();
    return n2 > 1e-20f ? n / std::sqrt(n2) : V::zero();
}

bool TriangleOverlap(const AxisCapsule& c, const V v[3], V n, V* normal, V* point) {
    {
        const V q = ClosestOnTriangle(c.center, v[0], v[1], v[2]);
        if ((c.center - q).magnitude() - c.halfSegment >= c.radius) return false;
    }
    const V p0 = c.center - c.axis * c.halfSegment, seg = c.axis * (2 * c.halfSegment);
    if (c.halfSegment > 0 && n != V::zero()) {
        const float d0 = Dot(p0 - v[0], n), d1 = Dot(p0 + seg - v[0], n);
        if (((d0 <= 0 && d1 >= 0) || (d0 >= 0 && d1 <= 0)) && d0 != d1 &&
            InsideTriangle(p0 + seg * (d0 / (d0 - d1)), v, n)) {
            if (normal) TriangleExit(c, v, n, *normal, *point);
            return true;
        }
    }
    NearestPair nearest;
    for (int i = 0; i < (c.halfSegment > 0 ? 2 : 1); ++i) {
        const V end = i == 0 ? p0 : p0 + seg;
        const V q = ClosestOnTriangle(end, v[0], v[1], v[2]);
        nearest.Offer((end - q).sqrMagnitude(), end, q);
    }
    if (c.halfSegment > 0)
        for (int i = 0; i < 3; ++i) {
            V cs, ct;
            const float d2 = ClosestSegmentSegment(p0, seg, v[i], v[(i + 1) % 3] - v[i], cs, ct);
            nearest.Offer(d2, cs, ct);
        }
    return nearest.Overlaps(c.radius, normal, point, [&](V& out, V& p) { TriangleExit(c, v, n, out, p); });
}

} // namespace

float ClosestSegmentSegment(V p1, V d1, V p2, V d2, V& c1, V& c2) {
    constexpr float kEps = 1e-12f;
    const V r = p1 - p2;
    const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    float s, u;
    if (a <= kEps && e <= kEps) {
        s = u = 0;
    } else if (a <= kEps) {
        s = 0;
        u = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Dot(d1, r);
        if (e <= kEps) {
            u = 0;
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Dot(d1, d2), denom = a * e - b * b;
            s = denom != 0 ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            u = (b * s + f) / e;
            if (u < 0) {
                u = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (u > 1) {
                u = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * u;
    return (c1 - c2).sqrMagnitude();
}

BoxFrame BoxFrame::For(Vector3 half, Vector3 axis) {
    BoxFrame b;
    b.half = half;
    b.axis = axis;
    const V boxAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        const V x = V::Cross(axis, boxAxes[i]);
        b.acrossLength2[i] = x.sqrMagnitude();
        b.across[i] = b.acrossLength2[i] > 0 ? x / std::sqrt(b.acrossLength2[i]) : V::zero();
        b.acrossReach[i] = Dot(half, Abs(b.across[i]));
    }
    const V h = half;
    int k = 0;
    for (float s1 : {-1.0f, 1.0f})
        for (float s2 : {-1.0f, 1.0f}) {
            b.edges[k++] = {{-h.x, s1 * h.y, s2 * h.z}, {1, 0, 0}, 2 * h.x, {}, {}};
            b.edges[k++] = {{s1 * h.x, -h.y, s2 * h.z}, {0, 1, 0}, 2 * h.y, {}, {}};
            b.edges[k++] = {{s1 * h.x, s2 * h.y, -h.z}, {0, 0, 1}, 2 * h.z, {}, {}};
        }
    for (Edge& e : b.edges) {
        const V to = e.from + e.along * e.length;
        e.lo = {std::min(e.from.x, to.x), std::min(e.from.y, to.y), std::min(e.from.z, to.z)};
        e.hi = {std::max(e.from.x, to.x), std::max(e.from.y, to.y), std::max(e.from.z, to.z)};
    }
    return b;
}

SweepOutcome SweepCapsuleBox(const AxisCapsule& c, Vector3 d, const BoxFrame& box, ConvexContact& out) {
    const V half = box.half;
    // Nothing within reach of the centre's path: the box grown by all the capsule spans.
    const V reach = half + Abs(c.axis) * c.halfSegment + V{c.radius, c.radius, c.radius};
    if (!SegmentTouchesBox(c.center, d, reach)) return SweepOutcome::Miss;
    if (BoxOverlap(c, box, &out.normal, &out.point)) {
        out.t = 0;
        return SweepOutcome::Inside;
    }
    Earliest best;
    const V p0 = c.center - c.axis * c.halfSegment;
    for (int i = 0; i < (c.halfSegment > 0 ? 2 : 1); ++i) {
        const V end = i == 0 ? p0 : c.center + c.axis * c.halfSegment;
        float t;
        V n, p;
        // An end sphere against the box: its centre against the box rounded by the radius.
        if (SweepCapsuleUprightBox(end, d, half, 0, c.radius, t, n, p) != SweepOutcome::Miss)
            best.Offer(t, n, p);
    }
    if (c.halfSegment > 0) {
        for (int k = 0; k < 12; ++k) {
            const BoxFrame::Edge& e = box.edges[k];
            InteriorAgainstEdge(c, d, e.from, e.along, e.length, box.across[k % 3], box.acrossLength2[k % 3],
                                best);
        }
        for (float x : {-half.x, half.x})
            for (float y : {-half.y, half.y})
                for (float z : {-half.z, half.z})
                    InteriorAgainstCorner(c, d, {x, y, z}, best);
    }
    if (best.t > 1) return SweepOutcome::Miss;
    out.t = std::max(0.0f, best.t);
    out.normal = best.normal.normalized();
    out.point = best.point;
    return SweepOutcome::Hit;
}

Vector3 TriangleNormal(Vector3 a, Vector3 b, Vector3 v) {
    const V tri[3] = {a, b, v};
    return UnitNormal(tri);
}

SweepOutcome SweepCapsuleTriangle(const AxisCapsule& c, Vector3 d, Vector3 a, Vector3 b, Vector3 v, Vector3 n,
                                  ConvexContact& out) {
    const V tri[3] = {a, b, v};
    float clear[2]; // signed distance of each end's centre to the plane, at the start
    {
        // The swept capsule is its segment's parallelogram grown by the radius: when all four
        // corners stay the radius clear of the triangle's plane on one side, it never reaches it
        // (the usual case of ground under a walking capsule).
        const V p0 = c.center - c.axis * c.halfSegment - a, p1 = c.center + c.axis * c.halfSegment - a;
        const float s0 = Dot(p0, n), s1 = Dot(p1, n), dn = Dot(d, n);
        const float lo = std::min({s0, s1, s0 + dn, s1 + dn}), hi = std::max({s0, s1, s0 + dn, s1 + dn});
        if (lo >= c.radius || hi <= -c.radius) return SweepOutcome::Miss;
        clear[0] = s0;
        clear[1] = s1;
    }
    const float dn = Dot(d, n);
    if (TriangleOverlap(c, tri, n, &out.normal, &out.point)) {
        out.t = 0;
        return SweepOutcome::Inside;
    }
    V along[3];
    float length[3];
    for (int i = 0; i < 3; ++i) {
        const V e = tri[(i + 1) % 3] - tri[i];
        length[i] = e.magnitude();
        along[i] = length[i] > 0 ? e / length[i] : V::up();
    }
    Earliest best;
    const V p0 = c.center - c.axis * c.halfSegment;
    for (int k = 0; k < (c.halfSegment > 0 ? 2 : 1); ++k) {
        // An end sphere that stays the radius clear of the plane on one side meets nothing here.
        const float d0 = clear[k];
        if (std::min(d0, d0 + dn) >= c.radius || std::max(d0, d0 + dn) <= -c.radius) continue;
        const V end = k == 0 ? p0 : c.center + c.axis * c.halfSegment;
        // The face, offset by the radius on either side: where it is met inside the triangle, the
        // sphere enters the rounded triangle there, before any of its rim...
        if (n != V::zero()) {
            float t = -1, side = 1;
            if (d0 > c.radius && dn < 0) {
                t = (c.radius - d0) / dn;
            } else if (d0 < -c.radius && dn > 0) {
                t = (-c.radius - d0) / dn;
                side = -1;
            }
            if (t >= 0 && t <= 1) {
                const V x = end + d * t - n * (side * c.radius);
                if (InsideTriangle(x, tri, n)) {
                    best.Offer(t, n * side, x);
                    continue;
                }
            }
        }
        // ...else at its rim: the edges rounded into capsules, which include the corners.
        for (int i = 0; i < 3; ++i)
            PointAgainstEdgeCapsule(end, d, tri[i], along[i], length[i], c.radius, best);
    }
    if (c.halfSegment > 0)
        for (int i = 0; i < 3; ++i) {
            if (length[i] > 0) InteriorAgainstEdge(c, d, tri[i], along[i], length[i], best);
            InteriorAgainstCorner(c, d, tri[i], best);
        }
    if (best.t > 1) return SweepOutcome::Miss;
    out.t = std::max(0.0f, best.t);
    out.normal = best.normal.normalized();
    out.point = best.point;
    return SweepOutcome::Hit;
}

bool CapsuleOverlapsBox(const AxisCapsule& c, const BoxFrame& box) {
    return BoxOverlap(c, box, nullptr, nullptr);
}

bool CapsuleOverlapsTriangle(const AxisCapsule& c, Vector3 a, Vector3 b, Vector3 v, Vector3 n) {
    const V tri[3] = {a, b, v};
    return TriangleOverlap(c, tri, n, nullptr, nullptr);
}

} // namespace engine::physics
