/*
 * Guards and animates a graphic's alpha. DOFade() writes through SetAlpha(), so tweened values are
 * clamped to 0..1 too, and a non-finite one leaves the alpha unchanged.
 */
#include "engine/ui/Graphic.h"

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

void Graphic::SetAlpha(float a) {
    if (!std::isfinite(a)) return;
    color.a = Mathf::Clamp01(a);
}

TweenHandle Graphic::DOFade(float endAlpha, float duration) {
    return Tweens::To(
        this, [this] { return alpha(); }, [this](float a) { SetAlpha(a); }, endAlpha, duration);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

} // namespace engine
