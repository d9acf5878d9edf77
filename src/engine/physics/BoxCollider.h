#pragma once
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

// A static box, placed by its object's position, rotation and scale. Walls, steps and crates.
class BoxCollider : public Collider {
    RUMBO_COMPONENT(BoxCollider, Collider)
public:
    // Local centre and size (m), before the object's scale.
    Vector3 center() const { return center_; }
    Vector3 size() const { return size_; }
    void SetCenter(Vector3 c);
    // Negative sizes count as their magnitude.
    void SetSize(Vector3 s);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
};

} // namespace engine
