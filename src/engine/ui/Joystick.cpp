/*
 * Turns one finger or an input action into a deflection and moves the handle to match. Both
 * sources end in SetFrom() and then PlaceHandle(). pointer_ names the finger in charge: while it
 * is set the action is ignored, and lifting or cancelling that finger clears it and zeroes the
 * input.
 */
#include "engine/ui/Joystick.h"

#include "engine/Engine.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionSystem.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

void Joystick::SetFrom(Vector2 raw) {
    if (!std::isfinite(raw.x) || !std::isfinite(raw.y)) raw = {};
    // The length is clamped before the dead zone is tested, and what passes is not rescaled: (3,
    // 4) becomes (0.6, 0.8), and a length of 0.06 stays 0.06.
    raw = Vector2::ClampMagnitude(raw, 1);
    input = raw.magnitude() <= deadZone ? Vector2{} : raw;
}

void Joystick::FollowPointer(Vector2 p) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->ScreenRect();
    Vector2 radius{r.width / 2, r.height / 2};
    Vector2 off = p - r.center();
    // Each axis is measured against its own half size: 25 pixels right of centre on a stick 100
    // wide gives x 0.5. An axis without size reads 0.
    SetFrom({radius.x > 0 ? off.x / radius.x : 0, radius.y > 0 ? off.y / radius.y : 0});
    PlaceHandle();
}

Vector2 Joystick::ScreenPointFor(Vector2 deflection) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->ScreenRect();
    return r.center() + Vector2{deflection.x * r.width / 2, deflection.y * r.height / 2};
}

void Joystick::ResetInput() {
    input = {};
    PlaceHandle();
}

void Joystick::PlaceHandle() {
    RectTransform* h = handle.get();
    const RectTransform* rt = rectTransform();
    if (!h || !rt) return;
    // Uses the layout size, not the screen size. At width 200 and handleRange 1, input.x 0.5 moves
    // the handle 50 units.
    Vector2 size = rt->rect().size();
    h->anchoredPosition = {input.x * size.x / 2 * handleRange, input.y * size.y / 2 * handleRange};
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    if (IsDragged()) return; // a second finger on the stick does not take it over
    pointer_ = e.pointerId;
    FollowPointer(e.position);
}

void Joystick::OnPointerDrag(const PointerEventData& e) {
    if (e.pointerId == pointer_) FollowPointer(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
    OnPointerCancel(e.pointerId);
}

void Joystick::OnPointerCancel(int pointerId) {
    if (pointerId != pointer_) return;
    pointer_ = kNoPointer;
    ResetInput();
}

void Joystick::OnDisable() {
    PointerTarget::OnDisable();
    pointer_ = kNoPointer;
    ResetInput();
}

void Joystick::OnInputFrame() {
    if (IsDragged() || followAction.empty()) return;
    auto* actions = Engine::Current().FindService<InputActionSystem>();
    InputAction* a = actions ? actions->FindEnabledAction(followAction) : nullptr;
    // A missing or disabled action gives zero, so the stick springs back to the centre.
    SetFrom(a ? a->ReadValue<Vector2>() : Vector2{});
    PlaceHandle();
}

} // namespace engine
