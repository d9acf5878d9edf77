#pragma once
#include "engine/Component.h"
#include "hud/UiKit.h"

namespace rumbo::hud {

// Places its element one way on a wide screen and another on a narrow one (a phone held upright),
// where the wide layout's row would not fit: the level's number goes under the top row there.
class PortraitPlacement : public engine::Component {
    RUMBO_COMPONENT(PortraitPlacement, engine::Component)
public:
    Place landscape;
    Place portrait;
    // Canvases narrower than this (width over height) take the portrait placement.
    float narrowAspect = 1.0f;

    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Apply();
};

} // namespace rumbo::hud
