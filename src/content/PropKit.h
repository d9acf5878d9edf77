#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <string>

namespace engine {
class Material;
class Mesh;
class Scene;
class SceneObject;
class Texture;
} // namespace engine

namespace rumbo::content {

// Building blocks of the environments: lit and glowing materials, props drawn with the unit
// meshes (sized by their object's scale) and, when solid, a box collider around them on the
// props' layer.
namespace PropKit {

std::shared_ptr<engine::Material> Lit(const std::string& name, engine::Color color,
                                      std::shared_ptr<engine::Texture> texture = nullptr,
                                      engine::Vector2 tiling = {1, 1});
// Unlit and glowing (neon, lit windows, lanterns): not shaded, not outlined.
std::shared_ptr<engine::Material> Glow(const std::string& name, engine::Color color,
                                       std::shared_ptr<engine::Texture> texture = nullptr);

struct Placement {
    engine::Vector3 position{};
    engine::Vector3 scale{1, 1, 1};
    engine::Vector3 euler{}; // degrees
};

// A drawn prop. `solid` gives it a box collider over the mesh's bounds.
engine::SceneObject* Prop(engine::Scene& s, const std::string& name, std::shared_ptr<const engine::Mesh> mesh,
                          std::shared_ptr<engine::Material> material, Placement at, bool solid,
                          engine::SceneObject* parent = nullptr);
// An invisible wall: the arena's edge where the scenery alone would let a fighter through.
engine::SceneObject* Blocker(engine::Scene& s, const std::string& name, Placement at);
// The ground's look: a square of `size` units at the floor (tile its texture with the material's scale).
engine::SceneObject* Ground(engine::Scene& s, const std::string& name,
                            std::shared_ptr<engine::Material> material, float size, float height = 0);
// The sun (or moon): a directional light shining along the object's forward.
engine::SceneObject* Sun(engine::Scene& s, engine::Vector3 euler, engine::Color color, float intensity);

// Sky, ambient light and fog of the active scene (the one the front-end draws with) and of the
// environment's own scene, so it also looks right when loaded alone.
struct Look {
    engine::Color sky, horizon, below;
    engine::Color ambient;
    float ambientIntensity = 1;
    bool fog = false;
    bool linearFog = false;
    engine::Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    float fogStart = 0, fogEnd = 300;
};
void ApplyLook(engine::Scene& s, const std::string& skyName, const Look& look);

// A point at `radius` units from the arena's centre, `degrees` clockwise from forward (+z).
engine::Vector3 OnCircle(float degrees, float radius, float height = 0);

} // namespace PropKit

} // namespace rumbo::content
