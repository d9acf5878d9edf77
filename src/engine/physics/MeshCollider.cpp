/*
 * Checks and stores an indexed triangle mesh, and keeps the collider registered with the physics
 * world while enabled. A mesh set while registered makes the world refresh it at once.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/CapsuleMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    const char* fault = nullptr;
    if (triangles.size() % 3 != 0) fault = "the index count is not a multiple of three";
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) fault = "an index is out of range";
    // Each check overwrites the last, so the log names only the final fault found.
    for (const Vector3& v : vertices)
        if (!physics::IsFinite(v)) fault = "a vertex is not finite";
    if (fault) {
        Log::Errorf("MeshCollider on {}: mesh refused ({}; {} vertices, {} indices)", name(), fault,
                    vertices.size(), triangles.size());
        // A refused mesh empties the collider instead of keeping its previous triangles, so the
        // refresh below is needed then too.
        vertices.clear();
        triangles.clear();
    }
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    if (world_) world_->RefreshStatic(*this);
    return fault == nullptr;
}

void MeshCollider::OnEnable() {
    Engine::Current().GetService<PhysicsWorld>().AddStatic(*this);
}

void MeshCollider::OnDisable() {
    if (world_) world_->RemoveStatic(*this);
}

} // namespace engine
