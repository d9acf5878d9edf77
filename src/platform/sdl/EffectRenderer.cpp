/*
 * Gathers live particle systems and trails into one CPU-built vertex and index list, uploads it
 * once and draws one blended call per effect. Init has to succeed before Draw, since it builds the
 * shader and the vertex layout. Draw records a Range for each effect, which marks its slice of the
 * shared indices, then sorts the ranges, not the triangles. With nothing to show it returns 0
 * before touching GL; otherwise culling and depth writes are off when it returns.
 */
#include "platform/sdl/EffectRenderer.h"

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"
#include "platform/sdl/GlSpace.h"
#include "platform/sdl/GlTextureCache.h"
#include "platform/sdl/Shaders.h"

#include "platform/sdl/Gl.h"
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>

namespace platform::sdl {
namespace {

struct Range {
    std::shared_ptr<const engine::Material> material; // kept alive until drawn
    uint32_t first = 0, count = 0;
    float distance = 0;
    bool ribbon = false;
};

} // namespace

bool EffectRenderer::Init(GlShader::Dialect dialect, std::string& why) {
    if (!shader_.Build("effect", Shaders::kEffectVertex, Shaders::kEffectFragment, dialect, why))
        return false;
    using V = EffectGeometry::Vertex;
    // Has to mirror EffectGeometry::Vertex: 24 bytes a vertex, with position at 0, texture
    // coordinates at 12 and colour at 20.
    buffers_.Make(sizeof(V), {{3, GL_FLOAT, false, offsetof(V, x)},
                              {2, GL_FLOAT, false, offsetof(V, u)},
                              {4, GL_UNSIGNED_BYTE, true, offsetof(V, color)}});
    return true;
}

int EffectRenderer::Draw(engine::Engine& e, const SceneDrawList::View& view, GlTextureCache& textures) {
    auto* sys = e.FindService<engine::RenderSystem>();
    if (!sys) return 0;
    geometry_.Clear();
    EffectGeometry::View ev{view.eye, view.right, view.up, view.forward};
    std::vector<Range> ranges;
    for (engine::ParticleSystem* p : sys->particleSystems()) {
        if (!p->isActiveAndEnabled() || p->particleCount() == 0) continue;
        auto* r = p->GetComponent<engine::ParticleSystemRenderer>();
        if (r && !r->enabled()) continue;
        Range range;
        range.first = uint32_t(geometry_.indices.size());
        geometry_.AddParticles(ev, *p, r, GlSpace::Model(p->transform()));
        // The slice is whatever AddParticles appended: 600 indices before and 660 after give first
        // 600, count 60. An effect that appended nothing gets no draw call.
        range.count = uint32_t(geometry_.indices.size()) - range.first;
        if (range.count == 0) continue;
        if (r) range.material = r->sharedMaterial();
        range.distance = glm::length(GlSpace::ToGlm(p->transform().position()) - view.eye);
        ranges.push_back(std::move(range));
    }
    for (engine::TrailRenderer* t : sys->trails()) {
        if (!t->isActiveAndEnabled() || t->positionCount() == 0) continue;
        Range range;
        range.first = uint32_t(geometry_.indices.size());
        geometry_.AddTrail(ev, *t, e.time.time);
        range.count = uint32_t(geometry_.indices.size()) - range.first;
        if (range.count == 0) continue;
        range.material = t->sharedMaterial();
        range.ribbon = true;
        range.distance = glm::length(GlSpace::ToGlm(t->transform().position()) - view.eye);
        ranges.push_back(std::move(range));
    }
    if (ranges.empty()) return 0;
    // Blending over needs the far effects drawn first. Distance is taken at each object's
    // position, so whole effects are ordered, not single particles; equal distances keep particles
    // before trails.
    std::stable_sort(ranges.begin(), ranges.end(), [](auto& a, auto& b) { return a.distance > b.distance; });

    // Bound before the buffers because the index buffer binding below is stored in the bound
    // vertex array.
    glBindVertexArray(buffers_.vao());
    size_t vb = geometry_.vertices.size() * sizeof(EffectGeometry::Vertex);
    size_t ib = geometry_.indices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_.vbo());
    // Outgrown storage is resized to twice the need: 24000 bytes allocate 48000, and a later 36000
    // fit. The null upload gives the buffer new storage, so the driver need not wait for draws
    // still reading the old one.
    if (vb > vboBytes_) vboBytes_ = vb * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), geometry_.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_.ibo());
    if (ib > iboBytes_) iboBytes_ = ib * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(iboBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), geometry_.indices.data());

    shader_.Use();
    shader_.SetMat4("uViewProj", glm::value_ptr(view.viewProj));
    shader_.Set("uMainTex", 0);
    glDisable(GL_CULL_FACE);
    // Blended triangles must not write depth, or they would hide effects drawn after them.
    glDepthMask(GL_FALSE);
    int calls = 0;
    for (const Range& r : ranges) {
        const engine::Material* m = r.material.get();
        engine::Color tint = m ? m->color() : engine::Color::white();
        shader_.Set("uTint", tint.r, tint.g, tint.b, tint.a);
        auto tex = m ? m->mainTexture() : nullptr;
        shader_.Set("uSoftDisc", !tex && !r.ribbon ? 1.0f : 0.0f);
        shader_.Set("uRibbon", r.ribbon ? 1.0f : 0.0f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures.Get(std::shared_ptr<const engine::Texture>(tex)));
        // Additive light ignores the alpha order. The other case weights source alpha by one, so
        // 0.5 over an opaque pixel stays 1.0 (0.5 + 0.5) instead of falling to 0.75.
        if (m && m->shader.find("Additive") != std::string::npos)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The offset is in bytes: first 600 starts at byte 2400.
        glDrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(r.first) * sizeof(uint32_t)));
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

} // namespace platform::sdl
