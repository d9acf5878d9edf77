#include "engine/render/RenderSystem.h"

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

#include <algorithm>

namespace engine {

namespace {
template <class T> void AddOnce(std::vector<T*>& v, T* x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
template <class T> void RemoveAll(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
} // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
    engine_.AddHook(Phase::Camera, [this] {
        Simulate(engine_.time.deltaTime, engine_.time.unscaledDeltaTime, engine_.time.time);
    });
}

void RenderSystem::AddCamera(Camera* c) {
    AddOnce(cameras_, c);
}
void RenderSystem::RemoveCamera(Camera* c) {
    RemoveAll(cameras_, c);
}
void RenderSystem::AddParticles(ParticleSystem* p) {
    AddOnce(particles_, p);
}
void RenderSystem::RemoveParticles(ParticleSystem* p) {
    RemoveAll(particles_, p);
}
void RenderSystem::AddTrail(TrailRenderer* t) {
    AddOnce(trails_, t);
}
void RenderSystem::RemoveTrail(TrailRenderer* t) {
    RemoveAll(trails_, t);
}

RenderSettings& RenderSystem::SettingsOf(const Scene* scene) {
    const int handle = scene ? scene->handle() : 0;
    auto it = settings_.find(handle);
    if (it != settings_.end()) return it->second;
    // A scene not seen before: every level loads new ones, so the settings of the scenes
    // unloaded since (skies and their materials) go now, or they would pile up run-long.
    ForgetUnloadedScenes();
    return settings_[handle];
}

void RenderSystem::ForgetUnloadedScenes() {
    std::vector<int> live{0};
    for (const Scene* s : engine_.loadedScenes()) live.push_back(s->handle());
    if (const Scene* s = engine_.survivorsScene()) live.push_back(s->handle());
    for (auto it = settings_.begin(); it != settings_.end();)
        it = std::find(live.begin(), live.end(), it->first) == live.end() ? settings_.erase(it) : std::next(it);
}

uint32_t RenderSystem::NextEffectSeed() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return seed_ ? seed_ : 1;
}

void RenderSystem::Simulate(float scaledDt, float unscaledDt, double scaledTime) {
    // Copies: nothing here should add or remove effects, but a destroyed object's effect leaves
    // the lists only at the end of the frame, and this keeps the loops safe either way.
    auto particles = particles_;
    for (ParticleSystem* p : particles)
        if (p->isActiveAndEnabled()) p->Simulate(p->useUnscaledTime ? unscaledDt : scaledDt);
    auto trails = trails_;
    for (TrailRenderer* t : trails)
        if (t->isActiveAndEnabled()) t->Simulate(scaledTime);
}

} // namespace engine
