#pragma once
#include <memory>

namespace engine {
class Mesh;
}

namespace rumbo::content {

// Unit primitives made once per process and shared by every renderer (meshes never change once
// made); parts get their size from their object's scale.
struct MeshKit {
    static std::shared_ptr<const engine::Mesh> Sphere();   // diameter 1
    static std::shared_ptr<const engine::Mesh> Capsule();  // diameter 1, length 2
    static std::shared_ptr<const engine::Mesh> Cylinder(); // diameter 1, height 2
    static std::shared_ptr<const engine::Mesh> Box();      // 1 x 1 x 1
    static std::shared_ptr<const engine::Mesh> Cone();     // base diameter 1, height 1, apex up
    // A band of a unit cylinder about y, ±43 degrees either side of forward, 1 high, facing out:
    // scaled to a head's radii it hugs the face. Seen from the front, u runs left to right, so
    // a sheet drawn left to right reads that way on the face.
    static std::shared_ptr<const engine::Mesh> FaceBand();
    // A large ground square facing up, 1 x 1 with uv 0..1 (tile it with the texture scale).
    static std::shared_ptr<const engine::Mesh> Ground();
};

} // namespace rumbo::content
