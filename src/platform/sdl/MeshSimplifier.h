#pragma once
#include <memory>

namespace engine {
class Mesh;
}

namespace platform::sdl {

// A coarser copy of a mesh for when it covers few pixels (and for shadow maps, which are soft
// anyway): vertices that fall in the same cell of a grid over the mesh's bounds become one, at
// their mean position and normal; triangles that collapse or turn over go. Good for the smooth,
// rounded primitives the game builds its fighters from; meshes of few triangles are kept as they are.
class MeshSimplifier {
public:
    // Below this the mesh is cheap already and its corners matter more than its cost.
    static constexpr size_t kMinTriangles = 200;

    // `cells` grid divisions along the mesh's longest side. Returns null when the mesh is too small
    // to gain, or when the result would not be at least a third smaller.
    static std::shared_ptr<engine::Mesh> Cluster(const engine::Mesh& mesh, int cells);
};

} // namespace platform::sdl
