/*
 * Supplies the shared meshes that props and fighters are built from. Each function keeps its mesh
 * in a static local, built on the first call and handed out as the same pointer afterwards, so
 * callers share one copy and must not expect a private one. The round and flat primitives come
 * from the engine's own builders; the cone and the face band are put together here vertex by
 * vertex.
 */
#include "content/MeshKit.h"

#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"

#include <cmath>

namespace rumbo::content {

using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

std::shared_ptr<const Mesh> MeshKit::Sphere() {
    static const std::shared_ptr<const Mesh> m = Mesh::Sphere(0.5f, 20, 14);
    return m;
}

std::shared_ptr<const Mesh> MeshKit::Capsule() {
    static const std::shared_ptr<const Mesh> m = Mesh::Capsule(0.5f, 2.0f, 16, 6);
    return m;
}

std::shared_ptr<const Mesh> MeshKit::Cylinder() {
    static const std::shared_ptr<const Mesh> m = Mesh::Cylinder(0.5f, 2.0f, 20);
    return m;
}

std::shared_ptr<const Mesh> MeshKit::Box() {
    static const std::shared_ptr<const Mesh> m = Mesh::Box(Vector3::one());
    return m;
}

std::shared_ptr<const Mesh> MeshKit::Cone() {
    static const std::shared_ptr<const Mesh> m = [] {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "Cone";
        const int n = 18;
        // Scales (sin, 0.5, cos) to length 1: about 0.894 outwards and 0.447 upwards.
        const float slope = 1.0f / std::sqrt(1.0f + 0.25f); // normal tilt of a cone of radius 0.5, height 1
        for (int i = 0; i < n; ++i) {
            float a0 = engine::Mathf::PI * 2 * i / n, a1 = engine::Mathf::PI * 2 * (i + 1) / n;
            Vector3 p0{0.5f * std::sin(a0), 0, 0.5f * std::cos(a0)},
                p1{0.5f * std::sin(a1), 0, 0.5f * std::cos(a1)};
            Vector3 apex{0, 1, 0};
            Vector3 n0{std::sin(a0) * slope, 0.5f * slope, std::cos(a0) * slope};
            Vector3 n1{std::sin(a1) * slope, 0.5f * slope, std::cos(a1) * slope};
            // Taken before the insert, so it is the index of this slice's first vertex. Slices
            // share no vertices, which lets each have its own apex normal; 18 slices of 6 vertices
            // make 108.
            auto base = static_cast<uint32_t>(mesh->vertices.size());
            mesh->vertices.insert(mesh->vertices.end(), {p0, p1, apex});
            mesh->normals.insert(mesh->normals.end(), {n0, n1, (n0 + n1).normalized()});
            mesh->uv.insert(mesh->uv.end(),
                            {Vector2{float(i) / n, 0}, Vector2{float(i + 1) / n, 0}, Vector2{0.5f, 1}});
            // Outward: Cross(b - a, c - a) points away from the axis.
            mesh->triangles.insert(mesh->triangles.end(), {base, base + 1, base + 2});
            // The base needs its own copies of p0 and p1, since their normals point down here and
            // not along the side.
            auto cb = static_cast<uint32_t>(mesh->vertices.size());
            mesh->vertices.insert(mesh->vertices.end(), {Vector3{0, 0, 0}, p0, p1});
            mesh->normals.insert(mesh->normals.end(), {Vector3::down(), Vector3::down(), Vector3::down()});
            mesh->uv.insert(mesh->uv.end(), {Vector2{0.5f, 0.5f}, Vector2{0, 0}, Vector2{1, 0}});
            // The last two indices are swapped against the side's order, which turns the triangle
            // to face down.
            mesh->triangles.insert(mesh->triangles.end(), {cb, cb + 2, cb + 1});
        }
        return mesh;
    }();
    return m;
}

std::shared_ptr<const Mesh> MeshKit::FaceBand() {
    static const std::shared_ptr<const Mesh> m = [] {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "FaceBand";
        const int columns = 10;
        const float span = 0.75f; // radians either side of forward
        for (int i = 0; i <= columns; ++i) {
            // From the fighter's right (the viewer's left) across to its left.
            const float a = span - 2 * span * i / columns;
            // On a unit circle the position and the outward normal are the same vector. At i = 5
            // the angle is 0, so n is straight ahead and u is 0.5.
            const Vector3 n{std::sin(a), 0, std::cos(a)};
            const float u = float(i) / columns;
            mesh->vertices.insert(mesh->vertices.end(), {n + Vector3{0, -0.5f, 0}, n + Vector3{0, 0.5f, 0}});
            mesh->normals.insert(mesh->normals.end(), {n, n});
            mesh->uv.insert(mesh->uv.end(), {Vector2{u, 0}, Vector2{u, 1}});
        }
        // Quad i joins columns i and i + 1, so 11 columns of vertices give 10 quads. The last one,
        // i = 9, uses vertices 18 to 21, the end of the list.
        for (uint32_t i = 0; i < columns; ++i) {
            const uint32_t a = 2 * i, d = a + 1, b = a + 2, c = a + 3; // a b bottom, d c top
            mesh->triangles.insert(mesh->triangles.end(), {a, c, b, a, d, c});
        }
        return mesh;
    }();
    return m;
}

std::shared_ptr<const Mesh> MeshKit::Ground() {
    static const std::shared_ptr<const Mesh> m = Mesh::Plane(1, 1, 8);
    return m;
}

} // namespace rumbo::content
