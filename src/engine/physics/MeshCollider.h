#pragma once
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

// A static triangle mesh (terrain, ramps, props), placed by its object's position, rotation and
// scale. Triangles collide from both sides.
class MeshCollider : public Collider {
    RUMBO_COMPONENT(MeshCollider, Collider)
public:
    // Local vertices (m) and three vertex indices per triangle. A mesh with an index out of range
    // or a count that is not a multiple of three is refused with a logged error and collides with
    // nothing until a valid one is set.
    bool SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};

} // namespace engine
