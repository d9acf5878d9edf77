/*
 * Helpers for building a scene in code: materials, solid or plain props, invisible walls, ground,
 * sunlight and the sky and fog. The usual path is to make a material with Lit or Glow and hand it,
 * with a mesh, to Prop or Ground, which create the object in the given scene and return it for
 * further changes. Nothing is stored here between calls.
 */
#include "content/PropKit.h"

#include "content/FightTuning.h"
#include "content/MeshKit.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace rumbo::content::PropKit {

using engine::Color;
using engine::SceneObject;
using engine::Vector3;

std::shared_ptr<engine::Material> Lit(const std::string& name, Color color,
                                      std::shared_ptr<engine::Texture> texture, engine::Vector2 tiling) {
    auto m = std::make_shared<engine::Material>("Standard", name);
    m->SetColor(color);
    if (texture) {
        m->SetTexture("_MainTex", std::move(texture));
        // The tiling belongs to the texture, so it has no effect when no texture is given.
        m->SetTextureScale("_MainTex", tiling);
    }
    return m;
}

std::shared_ptr<engine::Material> Glow(const std::string& name, Color color,
                                       std::shared_ptr<engine::Texture> texture) {
    auto m = std::make_shared<engine::Material>("Unlit/Color", name);
    m->SetColor(color);
    // The colour is set as emission too, beside the base colour of the unlit shader.
    m->SetColor("_EmissionColor", color);
    if (texture) m->SetTexture("_MainTex", std::move(texture));
    return m;
}

SceneObject* Prop(engine::Scene& s, const std::string& name, std::shared_ptr<const engine::Mesh> mesh,
                  std::shared_ptr<engine::Material> material, Placement at, bool solid, SceneObject* parent) {
    SceneObject* o = s.CreateObject(name, parent);
    o->layer = FightTuning::kPropLayer;
    // With a parent, the position is relative to it; without one, it is in world space. The
    // rotation and scale are local in both cases.
    if (parent)
        o->transform().SetLocalPosition(at.position);
    else
        o->transform().SetPosition(at.position);
    o->transform().SetLocalEulerAngles(at.euler);
    o->transform().SetLocalScale(at.scale);
    if (solid) {
        // The box takes the mesh's unscaled bounds, because the object's scale already applies to
        // the collider: a mesh 2 high at scale 3 gets a box of size 2 that stands 6 high. This
        // must come before the mesh is moved into the renderer, which leaves the pointer empty.
        const engine::Bounds b = mesh->bounds();
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetCenter(b.center());
        box->SetSize(b.size());
    }
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

SceneObject* Blocker(engine::Scene& s, const std::string& name, Placement at) {
    SceneObject* o = s.CreateObject(name);
    o->layer = FightTuning::kPropLayer;
    o->transform().SetPosition(at.position);
    o->transform().SetLocalEulerAngles(at.euler);
    o->transform().SetLocalScale(at.scale);
    // A collider without a renderer: it blocks but is not drawn, and its extent comes from the
    // object's scale.
    o->AddComponent<engine::BoxCollider>();
    return o;
}

SceneObject* Ground(engine::Scene& s, const std::string& name, std::shared_ptr<engine::Material> material,
                    float size, float height) {
    SceneObject* o = s.CreateObject(name);
    o->transform().SetPosition({0, height, 0});
    // The ground mesh is 1 x 1, so the scale is its side in units. No collider is added and the
    // layer is left as created, unlike a prop.
    o->transform().SetLocalScale({size, 1, size});
    auto* r = o->AddComponent<engine::MeshRenderer>(MeshKit::Ground(), std::move(material));
    r->castShadows = false;
    return o;
}

SceneObject* Sun(engine::Scene& s, Vector3 euler, Color color, float intensity) {
    SceneObject* o = s.CreateObject("Directional Light");
    // A directional light shines the same everywhere, so only the rotation matters and no position
    // is set.
    o->transform().SetEulerAngles(euler);
    auto* l = o->AddComponent<engine::Light>();
    l->type = engine::LightType::Directional;
    l->color = color;
    l->intensity = intensity;
    return o;
}

void ApplyLook(engine::Scene& s, const std::string& skyName, const Look& look) {
    // One sky is made and shared by both settings written below.
    auto sky = engine::RenderSettings::GradientSky(skyName, look.sky, look.horizon, look.below);
    auto apply = [&](engine::RenderSettings& rs) {
        rs.skybox = sky;
        rs.ambientLight = look.ambient;
        rs.ambientIntensity = look.ambientIntensity;
        rs.fog = look.fog;
        rs.fogMode = look.linearFog ? engine::FogMode::Linear : engine::FogMode::Exponential;
        rs.fogColor = look.fogColor;
        rs.fogDensity = look.fogDensity;
        rs.fogStartDistance = look.fogStart;
        rs.fogEndDistance = look.fogEnd;
    };
    // Written to the active settings as well as the scene's own, so the look holds now and is also
    // kept with the scene.
    apply(engine::RenderSettings::Active());
    apply(engine::RenderSettings::For(s));
}

Vector3 OnCircle(float degrees, float radius, float height) {
    // Degrees run from +z towards +x: 0 is straight ahead, and 90 with radius 10 and height 2
    // gives about (10, 2, 0).
    const float a = degrees * engine::Mathf::Deg2Rad;
    return {radius * std::sin(a), height, radius * std::cos(a)};
}

} // namespace rumbo::content::PropKit
