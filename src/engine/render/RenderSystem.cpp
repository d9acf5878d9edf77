#include "engine/render/RenderSystem.h"

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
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
// An effect that leaves is most often one of the last to come (a group of enemies switched off
// right after it was built): looked for from the end.
template <class T> void RemoveOne(std::vector<T*>& v, T* x) {
    auto it = std::find(v.rbegin(), v.rend(), x);
    if (it != v.rend()) v.erase(std::next(it).base());
}
bool CreatedBefore(const Component* a, const Component* b) {
    return a->creationOrder() < b->creationOrder();
}
template <class T> void InsertInCreationOrder(std::vector<T*>& v, T* x) {
    auto it = std::lower_bound(v.begin(), v.end(), x, CreatedBefore);
    if (it == v.end() || *it != x) v.insert(it, x);
}
template <class T> void RemoveInCreationOrder(std::vector<T*>& v, T* x) {
    auto it = std::lower_bound(v.begin(), v.end(), x, CreatedBefore);
    if (it != v.end() && *it == x) v.erase(it);
}
} // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
    engine_.AddHook(Phase::Camera, [this] {
        Simulate(engine_.time.deltaTime, engine_.time.unscaledDeltaTime, engine_.time.time);
    });
    // Every level loads new scenes: the settings of an unloaded one (its sky and materials) go
    // with it, or they would pile up over a long run.
    engine_.AddSceneUnloadHook([this](const Scene& s) { settings_.erase(s.handle()); });
}

void RenderSystem::AddCamera(Camera* c) {
    AddOnce(cameras_, c);
}
void RenderSystem::RemoveCamera(Camera* c) {
    RemoveAll(cameras_, c);
}
void RenderSystem::AddMeshRenderer(MeshRenderer* r) {
    InsertInCreationOrder(meshRenderers_, r);
}
void RenderSystem::RemoveMeshRenderer(MeshRenderer* r) {
    RemoveInCreationOrder(meshRenderers_, r);
}
void RenderSystem::AddLight(Light* l) {
    InsertInCreationOrder(lights_, l);
}
void RenderSystem::RemoveLight(Light* l) {
    RemoveInCreationOrder(lights_, l);
}
void RenderSystem::AddParticles(ParticleSystem* p) {
    AddOnce(particles_, p);
}
void RenderSystem::RemoveParticles(ParticleSystem* p) {
    RemoveOne(particles_, p);
}
void RenderSystem::AddTrail(TrailRenderer* t) {
    AddOnce(trails_, t);
}
void RenderSystem::RemoveTrail(TrailRenderer* t) {
    RemoveOne(trails_, t);
}

RenderSettings& RenderSystem::SettingsOf(const Scene* scene) {
    return settings_[scene ? scene->handle() : 0];
}

uint32_t RenderSystem::NextEffectSeed() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return seed_ ? seed_ : 1;
}

void RenderSystem::Simulate(float scaledDt, float unscaledDt, double scaledTime) {
    // The lists hold the enabled effects of active objects only, and a step adds or removes none.
    for (size_t i = 0; i < particles_.size(); ++i)
        if (ParticleSystem* p = particles_[i]; p->isActiveAndEnabled())
            p->Simulate(p->useUnscaledTime ? unscaledDt : scaledDt);
    for (size_t i = 0; i < trails_.size(); ++i)
        if (TrailRenderer* t = trails_[i]; t->isActiveAndEnabled()) t->Simulate(scaledTime);
}

} // namespace engine
