/*
 * Assembles a fighter as a tree of bone objects with mesh parts hung on them, and fills in the
 * player's skin controller from the shop. BuildFighterRig makes one material per outfit slot, then
 * walks outward from the hips through spine, chest and head; Arm and Leg add the limbs and store
 * the hands and feet in the same FighterRig. That struct carries the jacket and trouser materials
 * on to DressFromTheShop, which therefore needs a rig that has already been built.
 */
#include "content/FighterRig.h"

#include "combat/CharacterSkinController.h"
#include "content/MeshKit.h"
#include "content/Textures.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/FighterShop.h"

#include <string>

namespace rumbo::content {

using engine::Color;
using engine::Mesh;
using engine::SceneObject;
using engine::Vector3;

namespace {

enum class Slot { Skin, Top, Pants, Belt, Gloves, Shoes, Band };

// One material per Slot. Parts that name the same slot get the same material object, so a change
// to that object shows on all of them.
struct Materials {
    std::shared_ptr<engine::Material> skin, top, pants, belt, gloves, shoes, band;
    // Returns a reference into this struct, so it must not outlive the Materials it came from;
    // copy the pointer to keep the material.
    const std::shared_ptr<engine::Material>& Of(Slot s) const {
        switch (s) {
        case Slot::Skin:
            return skin;
        case Slot::Top:
            return top;
        case Slot::Pants:
            return pants;
        case Slot::Belt:
            return belt;
        case Slot::Gloves:
            return gloves;
        case Slot::Shoes:
            return shoes;
        case Slot::Band:
            return band;
        }
        // Each enumerator returns above, so this line is reached only by a value outside the enum.
        // A new Slot without its own case would silently draw as skin.
        return skin;
    }
};

std::shared_ptr<engine::Material> Solid(const std::string& name, Color c) {
    auto m = std::make_shared<engine::Material>("Standard", name);
    m->SetColor(c);
    m->SetTexture("_MainTex", Textures::White());
    return m;
}

// The position is relative to the parent bone, so moving one joint carries everything below it
// along.
SceneObject* Bone(SceneObject* parent, const char* name, Vector3 at) {
    SceneObject* o = parent->scene()->CreateObject(name, parent);
    o->transform().SetLocalPosition(at);
    return o;
}

// Parts are named differently from the bones (LeftUpperArmMesh on LeftUpperArm), which keeps them
// apart from the names the animators bind by.
engine::MeshRenderer* Part(SceneObject* bone, const std::string& name, std::shared_ptr<const Mesh> mesh,
                           const Materials& m, Slot slot, Vector3 at, Vector3 scale, Vector3 euler = {}) {
    SceneObject* o = bone->scene()->CreateObject(name, bone);
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalEulerAngles(euler);
    o->transform().SetLocalScale(scale);
    return o->AddComponent<engine::MeshRenderer>(std::move(mesh), m.Of(slot));
}

// One arm or leg; `side` is -1 for the fighter's left, +1 for the right.
void Arm(SceneObject* chest, float side, const Materials& m, FighterRig& rig) {
    // The sign of `side` both picks the bone names and mirrors the offset: -1 gives the left names
    // and x = -0.29, +1 the right names and x = 0.29.
    const bool left = side < 0;
    SceneObject* upper =
        Bone(chest, left ? Bones::kLeftUpperArm : Bones::kRightUpperArm, {0.29f * side, 0.19f, 0});
    // The mesh hangs halfway down the 0.28 to the elbow, so the bone's origin stays at the
    // shoulder and a rotation swings the arm from there.
    Part(upper, std::string(upper->name) + "Mesh", MeshKit::Capsule(), m, Slot::Top, {0, -0.14f, 0},
         {0.16f, 0.16f, 0.16f});
    Part(upper, std::string(upper->name) + "Shoulder", MeshKit::Sphere(), m, Slot::Top, {0, -0.01f, 0},
         {0.19f, 0.19f, 0.19f});
    SceneObject* lower = Bone(upper, left ? Bones::kLeftLowerArm : Bones::kRightLowerArm, {0, -0.28f, 0});
    Part(lower, std::string(lower->name) + "Mesh", MeshKit::Capsule(), m, Slot::Skin, {0, -0.12f, 0},
         {0.13f, 0.14f, 0.13f});
    SceneObject* hand = Bone(lower, left ? Bones::kLeftHand : Bones::kRightHand, {0, -0.26f, 0});
    // Boxing gloves: a big round fist and a cuff.
    Part(hand, std::string(hand->name) + "Glove", MeshKit::Sphere(), m, Slot::Gloves, {0, -0.08f, 0.01f},
         {0.25f, 0.26f, 0.25f});
    Part(hand, std::string(hand->name) + "Cuff", MeshKit::Cylinder(), m, Slot::Gloves, {0, 0.03f, 0},
         {0.17f, 0.035f, 0.17f});
    (left ? rig.leftHand : rig.rightHand) = hand;
}

// The offsets add up to the standing height: 0.92 for the hips, less 0.04, 0.42 and 0.40, leaves
// the foot bone 0.06 above the root's origin. Changing a leg length means changing kHipsHeight as
// well, or the feet sink or float.
void Leg(SceneObject* hips, float side, const Materials& m, FighterRig& rig) {
    const bool left = side < 0;
    SceneObject* upper =
        Bone(hips, left ? Bones::kLeftUpperLeg : Bones::kRightUpperLeg, {0.12f * side, -0.04f, 0});
    Part(upper, std::string(upper->name) + "Mesh", MeshKit::Capsule(), m, Slot::Pants, {0, -0.2f, 0},
         {0.22f, 0.22f, 0.22f});
    SceneObject* lower = Bone(upper, left ? Bones::kLeftLowerLeg : Bones::kRightLowerLeg, {0, -0.42f, 0});
    Part(lower, std::string(lower->name) + "Mesh", MeshKit::Capsule(), m, Slot::Pants, {0, -0.19f, 0},
         {0.19f, 0.2f, 0.19f});
    SceneObject* foot = Bone(lower, left ? Bones::kLeftFoot : Bones::kRightFoot, {0, -0.4f, 0});
    // Chunky shoes, reaching forward from the ankle; the sole sits on the floor.
    Part(foot, std::string(foot->name) + "Shoe", MeshKit::Sphere(), m, Slot::Shoes, {0, 0.0f, 0.07f},
         {0.2f, 0.13f, 0.33f});
    (left ? rig.leftFoot : rig.rightFoot) = foot;
}

} // namespace

std::shared_ptr<engine::Material> MakeEyeMaterial(engine::Vector2 cell) {
    auto m = std::make_shared<engine::Material>("Unlit/Transparent", "Eyes");
    m->transparent = true;
    m->SetColor(Color::white());
    m->SetTexture("_MainTex", Textures::ExpressionSheet());
    // The scale shrinks the visible area to one cell of the sheet and the offset selects which, so
    // changing expression needs only a new offset.
    m->SetTextureScale("_MainTex", {Textures::kSheetCellScale, Textures::kSheetCellScale});
    m->SetTextureOffset("_MainTex", cell);
    return m;
}

// Nothing existing is removed first: a second call on the same root would add a second set of
// bones with the same names.
FighterRig BuildFighterRig(SceneObject* root, const FighterLook& look) {
    // One set of materials per fighter: renderers share them, and a renderer that needs its own
    // (the eyes, for expressions) copies on first access.
    Materials m{Solid("Skin", look.skin), Solid("Top", look.top),       Solid("Pants", look.pants),
                Solid("Belt", look.belt), Solid("Gloves", look.gloves), Solid("Shoes", look.shoes),
                Solid("Band", look.band)};
    FighterRig rig;

    SceneObject* hips = Bone(root, Bones::kHips, {0, Bones::kHipsHeight, 0});
    Part(hips, "HipsMesh", MeshKit::Sphere(), m, Slot::Pants, {0, -0.01f, 0}, {0.44f, 0.27f, 0.31f});
    Part(hips, "Belt", MeshKit::Cylinder(), m, Slot::Belt, {0, 0.08f, 0}, {0.43f, 0.035f, 0.31f});
    Part(hips, "BeltKnot", MeshKit::Sphere(), m, Slot::Belt, {0.06f, 0.07f, 0.15f}, {0.08f, 0.07f, 0.06f});
    SceneObject* spine = Bone(hips, Bones::kSpine, {0, 0.1f, 0});
    Part(spine, "SpineMesh", MeshKit::Sphere(), m, Slot::Top, {0, 0.1f, 0}, {0.39f, 0.3f, 0.27f});
    SceneObject* chest = Bone(spine, Bones::kChest, {0, 0.24f, 0});
    Part(chest, "ChestMesh", MeshKit::Sphere(), m, Slot::Top, {0, 0.1f, 0}, {0.54f, 0.37f, 0.33f});
    Part(chest, "Neck", MeshKit::Capsule(), m, Slot::Skin, {0, 0.25f, 0}, {0.13f, 0.05f, 0.13f});
    // A V-neck of skin on the jacket's front.
    Part(chest, "Collar", MeshKit::Sphere(), m, Slot::Skin, {0, 0.19f, 0.1f}, {0.16f, 0.14f, 0.14f});

    // The head bone sits at the neck and its mesh is centred 0.26 higher, so a nod pivots at the
    // neck instead of the middle of the head.
    SceneObject* head = Bone(chest, Bones::kHead, {0, 0.3f, 0});
    Part(head, "HeadMesh", MeshKit::Sphere(), m, Slot::Skin, {0, 0.26f, 0}, {0.6f, 0.58f, 0.56f});
    Part(head, "Nose", MeshKit::Sphere(), m, Slot::Skin, {0, 0.2f, 0.28f}, {0.075f, 0.065f, 0.06f});
    Part(head, "EarLeft", MeshKit::Sphere(), m, Slot::Skin, {-0.3f, 0.24f, 0}, {0.06f, 0.11f, 0.08f});
    Part(head, "EarRight", MeshKit::Sphere(), m, Slot::Skin, {0.3f, 0.24f, 0}, {0.06f, 0.11f, 0.08f});
    Part(head, "Headband", MeshKit::Cylinder(), m, Slot::Band, {0, 0.37f, 0}, {0.615f, 0.04f, 0.575f});
    Part(head, "HeadbandTail", MeshKit::Box(), m, Slot::Band, {0.07f, 0.33f, -0.33f}, {0.06f, 0.05f, 0.22f},
         {35, 20, 0});

    // The eye band wraps the face a hair outside the head's surface, a little above its middle.
    SceneObject* eyes = head->scene()->CreateObject("Eyes", head);
    eyes->transform().SetLocalPosition({0, 0.3f, 0});
    // These follow the head mesh: half its width and depth are 0.3 and 0.28, and 0.306 and 0.287
    // are about two percent more. If the head is resized, resize this too, or the eyes sink into
    // the face or stand off it.
    eyes->transform().SetLocalScale({0.306f, 0.2f, 0.287f});
    if (look.playerEyes) eyes->tag = CharacterSkinController::kEyesTag;
    rig.eyes = eyes->AddComponent<engine::MeshRenderer>(MeshKit::FaceBand(), MakeEyeMaterial(look.eyes));
    rig.eyes->castShadows = false;

    Arm(chest, -1, m, rig);
    Arm(chest, 1, m, rig);
    Leg(hips, -1, m, rig);
    Leg(hips, 1, m, rig);
    rig.hips = hips;
    rig.head = head;
    // Shared with the parts, not copied: the jacket material covers spine, chest, shoulders and
    // upper arms, the trouser material the hips and both leg segments.
    rig.top = m.top;
    rig.pants = m.pants;
    return rig;
}

void DressFromTheShop(CharacterSkinController& skin, const FighterRig& rig) {
    using Kind = FighterShop::Kind;
    // Emptied before filling, so dressing the same controller again does not append the looks a
    // second time and shift the lists away from the shop's order.
    skin.albedoList.clear();
    for (const FighterShop::Look& look : FighterShop::Looks(Kind::Body))
        skin.albedoList.push_back(Textures::Outfit(look));
    skin.eyeColors.clear();
    for (const FighterShop::Look& look : FighterShop::Looks(Kind::Eyes))
        skin.eyeColors.push_back(look.color);
    // The trousers take the look a shade darker than the jacket.
    skin.outfit = {{rig.top, Color::white()}, {rig.pants, {0.72f, 0.72f, 0.74f, 1}}};
    skin.body = FighterShop::Worn(Kind::Body);
    skin.eyes = FighterShop::Worn(Kind::Eyes);
}

} // namespace rumbo::content
