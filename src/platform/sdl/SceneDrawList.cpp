/*
 * Turns the engine's render components into plain data that a renderer can draw from. Cameras and
 * ViewOf give the viewpoints, LightOf the one directional light, and Build the items for one view:
 * each mesh renderer gets a model matrix, a world bounding sphere, its flags from Classify and a
 * frustum test, and the lists are sorted at the end. Build empties the lists first, so they hold
 * the result for the last view only, while the sphere cache lives on between calls.
 */
#include "platform/sdl/SceneDrawList.h"

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PoseHold.h"
#include "engine/render/RenderSystem.h"
#include "platform/sdl/GlSpace.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {
namespace {

// A single NaN or infinity fails the matrix. Let through, a NaN would pass the frustum test, where
// comparisons with it are false, and a NaN distance would break the ordering the sorts rely on.
bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

bool Contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// Planes of the view frustum from a view-projection matrix, normals pointing inwards.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // After the transpose t[i] is row i of the matrix. A point is inside when its clip x, y
        // and z lie between -w and w, and each plane is one of those six conditions: t[3] + t[0]
        // stands for w + x >= 0.
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        // With normals of unit length the plane equation gives a distance in world units, which
        // Touches can compare with a radius.
        for (auto& p : planes)
            p /= glm::length(glm::vec3(p));
    }
    // Errs on the side of drawing: a sphere wholly behind one plane is out, but one past a corner
    // of the frustum may still pass.
    bool Touches(glm::vec3 c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

} // namespace

std::optional<SceneDrawList::View> SceneDrawList::ViewOf(const engine::Camera& camera, int width,
                                                         int height) {
    View v;
    const engine::Transform& t = camera.transform();
    engine::Vector3 pos = t.position();
    engine::Quaternion rot = t.rotation().normalized();
    v.eye = GlSpace::ToGlm(pos);
    v.forward = GlSpace::ToGlm(rot * engine::Vector3::forward());
    v.right = GlSpace::ToGlm(rot * engine::Vector3::right());
    v.up = GlSpace::ToGlm(rot * engine::Vector3::up());
    v.fieldOfView = camera.fieldOfView;
    v.aspect = height > 0 ? float(width) / float(height) : 1.0f;
    v.nearPlane = camera.nearClipPlane;
    v.farPlane = camera.farClipPlane;
    v.view = GlSpace::View(pos, rot);
    v.proj = GlSpace::Perspective(v.fieldOfView, v.aspect, v.nearPlane, v.farPlane);
    v.viewProj = v.proj * v.view;
    v.skybox = camera.clearFlags == engine::CameraClearFlags::Skybox;
    v.background = camera.backgroundColor;
    v.depth = int(camera.depth);
    // Tested on the product, so one check catches a bad value from the transform as well as from
    // the projection.
    if (!Finite(v.viewProj)) return std::nullopt;
    return v;
}

std::vector<const engine::Camera*> SceneDrawList::Cameras(engine::Engine& e) {
    std::vector<const engine::Camera*> out;
    auto* sys = e.FindService<engine::RenderSystem>();
    if (!sys) return out;
    for (const engine::Camera* c : sys->cameras())
        if (c->isActiveAndEnabled() && !c->sceneObject()->destroyPending()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
    return out;
}

SceneDrawList::Light SceneDrawList::LightOf(engine::Engine& e) {
    Light l;
    static const std::vector<engine::Light*> kNone;
    auto* sys = e.FindService<engine::RenderSystem>();
    for (engine::Light* light : sys ? sys->lights() : kNone) {
        if (!light->isActiveAndEnabled() || light->sceneObject()->destroyPending() ||
            light->type != engine::LightType::Directional)
            continue;
        glm::vec3 d = GlSpace::ToGlm(light->transform().forward());
        // Written as a negation so that a NaN length is rejected too. A rotated unit vector has a
        // length near 1, so a short one means a broken transform.
        if (!(glm::length(d) > 0.5f)) continue;
        l.direction = glm::normalize(d);
        // A negative intensity gives black and a non-finite one counts as 1. The factor goes into
        // the colour here, so users of the light must not apply it again.
        float k = std::isfinite(light->intensity) ? std::max(0.0f, light->intensity) : 1.0f;
        l.color = glm::vec3(light->color.r, light->color.g, light->color.b) * k;
        l.shadows = light->shadows;
        l.fromScene = true;
        return l;
    }
    l.direction = glm::normalize(l.direction);
    return l;
}

void SceneDrawList::Classify(const engine::Material* m, Item& item) {
    // Without a material the item keeps its defaults: opaque, lit and outlined.
    if (!m) return;
    const std::string& s = m->shader;
    // One sign is enough: a colour alpha of 0.5 makes an item transparent whatever its shader is
    // called. The rfind calls with position 0 are prefix tests.
    item.transparent = m->transparent || Contains(s, "Transparent") || Contains(s, "Fade") ||
                       s.rfind("Particles/", 0) == 0 || m->color().a < 0.999f;
    item.additive = Contains(s, "Additive");
    item.unlit = s.rfind("Unlit", 0) == 0 || s.rfind("Particles/", 0) == 0 || s.rfind("Sprites/", 0) == 0 ||
                 s.rfind("UI/", 0) == 0;
    item.outline = !item.transparent && !item.unlit;
    // The property can only take an outline away; a value above 0 does not give one to a
    // transparent or unlit item.
    if (m->HasProperty("_Outline")) item.outline = item.outline && m->GetFloat("_Outline") > 0;
}

const SceneDrawList::Sphere& SceneDrawList::SphereOf(const std::shared_ptr<const engine::Mesh>& m) {
    auto [it, added] = spheres_.try_emplace(m.get());
    Sphere& s = it->second;
    // The key is a bare address, which a new mesh may get after the old one is freed; the expired
    // owner reveals that. A changed vertex count also forces a new measurement.
    if (added || s.owner.expired() || s.vertices != m->vertices.size()) {
        s.owner = m;
        s.vertices = m->vertices.size();
        engine::Bounds b = m->bounds();
        engine::Vector3 c = b.center();
        // Measured to the farthest vertex, which is tighter than the box's half diagonal: a ball
        // of diameter 1 gets 0.5 instead of about 0.87.
        float r2 = 0;
        for (auto& p : m->vertices)
            r2 = std::max(r2, (p - c).sqrMagnitude());
        s.centre = GlSpace::ToGlm(c);
        s.radius = std::sqrt(r2);
        engine::Vector3 size = b.size();
        float thinnest = std::min({size.x, size.y, size.z});
        // The limit grows with the mesh: at radius 10 a thinnest side of up to 0.001 counts as
        // flat. The inner floor keeps the limit above zero for tiny meshes.
        s.flat = thinnest <= 1e-4f * std::max(s.radius, 1e-3f);
    }
    return s;
}

void SceneDrawList::Build(engine::Engine& e, const View& view, glm::vec3 shadowCentre, float shadowRadius) {
    opaque.clear();
    transparent.clear();
    culled = 0;
    // Entries of dead meshes are swept only once the cache is large, so most calls skip the walk.
    // It happens before the loop, which holds references into the map.
    if (spheres_.size() > 512)
        for (auto it = spheres_.begin(); it != spheres_.end();)
            it = it->second.owner.expired() ? spheres_.erase(it) : ++it;
    Frustum frustum(view.viewProj);
    const engine::PoseHold* hold = e.FindService<engine::PoseHold>();
    auto* sys = e.FindService<engine::RenderSystem>();
    if (!sys) return;
    for (engine::MeshRenderer* r : sys->meshRenderers()) {
        if (!r->isActiveAndEnabled() || r->sceneObject()->destroyPending() || !r->mesh ||
            r->mesh->vertices.empty())
            continue;
        Item item;
        item.mesh = r->mesh;
        item.material = r->sharedMaterial();
        if (const engine::PoseHold::Chain* held = hold ? hold->Held(*r) : nullptr) {
            // A hit-stop: drawn where it stood when the blow landed.
            item.model = glm::mat4(1);
            // Each step multiplies from the left, so the chain has to run from the object itself
            // outwards to its root.
            for (const auto& p : *held)
                item.model = GlSpace::Model(p.position, p.rotation, p.scale) * item.model;
        } else {
            item.model = GlSpace::Model(r->transform());
        }
        if (!Finite(item.model)) continue;
        const Sphere& s = SphereOf(r->mesh);
        item.centre = glm::vec3(item.model * glm::vec4(s.centre, 1));
        // The longest column is the largest stretch along an axis: a scale of (1, 3, 1) triples
        // the radius, so the sphere still covers the mesh.
        float scale = std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                                glm::length(glm::vec3(item.model[2]))});
        item.radius = s.radius * scale;
        item.distance = glm::length(item.centre - view.eye);
        item.castShadows = r->castShadows && !s.flat;
        item.receiveShadows = r->receiveShadows;
        Classify(item.material.get(), item);
        item.visible = frustum.Touches(item.centre, item.radius);
        // Transparent items are not considered as shadow casters, so being out of view is enough
        // to drop them.
        if (item.transparent) {
            if (item.visible)
                transparent.push_back(std::move(item));
            else
                ++culled;
            continue;
        }
        // Two spheres overlap when their centres are closer than the sum of their radii: with
        // shadowRadius 30, a caster of radius 2 counts up to a distance of 32.
        bool caster =
            item.castShadows && glm::length(item.centre - shadowCentre) < shadowRadius + item.radius;
        if (!item.visible && !caster) {
            ++culled;
            continue;
        }
        opaque.push_back(std::move(item));
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.material != b.material) return a.material < b.material;
        return a.mesh < b.mesh;
    });
    // Blending mixes with what is already on the picture, so what lies behind must be there first.
    // Items at equal distance keep the render system's order.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

} // namespace platform::sdl
