/*
 * Keeps a number within a range and shows it by moving the anchors of the fill and the handle. The
 * setters and the pointer all end in Apply, the one place that stores the value: it clamps,
 * rounds, redraws, and notifies only on a real change. A press or drag goes through FollowPointer,
 * which turns a screen point into a fraction for SetNormalizedValue.
 */
#include "engine/ui/Slider.h"

#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

float Slider::normalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v)) return;
    min_ = wholeNumbers ? std::round(v) : v;
    // The bound set last wins: a minimum of 5 over a maximum of 1 lifts the maximum to 5, so Apply
    // gets an ordered range.
    if (max_ < min_) max_ = min_;
    Apply(value_);
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    max_ = wholeNumbers ? std::round(v) : v;
    if (min_ > max_) min_ = max_;
    Apply(value_);
}

void Slider::SetValue(float v) {
    if (!std::isfinite(v)) return;
    Apply(v);
}

void Slider::SetNormalizedValue(float t) {
    if (!std::isfinite(t)) return;
    Apply(Mathf::LerpUnclamped(min_, max_, Mathf::Clamp01(t)));
}

void Slider::Apply(float v) {
    v = Mathf::Clamp(v, min_, max_);
    // Rounding comes before the comparison, so a drag from 2.6 to 2.9 stays at 3 and raises no
    // event.
    if (wholeNumbers) v = std::round(v);
    if (v == value_) {
        // The range may have moved under an unchanged value: 1 in 0 to 1 fills the bar, but in 0
        // to 4 only a quarter of it.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (Trace::Enabled()) Trace::Emit("slider", {{"object", sceneObject()->name}, {"value", value_}});
    // Called last, so a listener that reads the slider finds the new value and visuals in place.
    onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    auto set = [axis](Vector2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
    // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed; the anchors across the
    // slider are left alone.
    if (RectTransform* fill = fillRect.get()) {
        set(fill->anchorMin, reversed ? 1 - t : 0);
        set(fill->anchorMax, reversed ? 1 : t);
    }
    if (RectTransform* handle = handleRect.get()) {
        float at = reversed ? 1 - t : t;
        set(handle->anchorMin, at);
        set(handle->anchorMax, at);
    }
}

void Slider::Start() {
    UpdateVisuals();
}

void Slider::FollowPointer(Vector2 p) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->ScreenRect();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float t =
        horizontal ? (r.width > 0 ? (p.x - r.x) / r.width : 0) : (r.height > 0 ? (p.y - r.y) / r.height : 0);
    // A point 50 pixels into a 200-pixel track gives 0.25, or 0.75 when reversed. Points beyond
    // the ends are clamped by SetNormalizedValue.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    FollowPointer(e.position);
}
void Slider::OnPointerDrag(const PointerEventData& e) {
    FollowPointer(e.position);
}

} // namespace engine
