#pragma once
#include "engine/Component.h"

namespace rumbo::hud {

// Keeps its element (stretched over its canvas) inside the screen's safe area and clear of the
// banners on show, so the interface laid out in it is never under a notch, a home indicator or an
// ad: a banner along the top moves the top edge down by its height while it shows. Refitted every
// frame, before the frame is drawn.
class ScreenFrame : public engine::Component {
    RUMBO_COMPONENT(ScreenFrame, engine::Component)
public:
    void Start() override { Fit(); }
    void LateUpdate() override { Fit(); }
    void Fit();
};

} // namespace rumbo::hud
