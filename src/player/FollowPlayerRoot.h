#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class SceneObject;
}

namespace rumbo {

// Keeps the camera root (the object the orbit camera follows) at the player's position plus a
// fixed world offset, after all per-frame updates. Leaves the rotation to MovementInput.
class FollowPlayerRoot : public engine::Component {
    RUMBO_COMPONENT(FollowPlayerRoot, engine::Component)
public:
    engine::Ref<engine::SceneObject> player; // whom to follow; may be empty
    engine::Vector3 offset{};                // world-space offset from the player's position

    void LateUpdate() override;
};

} // namespace rumbo
