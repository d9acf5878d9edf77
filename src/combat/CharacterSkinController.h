#pragma once
#include "engine/Component.h"
#include "engine/math/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Renderer;
class Texture;
} // namespace engine

namespace rumbo {

// Facial expressions and skins of a character model: slides the eye texture to a cell of the
// expression sheet and fires the matching idle trigger; can swap the body texture and the eye
// glow. Only the development keys 1 to 4 drive it.
class CharacterSkinController : public engine::Component {
    RUMBO_COMPONENT(CharacterSkinController, engine::Component)
public:
    enum class EyePosition { normal = 0, happy = 1, angry = 2, dead = 3 };

    // ---- Scene settings
    std::vector<std::shared_ptr<engine::Texture>> albedoList; // body textures, by index
    std::vector<engine::Color> eyeColors;                     // eye glow colours, by index

    // Tag of the eye renderers.
    static constexpr const char* kEyesTag = "PlayerEyes";

    void Start() override;
    void Update() override;

private:
    void ChangeEyeOffset(EyePosition pos);
    void ChangeAnimatorIdle(const std::string& trigger);
    void ChangeMaterialSettings(int index);

    engine::Animator* animator = nullptr;
    std::vector<engine::Renderer*> characterMaterials;
};

} // namespace rumbo
