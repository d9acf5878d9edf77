#pragma once
#include "engine/Component.h"

namespace rumbo {

// Kept for scenes that still carry it; the camera orbit lives in MovementInput and FixRotations.
class CameraRotations : public engine::Component {
    RUMBO_COMPONENT(CameraRotations, engine::Component)
public:
    void Start() override;
    void Update() override;
};

} // namespace rumbo
