#pragma once
#include "engine/Component.h"

namespace rumbo::hud {

// Sets how its canvas scales to the screen: landscape screens keep the 1280x720 layout scaled by a
// blend of width and height (a 21:9 window gets a wider, shorter canvas), while an upright phone
// gets a canvas exactly 720 units wide, however tall, so the upright layout's rows fit on a
// 19.5:9 phone as on a 16:9 one.
class CanvasFit : public engine::Component {
    RUMBO_COMPONENT(CanvasFit, engine::Component)
public:
    void Awake() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Apply();
};

} // namespace rumbo::hud
