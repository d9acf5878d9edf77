#pragma once
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleRenderMode { Billboard, Stretch };

// Draws the particles of the ParticleSystem on the same object as camera-facing quads.
class ParticleSystemRenderer : public Renderer {
    RUMBO_COMPONENT(ParticleSystemRenderer, Renderer)
public:
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    float lengthScale = 2; // stretched particles: length per unit of speed
};

} // namespace engine
