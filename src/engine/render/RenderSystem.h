#pragma once
#include "engine/render/RenderSettings.h"

#include <cstdint>
#include <map>
#include <vector>

namespace engine {

class Camera;
class Engine;
class Light;
class MeshRenderer;
class ParticleSystem;
class Scene;
class TrailRenderer;

// Engine service behind the render components: the enabled cameras (for Camera::main), the
// enabled mesh renderers and lights (what a frame draws), the render settings of each scene, and
// the effects that move by themselves. Particles and trails
// advance once per frame in the camera phase, after LateUpdate, so they follow the final
// positions of the frame (a trail on an animated hand sees the pose of this frame). Effects are
// listed while enabled on an active object, in the order they were enabled.
class RenderSystem {
public:
    explicit RenderSystem(Engine& engine);
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);
    const std::vector<Camera*>& cameras() const { return cameras_; }

    // Enabled on active objects, in creation order (Component::creationOrder), the order in which
    // a frame meets them: a switched-off crowd costs the drawing nothing.
    void AddMeshRenderer(MeshRenderer* r);
    void RemoveMeshRenderer(MeshRenderer* r);
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    void AddLight(Light* l);
    void RemoveLight(Light* l);
    const std::vector<Light*>& lights() const { return lights_; }

    void AddParticles(ParticleSystem* p);
    void RemoveParticles(ParticleSystem* p);
    void AddTrail(TrailRenderer* t);
    void RemoveTrail(TrailRenderer* t);
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    const std::vector<TrailRenderer*>& trails() const { return trails_; }

    // Settings of a scene (none: of the time before any scene exists).
    RenderSettings& SettingsOf(const Scene* scene);

    // A seed for an effect's own random numbers; effects never draw from the game's generator,
    // so that showing one does not change what the game draws next.
    uint32_t NextEffectSeed();

    // The per-frame step of particles and trails (the engine's hook calls it).
    void Simulate(float scaledDt, float unscaledDt, double scaledTime);

private:
    Engine& engine_;
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    std::vector<TrailRenderer*> trails_;
    std::map<int, RenderSettings> settings_; // by scene handle; 0 before any scene
    uint32_t seed_ = 0x2545F491u;
};

} // namespace engine
