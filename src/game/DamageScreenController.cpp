/*
 * Drives the overlay image's alpha with two tweens, started by SetupDamageImage or, in a dev run,
 * by the L key.
 */
#include "game/DamageScreenController.h"

#include "engine/Engine.h"
#include "engine/Tween.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/Image.h"
#include "game/RunSettings.h"

#include <cassert>

namespace rumbo {

void DamageScreenController::Start() {
    // The fades use this pointer unchecked, so Start must have run before them.
    image = GetComponent<engine::Image>();
    assert(image);
}

void DamageScreenController::Update() {
    if (RunSettings::Current().dev && engine::Keyboard::WasPressedThisFrame(engine::Key::L))
        SetupDamageImage();
}

// The order matters: the image must be opaque before the slow fade starts from there.
void DamageScreenController::SetupDamageImage() {
    FadeShow();
    FadeHide();
}

void DamageScreenController::FadeShow() {
    image->DOFade(1, 0);
}

void DamageScreenController::FadeHide() {
    image->DOFade(0, fadeSpeed);
}

} // namespace rumbo
