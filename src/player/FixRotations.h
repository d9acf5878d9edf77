#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace rumbo {

class MovementInput;

// Drives the camera orbit once per frame after all per-frame updates. GameManager switches it on
// and off with the play state; while off the camera root keeps its last rotation.
class FixRotations : public engine::Component {
    RUMBO_COMPONENT(FixRotations, engine::Component)
public:
    engine::Ref<MovementInput> movementInput;

    void Start() override;
    void LateUpdate() override;
};

} // namespace rumbo
