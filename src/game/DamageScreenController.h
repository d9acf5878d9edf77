#pragma once
#include "engine/Component.h"

namespace engine {
class Image;
}

namespace rumbo {

// The damage overlay: on a hit it turns fully opaque at once and fades back to transparent over
// `fadeSpeed` seconds. Sits on the overlay image.
class DamageScreenController : public engine::Component {
    RUMBO_COMPONENT(DamageScreenController, engine::Component)
public:
    // Seconds of the fade back to transparent.
    float fadeSpeed = 0.5f;

    // Opaque at once, then fade out.
    void SetupDamageImage();
    void FadeShow();
    void FadeHide();

    RUMBO_MESSAGES(RUMBO_MESSAGE(DamageScreenController, SetupDamageImage),
                   RUMBO_MESSAGE(DamageScreenController, FadeShow),
                   RUMBO_MESSAGE(DamageScreenController, FadeHide))

    void Start() override;
    void Update() override;

private:
    engine::Image* image = nullptr;
};

} // namespace rumbo
