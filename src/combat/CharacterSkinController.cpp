/*
 * Applies a bought look and facial expressions to a character by changing its materials at run
 * time. Start gathers the child renderers and saves each outfit material's colour and texture, and
 * the later changes build on both. A look requested before Start is only stored, and Start then
 * applies it through the same path as later requests. Expressions are separate from looks: with
 * the development setting on, a key press slides the eye texture and fires an animator trigger.
 */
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
// Ties one key to both halves of an expression, so the eyes and the idle pose change together.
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
    // Entry i here belongs to outfit[i]. A part without a material still gets an empty entry,
    // because skipping it would shift the colours of the parts after it.
    outfitOwn_.clear();
    for (const OutfitPart& part : outfit)
        outfitOwn_.push_back(part.material
                                 ? OwnColors{part.material->color(), part.material->GetTexture("_MainTex")}
                                 : OwnColors{});
    // Must be set before the call to Wear below, which would otherwise only store the indexes and
    // return.
    started_ = true;
    // The default look touches nothing: the character stays exactly as built.
    if (body != 0 || eyes != 0) Wear(body, eyes);
}

void CharacterSkinController::Wear(int bodyIndex, int eyesIndex) {
    // The indexes are stored unchecked here; Start passes them back in, and the range checks run
    // then.
    if (!started_) {
        body = bodyIndex;
        eyes = eyesIndex;
        return;
    }
    // A bad body index does not return, so the eyes are still handled. Index 0 needs an entry in
    // albedoList too, although that entry's texture is not used.
    if (bodyIndex < 0 || static_cast<size_t>(bodyIndex) >= albedoList.size()) {
        engine::Log::Errorf("CharacterSkinController: no body texture at index {}", bodyIndex);
    } else {
        body = bodyIndex;
        for (size_t i = 0; i < outfit.size(); ++i) {
            const auto& m = outfit[i].material;
            if (!m) continue;
            // Look 2 sets the part's shade and albedoList[2]; going back to look 0 restores the
            // colour and texture saved in Start.
            m->SetColor(bodyIndex == 0 ? outfitOwn_[i].color : outfit[i].shade);
            m->SetTexture("_MainTex", bodyIndex == 0 ? outfitOwn_[i].texture : albedoList[size_t(bodyIndex)]);
        }
    }
    if (eyesIndex < 0 || static_cast<size_t>(eyesIndex) >= eyeColors.size()) {
        engine::Log::Errorf("CharacterSkinController: no eye colour at index {}", eyesIndex);
        return;
    }
    eyes = eyesIndex;
    for (engine::Renderer* r : characterMaterials)
        if (r != nullptr && r->sceneObject()->tag == kEyesTag)
            r->material()->SetColor("_EmissionColor", eyeColors[static_cast<size_t>(eyesIndex)]);
}

void CharacterSkinController::Update() {
    // The expression keys are a development facility.
    if (!RunSettings::Current().dev) return;
    for (const ExpressionKey& k : kExpressionKeys) {
        // Keys pressed in the same frame are all handled in table order: with 1 and 3 together
        // both triggers are set, and the eyes end up happy.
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
        // The valid range depends on the renderer: with three body textures and two eye colours,
        // index 2 changes the body renderers and logs an error for each eye renderer.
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
