#pragma once
#include "engine/math/Color.h"
#include "engine/render/Material.h"

#include <memory>

namespace engine {

class Scene;

enum class FogMode { Linear, Exponential };

// The look of a scene's surroundings: its sky, ambient light and fog. Every scene has its own;
// the front-end draws with those of the active scene. A sky is a material whose shader the
// front-end knows (GradientSky makes the usual one); without one the camera's background colour
// shows.
class RenderSettings {
public:
    std::shared_ptr<Material> skybox;
    Color ambientLight{0.4f, 0.4f, 0.45f, 1};
    float ambientIntensity = 1;
    bool fog = false;
    FogMode fogMode = FogMode::Exponential;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;   // exponential fog
    float fogStartDistance = 0; // linear fog, world units
    float fogEndDistance = 300;

    // Of the active scene (a default set when no scene is loaded).
    static RenderSettings& Active();
    static RenderSettings& For(const Scene& scene);

    // Shader "Skybox/Gradient": "_SkyColor" overhead, "_HorizonColor", "_GroundColor" below the
    // horizon, and "_Exposure" (1).
    static std::shared_ptr<Material> GradientSky(std::string name, Color sky, Color horizon, Color ground);
};

} // namespace engine
