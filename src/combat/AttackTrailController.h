#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class SceneObject;
class TrailRenderer;
} // namespace engine

namespace rumbo {

// Moves the attack trail to the limb the current attack strikes with; the attack clips call
// SetTrailParent through animation events with the limb code.
class AttackTrailController : public engine::Component {
    RUMBO_COMPONENT(AttackTrailController, engine::Component)
public:
    // 0 right hand, 1 left hand, 2 and 3 right foot, anything else left foot.
    void SetTrailParent(int type);

    void Start() override;

    RUMBO_MESSAGES(RUMBO_MESSAGE(AttackTrailController, SetTrailParent))

    // ---- Scene settings
    engine::Ref<engine::TrailRenderer> trail;
    // References
    engine::Ref<engine::SceneObject> rightHand;
    engine::Ref<engine::SceneObject> leftHand;
    engine::Ref<engine::SceneObject> rightFoot;
    engine::Ref<engine::SceneObject> leftFoot;
};

} // namespace rumbo
