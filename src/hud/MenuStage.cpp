/*
 * Moves the showcase to the place for the screen's shape, then projects a world point near it
 * through the main camera and puts the shop button there.
 */
#include "hud/MenuStage.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <cassert>

namespace rumbo::hud {

void MenuStage::Place() {
    assert(showcase);
    const engine::Device& d = engine::Engine::Current().device;
    const bool narrow = d.screenHeight > 0 && float(d.screenWidth) / float(d.screenHeight) < narrowAspect;
    const engine::Vector3 at = narrow ? portrait : landscape;
    showcase->transform().SetPosition(at);

    engine::Camera* camera = engine::Camera::main();
    const engine::Canvas* canvas = shopButton ? shopButton->canvas() : nullptr;
    // The stage has its place by now; only the button needs a camera and a scale above zero, which
    // is divided by below.
    if (!camera || !canvas || canvas->scaleFactor() <= 0) return;
    const engine::Vector3 p = camera->WorldToScreenPoint(at + (narrow ? portraitButton : landscapeButton));
    // A point behind the camera has no usable screen position.
    if (p.z <= 0) return;
    // In the canvas's units from its bottom-left corner.
    const float scale = canvas->scaleFactor();
    const engine::Vector2 size = shopButton->sizeDelta;
    const engine::Vector2 pivot = narrow ? portraitButtonPivot : landscapeButtonPivot;
    // The offset is the button's centre: with pivot y 1 and height 80 it lies 40 units below the
    // projected point.
    shopButton->Place({0, 0}, size,
                      {p.x / scale + size.x * (0.5f - pivot.x), p.y / scale + size.y * (0.5f - pivot.y)});
}

} // namespace rumbo::hud
