#pragma once
#include "engine/Component.h"
#include "engine/math/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Material;
class Renderer;
class Texture;
} // namespace engine

namespace rumbo {

// Facial expressions and skins of a character model: slides the eye texture to a cell of the
// expression sheet and fires the matching idle trigger; can swap the body texture and the eye
// glow. The development keys 1 to 4 drive the expressions; the look the player bought is worn
// through Wear.
class CharacterSkinController : public engine::Component {
    RUMBO_COMPONENT(CharacterSkinController, engine::Component)
public:
    enum class EyePosition { normal = 0, happy = 1, angry = 2, dead = 3 };

    // ---- Scene settings
    std::vector<std::shared_ptr<engine::Texture>> albedoList; // body textures, by index
    std::vector<engine::Color> eyeColors;                     // eye glow colours, by index

    // The outfit a body look dyes: each material (shared by the parts it covers) takes the
    // look's texture under `shade` (the trousers a darker shade of the jacket).
    struct OutfitPart {
        std::shared_ptr<engine::Material> material;
        engine::Color shade = engine::Color::white();
    };
    std::vector<OutfitPart> outfit;
    // The look worn from the start (indexes into albedoList and eyeColors); 0 and 0 leave the
    // character exactly as it was built.
    int body = 0;
    int eyes = 0;

    // Tag of the eye renderers.
    static constexpr const char* kEyesTag = "PlayerEyes";

    // Dresses the outfit in body texture `bodyIndex` (0: the outfit's own colours) and lights the
    // eyes with glow `eyesIndex`. An index outside its list is logged and leaves that part as it
    // is. Takes effect once the component has started.
    void Wear(int bodyIndex, int eyesIndex);

    void Start() override;
    void Update() override;

private:
    void ChangeEyeOffset(EyePosition pos);
    void ChangeAnimatorIdle(const std::string& trigger);
    void ChangeMaterialSettings(int index);

    engine::Animator* animator = nullptr;
    std::vector<engine::Renderer*> characterMaterials;
    struct OwnColors {
        engine::Color color;
        std::shared_ptr<engine::Texture> texture;
    };
    std::vector<OwnColors> outfitOwn_; // what each outfit material was built with
    bool started_ = false;
};

} // namespace rumbo
