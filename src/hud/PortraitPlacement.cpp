/*
 * Chooses between two placements by the canvas's width over height and applies the choice to the
 * element, leaving its pivot as it is.
 */
#include "hud/PortraitPlacement.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace rumbo::hud {

void PortraitPlacement::Apply() {
    auto* rt = GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return;
    const engine::Rect screen = canvas->rect();
    // A canvas of zero height takes the landscape placement.
    const bool narrow = screen.height > 0 && screen.width / screen.height < narrowAspect;
    const Place& p = narrow ? portrait : landscape;
    rt->Place(p.anchor, p.size, p.offset, rt->pivot);
}

} // namespace rumbo::hud
