#pragma once
#include "engine/Component.h"
#include "engine/Tween.h"
#include "engine/math/Color.h"

namespace engine {

class RectTransform;

// Something a canvas draws on the element's rectangle (image or text). With raycastTarget it
// also stops pointers: a panel's background keeps touches from reaching the controls under it.
class Graphic : public Component {
    RUMBO_COMPONENT(Graphic, Component)
public:
    Color color = Color::white();
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    void SetAlpha(float a);
    // Tweens the alpha to `endAlpha` over `duration` seconds of game time (the tween library's
    // defaults apply: out-quadratic, no delay); the start value is read on its first update.
    TweenHandle DOFade(float endAlpha, float duration);

    RectTransform* rectTransform() const;
};

} // namespace engine
