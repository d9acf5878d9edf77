#pragma once
#include "engine/Component.h"
#include "engine/math/Vector3.h"

#include <memory>

namespace engine {
class Material;
class ParticleSystem;
class ParticleSystemRenderer;
} // namespace engine

namespace rumbo {

// The punch effect: a burst placed at the point of impact that fades out over its own lifetime.
class ParticleSystemScript : public engine::Component {
    RUMBO_COMPONENT(ParticleSystemScript, engine::Component)
public:
    void PlayParticleAtPosition(engine::Vector3 position);

    void Start() override;

private:
    void FindParts();

    engine::ParticleSystem* particle = nullptr;
    engine::ParticleSystemRenderer* particleRenderer = nullptr;
    // The renderer's own copy, so fading it touches this effect only.
    std::shared_ptr<engine::Material> particleMaterial;
};

} // namespace rumbo
