#pragma once
#include "engine/math/Color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class ParticleSystem;
class ParticleSystemRenderer;
class TrailRenderer;
} // namespace engine

namespace platform::sdl {

// World-space triangles for particles (camera-facing quads) and trails (ribbons that turn to the
// camera), rebuilt each frame on the CPU: there are few of them and they move every frame. No GL.
class EffectGeometry {
public:
    struct Vertex {
        float x, y, z;
        float u, v;
        uint32_t color; // RGBA8
    };

    struct View {
        glm::vec3 eye;
        glm::vec3 right; // unit, world
        glm::vec3 up;    // unit, world
        glm::vec3 forward;
    };

    void Clear() {
        vertices.clear();
        indices.clear();
    }

    // A quad of `size` (world units) centred on `centre` facing the viewer.
    void AddBillboard(const View& view, glm::vec3 centre, float size, engine::Color color);
    // A quad stretched along `velocity` (world units per second) by lengthScale, as sparks are.
    void AddStretched(const View& view, glm::vec3 centre, glm::vec3 velocity, float size, float lengthScale,
                      engine::Color color);
    // Every live particle of a system; `toWorld` places local-space particles.
    void AddParticles(const View& view, const engine::ParticleSystem& system,
                      const engine::ParticleSystemRenderer* renderer, const glm::mat4& toWorld);
    // A ribbon through points (oldest first) with a width and colour per point; u runs along.
    void AddRibbon(const View& view, const std::vector<glm::vec3>& points, const std::vector<float>& widths,
                   const std::vector<engine::Color>& colors);
    // A trail from its oldest point to its object's position now.
    void AddTrail(const View& view, const engine::TrailRenderer& trail, double now);

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

} // namespace platform::sdl
