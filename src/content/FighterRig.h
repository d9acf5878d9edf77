#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

#include <memory>

namespace engine {
class Material;
class MeshRenderer;
class SceneObject;
} // namespace engine

namespace rumbo {
class CharacterSkinController;
}

namespace rumbo::content {

// Bone names of the fighter rig; the clips animate them and every animator binds them by name.
namespace Bones {
inline constexpr const char* kHips = "Hips";
inline constexpr const char* kSpine = "Spine";
inline constexpr const char* kChest = "Chest";
inline constexpr const char* kHead = "Head";
inline constexpr const char* kLeftUpperArm = "LeftUpperArm";
inline constexpr const char* kLeftLowerArm = "LeftLowerArm";
inline constexpr const char* kLeftHand = "LeftHand";
inline constexpr const char* kRightUpperArm = "RightUpperArm";
inline constexpr const char* kRightLowerArm = "RightLowerArm";
inline constexpr const char* kRightHand = "RightHand";
inline constexpr const char* kLeftUpperLeg = "LeftUpperLeg";
inline constexpr const char* kLeftLowerLeg = "LeftLowerLeg";
inline constexpr const char* kLeftFoot = "LeftFoot";
inline constexpr const char* kRightUpperLeg = "RightUpperLeg";
inline constexpr const char* kRightLowerLeg = "RightLowerLeg";
inline constexpr const char* kRightFoot = "RightFoot";
// Height of the hips bone above the feet in the bind pose (units); clips key the hips relative to it.
inline constexpr float kHipsHeight = 0.92f;
} // namespace Bones

// The colours of one fighter. Left is the fighter's own left (-x; fighters face +z).
struct FighterLook {
    engine::Color skin{0.96f, 0.78f, 0.62f};
    engine::Color top{0.95f, 0.95f, 0.97f}; // jacket or shirt, sleeves included
    engine::Color pants{0.95f, 0.95f, 0.97f};
    engine::Color belt{0.1f, 0.1f, 0.12f};
    engine::Color gloves{0.9f, 0.12f, 0.15f};
    engine::Color shoes{0.15f, 0.15f, 0.18f};
    engine::Color band{0.9f, 0.12f, 0.15f}; // headband
    // The expression the eyes show until something changes it (an offset of the sheet).
    engine::Vector2 eyes{0, 0};
    // The player's eyes carry the tag the expression controller looks for.
    bool playerEyes = false;
};

struct FighterRig {
    engine::SceneObject* hips = nullptr;
    engine::SceneObject* head = nullptr;
    engine::SceneObject* leftHand = nullptr;
    engine::SceneObject* rightHand = nullptr;
    engine::SceneObject* leftFoot = nullptr;
    engine::SceneObject* rightFoot = nullptr;
    engine::MeshRenderer* eyes = nullptr;
    // The outfit's materials, each shared by every part it covers.
    std::shared_ptr<engine::Material> top, pants;
};

// Builds the cartoon fighter under `root` (its feet at the root's origin, facing the root's
// forward): a rig of named bones, each drawn by rounded parts on child objects of its own (so
// part sizes never scale the bones below), a big head with an eye strip that shows one cell of the
// expression sheet, big gloves and shoes.
FighterRig BuildFighterRig(engine::SceneObject* root, const FighterLook& look);

// Gives `skin` the shop's looks (its body textures and eye glows, in the shop's order), the outfit
// of `rig` that a body look dyes, and the look the save wears. Its eyes need the tag
// (FighterLook::playerEyes).
void DressFromTheShop(CharacterSkinController& skin, const FighterRig& rig);

// The eye material: the expression sheet, one cell shown, unlit and blended over the face.
std::shared_ptr<engine::Material> MakeEyeMaterial(engine::Vector2 cell);

} // namespace rumbo::content
