#pragma once
#include <cstddef>
#include <memory>
#include <unordered_map>

namespace engine {
class Mesh;
}

namespace platform::sdl {

// GPU copies of the game's meshes: one vertex array each, with the outline normals beside the
// surface normals. Meshes are made once and not edited afterwards; a mesh whose counts change is
// uploaded again all the same. A copy goes when its mesh is gone (Collect, once a frame).
class GlMeshCache {
public:
    struct Entry {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        // Bounding sphere in the mesh's own space, for culling.
        float cx = 0, cy = 0, cz = 0, radius = 0;
        // A coarser copy for small on-screen sizes and shadow maps (MeshSimplifier), or null.
        const Entry* coarse = nullptr;
        // Whether the VAO's per-instance attributes are enabled with their divisor: that is VAO
        // state, set once by the first instanced draw rather than again for every batch.
        mutable bool instanceLayout = false;
    };

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // Null for a mesh that is empty or broken (logged once).
    const Entry* Get(const std::shared_ptr<const engine::Mesh>& mesh);
    void Collect();
    size_t size() const { return entries_.size(); }

private:
    struct Slot {
        std::weak_ptr<const engine::Mesh> owner;
        Entry gl;
        Entry coarse;
        size_t vertices = 0, triangles = 0;
        bool broken = false;
    };
    void Upload(Slot& s, const engine::Mesh& m);
    static bool Fill(Entry& e, const engine::Mesh& m);
    static void Release(Entry& e);
    std::unordered_map<const engine::Mesh*, Slot> entries_;
};

} // namespace platform::sdl
