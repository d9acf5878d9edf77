/*
 * Builds one fixed scene in code, so that render tests know which shapes, colours and widgets to
 * expect. Two helpers create an object with its main component, one for solids and one for UI
 * nodes, and BuildArena puts the scene together from them. It returns plain pointers to the parts
 * tests go on to use; they own nothing, so they must not be used after the engine's objects are
 * gone.
 */
#include "platform/sdl/TestScene.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace sdltest {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Each solid gets a material of its own, so changing the colour of one leaves the others alone.
// The position is local, which for a child means relative to its parent.
engine::SceneObject* Solid(engine::Engine& e, const char* name, std::shared_ptr<engine::Mesh> mesh, Color c,
                           Vector3 at, engine::SceneObject* parent = nullptr) {
    auto* o = e.CreateObject(name, parent);
    o->transform().SetLocalPosition(at);
    auto mat = std::make_shared<engine::Material>("Standard", name);
    mat->SetColor(c);
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(mat));
    return o;
}

// The anchor picks a point of the parent, from {0, 0} at the bottom left to {1, 1} at the top
// right, and the offset moves the node from there. Nodes anchored at an edge therefore need
// offsets that point inward, such as {-170, 170} from {1, 0}.
engine::SceneObject* UiNode(engine::Engine& e, const char* name, engine::SceneObject* parent, Vector2 anchor,
                            Vector2 size, Vector2 offset) {
    auto* o = e.CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->Place(anchor, size, offset);
    return o;
}

} // namespace

Arena BuildArena(engine::Engine& e) {
    Arena a;
    Solid(e, "Floor", engine::Mesh::Plane(30, 30, 4), ArenaColors::floor, {0, 0, 0});
    // Solids stand on the floor at y = 0 by being placed at half their height: 0.9 for the 1.8
    // capsules, 0.6 for the 1.2 crate.
    a.fighter = Solid(e, "Player", engine::Mesh::Capsule(0.45f, 1.8f), ArenaColors::fighter, {0, 0.9f, 0});
    // As a child of the fighter the head moves with it; its local 1.05 puts it at 0.9 + 1.05 =
    // 1.95 above the floor.
    Solid(e, "Head", engine::Mesh::Sphere(0.3f), Color(1, 0.85f, 0.7f, 1), {0, 1.05f, 0}, a.fighter);
    const Vector3 enemies[] = {{-2.5f, 0.9f, 3.5f}, {0.5f, 0.9f, 4.5f}, {3, 0.9f, 3}};
    for (auto p : enemies)
        Solid(e, "Enemy", engine::Mesh::Capsule(0.45f, 1.8f), ArenaColors::enemy, p);
    Solid(e, "Crate", engine::Mesh::Box({1.2f, 1.2f, 1.2f}), Color(0.7f, 0.5f, 0.3f, 1), {-4, 0.6f, 1});

    auto* sun = e.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>()->intensity = 1.0f;

    auto* cam = e.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    // The position must be set before LookAt, since the direction to the target depends on where
    // the camera stands.
    cam->transform().SetPosition({0, 4, -6.5f});
    cam->transform().LookAt({0, 1, 2});
    a.camera = cam->AddComponent<engine::Camera>();

    // These settings are reached through a static call, not through `e`, so the sky and ambient
    // light go to whichever settings are active at the time.
    auto& rs = engine::RenderSettings::Active();
    rs.skybox = engine::RenderSettings::GradientSky("Sky", ArenaColors::skyTop, ArenaColors::skyHorizon,
                                                    Color(0.4f, 0.45f, 0.4f, 1));
    rs.ambientLight = Color(0.45f, 0.47f, 0.55f, 1);

    auto* canvasObj = e.CreateObject("Canvas");
    canvasObj->AddComponent<engine::RectTransform>();
    canvasObj->AddComponent<engine::Canvas>();

    auto* top = UiNode(e, "levelPanel", canvasObj, {0.5f, 1}, {360, 80}, {0, -60});
    auto* panelImg = top->AddComponent<engine::Image>();
    panelImg->shape = engine::ImageShape::RoundedRectangle;
    panelImg->cornerRadius = 24;
    panelImg->color = ArenaColors::panel;
    // The label is a child of the panel and centred in it; 340x70 inside 360x80 leaves 10 at each
    // side and 5 above and below.
    auto* labelObj = UiNode(e, "levelText", top, {0.5f, 0.5f}, {340, 70}, {});
    a.label = labelObj->AddComponent<engine::Text>();
    a.label->SetText("LEVEL 1");
    a.label->fontSize = 48;
    a.label->bold = true;

    auto* hit = UiNode(e, "hitButton", canvasObj, {1, 0}, {180, 180}, {-170, 170});
    auto* hitImg = hit->AddComponent<engine::Image>();
    hitImg->shape = engine::ImageShape::Circle;
    hitImg->color = ArenaColors::button;
    a.hitButton = hit->AddComponent<engine::Button>();
    // The same button can thus be driven by a click or by a key press.
    a.hitButton->keyboardShortcut = engine::Key::J;
    auto* hitText = UiNode(e, "hitLabel", hit, {0.5f, 0.5f}, {160, 60}, {});
    auto* ht = hitText->AddComponent<engine::Text>();
    ht->SetText("HIT");
    ht->fontSize = 40;
    ht->bold = true;

    auto* bar = UiNode(e, "healthBar", canvasObj, {0, 1}, {400, 36}, {240, -60});
    a.healthBack = bar->AddComponent<engine::Image>();
    a.healthBack->shape = engine::ImageShape::RoundedRectangle;
    // Half of the bar's height of 36, which makes its ends full half circles.
    a.healthBack->cornerRadius = 18;
    a.healthBack->color = Color(0.15f, 0.1f, 0.1f, 0.8f);
    // 392x28 inside 400x36 leaves a rim of 4 all round. The radius drops by the same 4, from 18 to
    // 14, so both curves keep a common centre.
    auto* fill = UiNode(e, "healthFill", bar, {0.5f, 0.5f}, {392, 28}, {});
    a.healthFill = fill->AddComponent<engine::Image>();
    a.healthFill->shape = engine::ImageShape::RoundedRectangle;
    a.healthFill->cornerRadius = 14;
    // The fill amount applies to an image of this type; at 0.6 part of the dark back stays in
    // view.
    a.healthFill->type = engine::ImageType::Filled;
    a.healthFill->SetFillAmount(0.6f);
    a.healthFill->color = Color(0.2f, 0.85f, 0.3f, 1);
    return a;
}

} // namespace sdltest
