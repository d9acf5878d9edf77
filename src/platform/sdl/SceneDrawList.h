#pragma once
#include "engine/math/Color.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class Engine;
class Material;
class Mesh;
class MeshRenderer;
} // namespace engine

namespace platform::sdl {

// What one camera sees of the scene, sorted for drawing: no GL here, so what is drawn, in what
// order and how can be tested with a plain engine.
class SceneDrawList {
public:
    struct View {
        glm::mat4 view{1}, proj{1}, viewProj{1};
        glm::vec3 eye{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
        float fieldOfView = 60, aspect = 1, nearPlane = 0.3f, farPlane = 1000;
        bool skybox = true;
        engine::Color background;
        int depth = 0;
    };

    struct Light {
        glm::vec3 direction{0.3f, -0.8f, 0.5f}; // the way the light travels, unit
        glm::vec3 color{1, 0.96f, 0.9f};        // colour times intensity
        bool shadows = true;
        bool fromScene = false; // false: the scene has no directional light and this is the default sun
    };

    struct Item {
        std::shared_ptr<const engine::Mesh> mesh;
        std::shared_ptr<const engine::Material> material;
        glm::mat4 model{1};
        glm::vec3 centre{0}; // bounding sphere in the world
        float radius = 0;
        float distance = 0; // from the eye to the centre
        bool transparent = false;
        bool additive = false;
        bool unlit = false;
        bool outline = true;
        bool castShadows = true; // false for flat meshes too: a ground casts onto nothing
        bool receiveShadows = true;
        bool visible = true; // inside the view; false for shadow casters out of view
    };

    // The view of a camera on a screen of width x height pixels; none for a broken transform.
    static std::optional<View> ViewOf(const engine::Camera& camera, int width, int height);
    // Every enabled camera on an active object, in drawing order (depth, then order of enabling).
    static std::vector<const engine::Camera*> Cameras(engine::Engine& e);
    // The scene's first enabled directional light, else a default sun.
    static Light LightOf(engine::Engine& e);

    // Collects the renderers of every loaded scene. Opaque items are sorted by material and mesh
    // (fewer state changes), transparent ones from far to near. Shadow casters out of view are
    // kept when they are within shadowRadius of shadowCentre.
    void Build(engine::Engine& e, const View& view, glm::vec3 shadowCentre, float shadowRadius);

    std::vector<Item> opaque;      // visible, or casting into view
    std::vector<Item> transparent; // visible only
    size_t culled = 0;

    // How a material is drawn, from its shader name and flags.
    static void Classify(const engine::Material* m, Item& item);

private:
    struct Sphere {
        std::weak_ptr<const engine::Mesh> owner;
        glm::vec3 centre{0};
        float radius = 0;
        size_t vertices = 0;
        bool flat = false; // no thickness along some axis: a ground, a card
    };
    const Sphere& SphereOf(const std::shared_ptr<const engine::Mesh>& m);
    std::unordered_map<const engine::Mesh*, Sphere> spheres_;
};

} // namespace platform::sdl
