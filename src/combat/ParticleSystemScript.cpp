#include "combat/ParticleSystemScript.h"

#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"

#include <cassert>
#include <cmath>

namespace rumbo {

namespace {
// In-exponential: stays near 0 for most of the way and rises steeply at the end.
float InExpo(float t) {
    return t <= 0 ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}

void SetAlpha(engine::Material& m, float a) {
    engine::Color c = m.color();
    c.a = a;
    m.SetColor(c);
}
} // namespace

void ParticleSystemScript::Start() {
    FindParts();
}

void ParticleSystemScript::FindParts() {
    if (particle) return;
    particle = GetComponent<engine::ParticleSystem>();
    assert(particle);
    particleRenderer = GetComponent<engine::ParticleSystemRenderer>();
    if (!particleRenderer) particleRenderer = sceneObject()->AddComponent<engine::ParticleSystemRenderer>();
    particleMaterial = particleRenderer->material();
}

void ParticleSystemScript::PlayParticleAtPosition(engine::Vector3 position) {
    FindParts();
    transform().SetPosition(position);
    particle->Play();

    // Fades already running from an earlier punch go on; being newer, this one writes last and wins.
    std::shared_ptr<engine::Material> material = particleMaterial;
    SetAlpha(*material, 1);
    const float lifetime = particle->startLifetime;
    engine::Tweens::Float(
        0, 1, lifetime, [material](float t) { SetAlpha(*material, 1 - InExpo(t)); }, this)
        .SetEase(engine::Ease::Linear);
}

} // namespace rumbo
