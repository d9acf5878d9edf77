#include "combat/CharacterSkinController.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/input/Keyboard.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/RunSettings.h"

#include <cassert>

namespace rumbo {

namespace {
struct ExpressionKey {
    engine::Key key;
    CharacterSkinController::EyePosition eyes;
    const char* trigger;
};
// Key 2 is angry and key 3 happy, not the enumeration's order.
constexpr ExpressionKey kExpressionKeys[] = {
    {engine::Key::Digit1, CharacterSkinController::EyePosition::normal, "normal"},
    {engine::Key::Digit2, CharacterSkinController::EyePosition::angry, "angry"},
    {engine::Key::Digit3, CharacterSkinController::EyePosition::happy, "happy"},
    {engine::Key::Digit4, CharacterSkinController::EyePosition::dead, "dead"},
};
} // namespace

void CharacterSkinController::Start() {
    animator = GetComponent<engine::Animator>();
    assert(animator);
    characterMaterials.clear();
    sceneObject()->GetComponentsInChildren<engine::Renderer>(characterMaterials, false);
}

void CharacterSkinController::Update() {
    // The expression keys are a development facility.
    if (!RunSettings::Current().dev) return;
    for (const ExpressionKey& k : kExpressionKeys) {
        if (!engine::Keyboard::WasPressedThisFrame(k.key)) continue;
        ChangeEyeOffset(k.eyes);
        ChangeAnimatorIdle(k.trigger);
    }
}

void CharacterSkinController::ChangeEyeOffset(EyePosition pos) {
    // Cells of the expression sheet.
    engine::Vector2 offset{0, 0};
    switch (pos) {
    case EyePosition::normal:
        offset = {0, 0};
        break;
    case EyePosition::happy:
        offset = {0.33f, 0};
        break;
    case EyePosition::angry:
        offset = {0.66f, 0};
        break;
    case EyePosition::dead:
        offset = {0.33f, 0.66f};
        break;
    default:
        offset = {0, 0};
        break;
    }
    for (engine::Renderer* r : characterMaterials) {
        if (r == nullptr || r->sceneObject()->tag != kEyesTag) continue;
        // The renderer's own copy: only this character's eyes change.
        r->material()->SetTextureOffset("_MainTex", offset);
    }
}

void CharacterSkinController::ChangeAnimatorIdle(const std::string& trigger) {
    animator->SetTrigger(trigger);
}

void CharacterSkinController::ChangeMaterialSettings(int index) {
    for (engine::Renderer* r : characterMaterials) {
        if (r == nullptr) continue;
        const bool eyes = r->sceneObject()->tag == kEyesTag;
        const size_t count = eyes ? eyeColors.size() : albedoList.size();
        if (index < 0 || static_cast<size_t>(index) >= count) {
            engine::Log::Errorf("CharacterSkinController: no {} at index {}",
                                eyes ? "eye colour" : "body texture", index);
            continue;
        }
        const auto& m = r->material();
        if (eyes)
            m->SetColor("_EmissionColor", eyeColors[static_cast<size_t>(index)]);
        else
            m->SetTexture("_MainTex", albedoList[static_cast<size_t>(index)]);
    }
}

} // namespace rumbo
