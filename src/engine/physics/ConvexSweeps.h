#pragma once
// Closed-form sweeps and overlaps of a capsule whose axis may point anywhere, against a box and
// against a triangle, each in the shape's own frame. They serve the static shapes that are not
// upright boxes or planes: a tilted box seen from its own frame sees the upright capsule tilted,
// and a mesh is its triangles. Internal to the physics world. Units: metres; `t` is the fraction
// of the displacement.
//
// The first contact of two convex shapes is between a pair of features, so a sweep is the earliest
// of a few small closed-form tests: each end sphere of the capsule against the shape rounded by the
// radius (faces, then edges as capsules, which include the corners), the inside of the capsule's
// segment against the shape's edges (two lines coming within the radius) and against its corners
// (a point meeting a cylinder). A face meets the inside of the segment only when the two are
// parallel, and then an end or an edge touches at the same moment.
#include "engine/math/Vector3.h"
#include "engine/physics/CapsuleMath.h"

namespace engine::physics {

// A capsule in a shape's frame: the segment center ± axis · halfSegment (axis of unit length),
// grown by radius.
struct AxisCapsule {
    Vector3 center;
    Vector3 axis{0, 1, 0};
    float halfSegment = 0;
    float radius = 0;
};

// What every sweep of upright capsules against one box shares, worked out once when the box is
// placed rather than at every sweep: the box [-half, half], the capsules' axis in its frame, that
// axis crossed with each of the box's axes (the directions across its edges) with how far the box
// reaches along them, and its edges with their bounds.
struct BoxFrame {
    struct Edge {
        Vector3 from, along; // along: unit, one of the box's axes
        float length = 0;
        Vector3 lo, hi;
    };
    Vector3 half;
    Vector3 axis{0, 1, 0};
    Vector3 across[3];        // unit length; zero where the two are parallel
    float acrossLength2[3]{}; // squared length before normalising: 1 - (axis · box axis)²
    float acrossReach[3]{};   // half · |across|: how far the box reaches along each
    Edge edges[12];           // along x, y and z in turn
    static BoxFrame For(Vector3 half, Vector3 axis);
};

struct ConvexContact {
    float t = 1;
    Vector3 normal; // out of the shape, towards the capsule (unit)
    Vector3 point;  // on the shape
};

// First contact of the capsule moving by d with the box. Inside when they already overlap (t = 0):
// the normal is then the shortest way out for the capsule, from the closest points while the
// segment stays outside the box, else across the separating axis of least overlap. The box's
// frame is that of the capsule's axis.
SweepOutcome SweepCapsuleBox(const AxisCapsule& c, Vector3 d, const BoxFrame& box, ConvexContact& out);

// The same against the triangle abc, solid from both sides; n is its TriangleNormal.
SweepOutcome SweepCapsuleTriangle(const AxisCapsule& c, Vector3 d, Vector3 a, Vector3 b, Vector3 v, Vector3 n,
                                  ConvexContact& out);
// Unit normal of abc by the right hand; zero for a triangle with no area.
Vector3 TriangleNormal(Vector3 a, Vector3 b, Vector3 v);

// Whether the capsule and the shape are closer than the capsule's radius.
bool CapsuleOverlapsBox(const AxisCapsule& c, const BoxFrame& box);
bool CapsuleOverlapsTriangle(const AxisCapsule& c, Vector3 a, Vector3 b, Vector3 v, Vector3 n);

// Squared distance between the segments p1 + s·d1 and p2 + u·d2 (s, u in [0, 1]) and their closest
// points (Ericson, Real-Time Collision Detection, 5.1.9).
float ClosestSegmentSegment(Vector3 p1, Vector3 d1, Vector3 p2, Vector3 d2, Vector3& c1, Vector3& c2);

} // namespace engine::physics
