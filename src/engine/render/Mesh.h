#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Bounds {
    Vector3 min, max;
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};

// Triangles with per-vertex normals and texture coordinates, in the game's axes (x right, y up,
// z forward). Front faces wind clockwise seen from outside, as in the engine the game was tuned
// on; in plain vector terms, Cross(b - a, c - a) of a triangle points out of the surface. The
// front-end keeps these axes (left-handed view and projection) and culls with clockwise as the
// front face.
class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles; // three indices per triangle

    Bounds bounds() const;
    // Same counts of vertices, normals and uvs, whole triangles, indices in range.
    bool IsValid() const;
    size_t triangleCount() const { return triangles.size() / 3; }

    // Primitives centred on the origin. Counts below the minimum are raised to it.
    static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one());
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Upright along y; `height` includes both caps (at least 2 × radius).
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 24,
                                         int capRings = 8);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 24);
    // Lies in the xz plane facing up.
    static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int subdivisions = 10);

private:
    uint32_t AddVertex(Vector3 p, Vector3 n, Vector2 t);
    // Adds the triangle wound so that it faces along its vertices' normals; drops slivers.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d); // a b c d around the edge
};

} // namespace engine
