/*
 * Registers a control with the UI event system while it is enabled and works out where pointers
 * can hit it.
 */
#include "engine/ui/PointerTarget.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

RectTransform* PointerTarget::rectTransform() const {
    return GetComponent<RectTransform>();
}

Rect PointerTarget::HitRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->ScreenRect();
    if (!expandsHitArea()) return r;
    const Canvas* c = rt->canvas();
    // The minimum is in screen pixels, like the rectangle it widens. A control outside any canvas
    // has a minimum of 0.
    float min = c ? c->MinTouchTargetPixels() : 0;
    return r.AtLeast(min, min);
}

void PointerTarget::OnEnable() {
    Engine::Current().GetService<UIEventSystem>().AddTarget(this);
}

void PointerTarget::OnDisable() {
    if (auto* ui = Engine::Current().FindService<UIEventSystem>()) ui->RemoveTarget(this);
}

} // namespace engine
