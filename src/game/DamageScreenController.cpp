#include "game/DamageScreenController.h"

#include "engine/Engine.h"
#include "engine/Tween.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/Image.h"
#include "game/RunSettings.h"

namespace rumbo {

void DamageScreenController::Start() {
    image = GetComponent<engine::Image>();
}

void DamageScreenController::Update() {
    if (RunSettings::dev && engine::Keyboard::WasPressedThisFrame(engine::Key::L)) SetupDamageImage();
}

void DamageScreenController::SetupDamageImage() {
    FadeShow();
    FadeHide();
}

void DamageScreenController::FadeShow() {
    if (image) image->DOFade(1, 0);
}

void DamageScreenController::FadeHide() {
    if (image) image->DOFade(0, fadeSpeed);
}

} // namespace rumbo
