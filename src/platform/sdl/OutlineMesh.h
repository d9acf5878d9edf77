#pragma once
#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace platform::sdl {

// What the outline pass needs of a mesh. The outline is the mesh's back faces pushed out along
// the vertex normals; where a mesh has hard edges (a box: three normals at each corner) that shell
// would split open, so each vertex is pushed along the average normal of every vertex at its place.
class OutlineMesh {
public:
    // One normal per vertex. Vertices closer than `weld` share their normal; a vertex whose
    // average cancels out (a flat card's two sides) keeps its own.
    static std::vector<engine::Vector3> SmoothNormals(const std::vector<engine::Vector3>& positions,
                                                      const std::vector<engine::Vector3>& normals,
                                                      float weld = 1e-4f);
    // Area-weighted face normals per vertex, for a mesh that came without normals. Faces point
    // along Cross(b - a, c - a), the engine's winding.
    static std::vector<engine::Vector3> FaceNormals(const std::vector<engine::Vector3>& positions,
                                                    const std::vector<uint32_t>& triangles);
};

} // namespace platform::sdl
