/*
 * Builds triangles in world space for particles and trails, appending to one shared vertex and
 * index list so that many effects can be gathered together. Particles become quads, either facing
 * the view or stretched along their motion, and trails become ribbons turned towards the eye. Each
 * shape takes its base index before adding vertices, so its indices stay right whatever came
 * earlier. Bad or invisible particles are dropped before they add anything.
 */
#include "platform/sdl/EffectGeometry.h"

#include "engine/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "platform/sdl/ColorPacking.h"
#include "platform/sdl/GlSpace.h"

#include <cmath>

namespace platform::sdl {
namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// The corners lie half the size along the view's right and up vectors, so those must be of unit
// length for the quad to measure size on each side.
void EffectGeometry::AddBillboard(const View& view, glm::vec3 c, float size, engine::Color color) {
    if (!(size > 0) || !Finite(c) || color.a <= 0) return;
    glm::vec3 r = view.right * (size * 0.5f), u = view.up * (size * 0.5f);
    uint32_t col = ColorPacking::Rgba8(color);
    uint32_t base = uint32_t(vertices.size());
    glm::vec3 p0 = c - r - u, p1 = c + r - u, p2 = c + r + u, p3 = c - r + u;
    vertices.push_back({p0.x, p0.y, p0.z, 0, 0, col});
    vertices.push_back({p1.x, p1.y, p1.z, 1, 0, col});
    vertices.push_back({p2.x, p2.y, p2.z, 1, 1, col});
    vertices.push_back({p3.x, p3.y, p3.z, 0, 1, col});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void EffectGeometry::AddStretched(const View& view, glm::vec3 c, glm::vec3 velocity, float size,
                                  float lengthScale, engine::Color color) {
    if (!(size > 0) || !Finite(c) || !Finite(velocity) || color.a <= 0) return;
    // The streak's direction as seen on screen: drop the part along the view.
    glm::vec3 toEye = glm::normalize(view.eye - c);
    // Subtracting the projection on the eye direction leaves only the sideways motion: moving
    // straight at the eye leaves nothing.
    glm::vec3 along = velocity - toEye * glm::dot(velocity, toEye);
    float speed = glm::length(along);
    // With almost no sideways motion there is no direction to stretch in, and dividing by the
    // speed would blow up, so a plain billboard stands in.
    if (speed < 1e-4f) {
        AddBillboard(view, c, size, color);
        return;
    }
    along /= speed;
    glm::vec3 side = glm::normalize(glm::cross(along, toEye)) * (size * 0.5f);
    // The length uses the full speed, not just the part seen on screen. Size 0.5 at speed 6 with
    // scale 2 gives 6; at speed 0.2 it would be 0.2, so the streak keeps its size of 0.5.
    float len = std::fmax(size, glm::length(velocity) * lengthScale * size);
    glm::vec3 head = c + along * (len * 0.5f), tail = c - along * (len * 0.5f);
    uint32_t col = ColorPacking::Rgba8(color);
    uint32_t base = uint32_t(vertices.size());
    glm::vec3 p0 = tail - side, p1 = tail + side, p2 = head + side, p3 = head - side;
    vertices.push_back({p0.x, p0.y, p0.z, 0, 0, col});
    vertices.push_back({p1.x, p1.y, p1.z, 1, 0, col});
    vertices.push_back({p2.x, p2.y, p2.z, 1, 1, col});
    vertices.push_back({p3.x, p3.y, p3.z, 0, 1, col});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void EffectGeometry::AddParticles(const View& view, const engine::ParticleSystem& system,
                                  const engine::ParticleSystemRenderer* renderer, const glm::mat4& toWorld) {
    const bool local = system.simulationSpace == engine::ParticleSimulationSpace::Local;
    // Without a renderer the particles are drawn as billboards.
    const bool stretch = renderer && renderer->renderMode == engine::ParticleRenderMode::Stretch;
    const float lengthScale = renderer ? renderer->lengthScale : 2.0f;
    // A local system's particles scale with their object, as their positions do.
    float scale = local ? std::cbrt(std::fabs(glm::determinant(glm::mat3(toWorld)))) : 1.0f;
    // The cube root of the volume change gives one scale for uneven axes: 1, 2 and 4 make 2. An
    // object flattened to zero volume, or a matrix with bad values, falls back to 1.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    for (const engine::Particle& p : system.particles()) {
        glm::vec3 pos = GlSpace::ToGlm(p.position), vel = GlSpace::ToGlm(p.velocity);
        if (local) {
            pos = glm::vec3(toWorld * glm::vec4(pos, 1));
            // The zero in w keeps the object's position out of the velocity, which is only turned
            // and scaled.
            vel = glm::vec3(toWorld * glm::vec4(vel, 0));
        }
        if (stretch)
            AddStretched(view, pos, vel, p.size * scale, lengthScale, p.color);
        else
            AddBillboard(view, pos, p.size * scale, p.color);
    }
}

// Lays two vertices per point, half the width to either side, and joins neighbouring pairs with
// quads. The three lists must be equally long, or nothing is drawn.
void EffectGeometry::AddRibbon(const View& view, const std::vector<glm::vec3>& pts,
                               const std::vector<float>& widths, const std::vector<engine::Color>& colors) {
    const size_t n = pts.size();
    if (n < 2 || widths.size() != n || colors.size() != n) return;
    float total = 0;
    for (size_t i = 1; i < n; ++i)
        total += glm::length(pts[i] - pts[i - 1]);
    // The length divides the running distance below, so points that all coincide are turned away
    // here.
    if (!(total > 1e-5f)) return;
    uint32_t base = uint32_t(vertices.size());
    float run = 0;
    glm::vec3 lastSide(0);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) run += glm::length(pts[i] - pts[i - 1]);
        // The direction runs from the previous point to the next, which averages the bend at an
        // inner point; the two ends use their single segment.
        glm::vec3 t = pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0];
        glm::vec3 toEye = view.eye - pts[i];
        glm::vec3 side = glm::cross(t, toEye);
        float len = glm::length(side);
        // Seen end-on, a segment has no sideways direction: keep the neighbour's.
        side = len > 1e-6f ? side / len : (glm::length(lastSide) > 0 ? lastSide : view.up);
        lastSide = side;
        glm::vec3 half = side * (std::fmax(widths[i], 0.0f) * 0.5f);
        uint32_t col = ColorPacking::Rgba8(colors[i]);
        // The texture runs by distance and not by point count: after 1 of 4 units u is 0.25,
        // however the points are spaced.
        float u = run / total;
        glm::vec3 a = pts[i] - half, b = pts[i] + half;
        vertices.push_back({a.x, a.y, a.z, u, 0, col});
        vertices.push_back({b.x, b.y, b.z, u, 1, col});
    }
    // Pairs share their vertices, so three points make six vertices and two quads: with base 0,
    // the triangles 0 2 3 and 0 3 1, then 2 4 5 and 2 5 3.
    for (uint32_t i = 0; i + 1 < n; ++i) {
        uint32_t k = base + i * 2;
        indices.insert(indices.end(), {k, k + 2, k + 3, k, k + 3, k + 1});
    }
}

void EffectGeometry::AddTrail(const View& view, const engine::TrailRenderer& trail, double now) {
    const auto& points = trail.points();
    if (points.empty()) return;
    std::vector<glm::vec3> pts;
    std::vector<float> widths;
    std::vector<engine::Color> colors;
    pts.reserve(points.size() + 1);
    for (const auto& p : points) {
        // Subtracted as doubles before narrowing, so ages stay exact late in a long run.
        float age = float(now - p.time);
        pts.push_back(GlSpace::ToGlm(p.position));
        widths.push_back(trail.WidthAt(age));
        colors.push_back(trail.ColorAt(age));
    }
    // The streak reaches the limb where it is now, not where the last point was laid.
    glm::vec3 head = GlSpace::ToGlm(trail.transform().position());
    // A head still at the last point adds nothing, which avoids a segment of no length. A lone
    // point with an unmoved head is then too short for a ribbon and draws nothing.
    if (glm::length(head - pts.back()) > 1e-4f) {
        pts.push_back(head);
        widths.push_back(trail.WidthAt(0));
        colors.push_back(trail.ColorAt(0));
    }
    AddRibbon(view, pts, widths, colors);
}

} // namespace platform::sdl
