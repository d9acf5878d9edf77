/*
 * Holds indexed triangle geometry and builds the basic shapes, centred on the origin. The builders
 * add vertices through AddVertex, then join the returned indices with AddTriangle or AddQuad.
 * AddTriangle sets the winding from the vertex normals, so builders need correct normals but may
 * list corners in either direction. Vertices are repeated wherever a normal or texture coordinate
 * must differ at one position.
 */
#include "engine/render/Mesh.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Covers every vertex, including those no triangle uses; an empty mesh gives default bounds.
Bounds Mesh::bounds() const {
    if (vertices.empty()) return {};
    Bounds b{vertices[0], vertices[0]};
    for (auto& v : vertices) {
        b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y), std::min(b.min.z, v.z)};
        b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y), std::max(b.max.z, v.z)};
    }
    return b;
}

// Also requires one normal and one uv per vertex, so that one index serves all three arrays.
bool Mesh::IsValid() const {
    if (normals.size() != vertices.size() || uv.size() != vertices.size() || triangles.size() % 3 != 0)
        return false;
    return std::all_of(triangles.begin(), triangles.end(), [&](uint32_t i) { return i < vertices.size(); });
}

uint32_t Mesh::AddVertex(Vector3 p, Vector3 n, Vector2 t) {
    vertices.push_back(p);
    normals.push_back(n.normalized());
    uv.push_back(t);
    return static_cast<uint32_t>(vertices.size() - 1);
}

// The vertices must already be added with their normals. The cross product's length is twice the
// area, and below 1e-7 the triangle is dropped, so a mesh can end up with fewer triangles than
// were asked for.
void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    Vector3 cross = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    if (cross.sqrMagnitude() < 1e-14f) return; // a pole's sliver
    Vector3 n = normals[a] + normals[b] + normals[c];
    // Turns the face to the side its normals point to.
    if (Vector3::Dot(cross, n) < 0) std::swap(b, c);
    triangles.insert(triangles.end(), {a, b, c});
}

// Corners go round the edge and the split runs from a to c. Where two corners meet at a pole, one
// half is dropped and the other closes the surface.
void Mesh::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

std::shared_ptr<Mesh> Mesh::Box(Vector3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    Vector3 h = size * 0.5f;
    // Each face: outward normal and its up axis as seen from outside.
    const Vector3 faces[6][2] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},
                                 {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
    for (auto& f : faces) {
        Vector3 n = f[0], up = f[1];
        // For the face with normal -z and up +y this gives +x. Four vertices per face, 24 in all,
        // keep the edges sharp.
        Vector3 right = Vector3::Cross(up, -n);
        Vector3 c = Vector3::Scale(n, h), r = Vector3::Scale(right, h), u = Vector3::Scale(up, h);
        uint32_t bl = m->AddVertex(c - r - u, n, {0, 0});
        uint32_t tl = m->AddVertex(c - r + u, n, {0, 1});
        uint32_t tr = m->AddVertex(c + r + u, n, {1, 1});
        uint32_t br = m->AddVertex(c + r - u, n, {1, 0});
        m->AddQuad(bl, tl, tr, br);
    }
    return m;
}

// rings spans pole to pole and is halved for each cap: 16 gives 8, and an odd 9 gives 4.
std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    return Capsule(radius, 2 * radius, segments, std::max(2, rings / 2));
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int capRings) {
    auto m = std::make_shared<Mesh>();
    radius = std::max(radius, 1e-4f);
    // height includes both caps, so anything under the diameter becomes a sphere. Radius 0.5 and
    // height 2 leave a straight part from -0.5 to 0.5.
    height = std::max(height, 2 * radius);
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    m->name = height > 2 * radius ? "Capsule" : "Sphere";
    float half = (height - 2 * radius) * 0.5f;
    // Rows from the bottom pole to the top; the straight part joins the two equator rows.
    struct R {
        float lat, y;
    };
    std::vector<R> rows;
    // With capRings 2 the latitudes are -90, -45, 0 and then 0, 45, 90; a sphere skips the second
    // 0 and has five rows.
    for (int i = 0; i <= capRings; ++i)
        rows.push_back({-90.0f + 90.0f * i / capRings, -half});
    int first = half > 0 ? 0 : 1; // a sphere has one equator row, not two
    for (int i = first; i <= capRings; ++i)
        rows.push_back({90.0f * i / capRings, half});
    std::vector<uint32_t> prev, cur;
    for (size_t r = 0; r < rows.size(); ++r) {
        cur.clear();
        float lat = rows[r].lat * Mathf::Deg2Rad;
        float y = std::sin(lat) * radius + rows[r].y;
        // Follows height, not latitude, so the texture is not stretched along the straight part.
        float v = (y + height * 0.5f) / height;
        // The last column repeats the first one's position with u 1; sharing it would run the
        // whole texture backwards across the last strip.
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * Mathf::PI * s / segments;
            Vector3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
            Vector3 p{n.x * radius, y, n.z * radius};
            cur.push_back(m->AddVertex(p, n, {static_cast<float>(s) / segments, v}));
        }
        if (r > 0)
            for (int s = 0; s < segments; ++s)
                m->AddQuad(prev[s], prev[s + 1], cur[s + 1], cur[s]);
        prev = cur;
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    radius = std::max(radius, 1e-4f);
    height = std::max(height, 1e-4f);
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    std::vector<uint32_t> bottom, top;
    for (int s = 0; s <= segments; ++s) {
        float lon = 2 * Mathf::PI * s / segments;
        Vector3 n{std::sin(lon), 0, std::cos(lon)};
        float u = static_cast<float>(s) / segments;
        bottom.push_back(m->AddVertex(n * radius + Vector3{0, -h, 0}, n, {u, 0}));
        top.push_back(m->AddVertex(n * radius + Vector3{0, h, 0}, n, {u, 1}));
    }
    for (int s = 0; s < segments; ++s)
        m->AddQuad(bottom[s], bottom[s + 1], top[s + 1], top[s]);
    // The ends need their own rim vertices, as the side's normals point outwards. Both rings run
    // the same way round, and AddTriangle flips the end that needs it.
    for (float side : {-1.0f, 1.0f}) {
        Vector3 n{0, side, 0};
        uint32_t centre = m->AddVertex({0, side * h, 0}, n, {0.5f, 0.5f});
        std::vector<uint32_t> ring;
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * Mathf::PI * s / segments;
            float x = std::sin(lon), z = std::cos(lon);
            ring.push_back(
                m->AddVertex({x * radius, side * h, z * radius}, n, {0.5f + 0.5f * x, 0.5f + 0.5f * z}));
        }
        for (int s = 0; s < segments; ++s)
            m->AddTriangle(centre, ring[s], ring[s + 1]);
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    int n = std::max(subdivisions, 1);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float u = static_cast<float>(x) / n, v = static_cast<float>(z) / n;
            m->AddVertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::up(), {u, v});
        }
    // Rows hold n + 1 vertices, in the order added above: for n 2, at(1, 2) is 7.
    auto at = [n](int x, int z) { return static_cast<uint32_t>(z * (n + 1) + x); };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            m->AddQuad(at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x + 1, z));
    return m;
}

} // namespace engine
