/*
 * Picks the canvas's reference resolution and match factor from the device's screen size as it is
 * now, so a turned or resized screen is followed.
 */
#include "hud/CanvasFit.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"

namespace rumbo::hud {

void CanvasFit::Apply() {
    auto* canvas = GetComponent<engine::Canvas>();
    if (!canvas) return;
    const engine::Device& d = engine::Engine::Current().device;
    // A square screen counts as landscape.
    if (d.screenWidth < d.screenHeight) {
        canvas->referenceResolution = {720, 1280};
        canvas->matchWidthOrHeight = 0;
    } else {
        canvas->referenceResolution = {1280, 720};
        canvas->matchWidthOrHeight = 0.5f;
    }
}

} // namespace rumbo::hud
