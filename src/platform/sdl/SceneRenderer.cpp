#include "platform/sdl/SceneRenderer.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"
#include "platform/sdl/GlMeshCache.h"
#include "platform/sdl/GlSpace.h"
#include "platform/sdl/GlTextureCache.h"
#include "platform/sdl/Shaders.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <tuple>

namespace platform::sdl {
namespace {

// Meshes wind clockwise seen from outside (the engine's convention). The view and projection are
// left-handed like the world, so that winding survives to the screen: front faces are clockwise.
constexpr GLenum kFrontFace = GL_CW;

glm::vec3 Rgb(engine::Color c) {
    return {c.r, c.g, c.b};
}

struct EffectRange {
    const engine::Material* material = nullptr;
    uint32_t first = 0, count = 0;
    float distance = 0;
    bool ribbon = false;
};

} // namespace

SceneRenderer::~SceneRenderer() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
    if (fxVao_) glDeleteVertexArrays(1, &fxVao_);
    if (fxVbo_) glDeleteBuffers(1, &fxVbo_);
    if (fxIbo_) glDeleteBuffers(1, &fxIbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteTextures(1, &sceneColor_);
    if (sceneDepth_) glDeleteTextures(1, &sceneDepth_);
}

bool SceneRenderer::Init(GlShader::Dialect dialect, std::string& why) {
    if (!lit_.Build("lit", Shaders::kLitVertex, Shaders::kLitFragment, dialect, why) ||
        !outline_.Build("outline", Shaders::kOutlineVertex, Shaders::kOutlineFragment, dialect, why) ||
        !shadow_.Build("shadow", Shaders::kShadowVertex, Shaders::kShadowFragment, dialect, why) ||
        !sky_.Build("sky", Shaders::kSkyVertex, Shaders::kSkyFragment, dialect, why) ||
        !effect_.Build("effect", Shaders::kEffectVertex, Shaders::kEffectFragment, dialect, why) ||
        !edge_.Build("edge", Shaders::kEdgeVertex, Shaders::kEdgeFragment, dialect, why))
        return false;

    glGenBuffers(1, &instanceVbo_);
    // One triangle that covers the screen.
    const float tri[6] = {-1, -1, 3, -1, -1, 3};
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &fxVao_);
    glGenBuffers(1, &fxVbo_);
    glGenBuffers(1, &fxIbo_);
    glBindVertexArray(fxVao_);
    glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fxIbo_);
    using V = EffectGeometry::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, color)));
    glBindVertexArray(0);
    return true;
}

glm::vec3 SceneRenderer::ShadowFocus(const SceneDrawList::View& view) {
    float d = 10;
    if (view.forward.y < -0.05f && view.eye.y > 0) d = view.eye.y / -view.forward.y;
    d = std::clamp(d, 3.0f, 20.0f);
    glm::vec3 f = view.eye + view.forward * d;
    return {f.x, std::min(f.y, view.eye.y), f.z};
}

glm::mat4 SceneRenderer::ShadowMatrix(glm::vec3 focus, glm::vec3 lightDirection, float radius, int mapSize) {
    const float reach = radius * 4;
    glm::mat4 view = GlSpace::LightView(focus, lightDirection, reach);
    glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, reach * 2);
    glm::mat4 vp = proj * view;
    // Move the map by less than a texel so the world origin sits on a texel corner.
    glm::vec4 o = vp * glm::vec4(0, 0, 0, 1);
    float half = float(mapSize) * 0.5f;
    glm::vec2 texel(o.x * half, o.y * half);
    glm::vec2 shift = (glm::round(texel) - texel) / half;
    proj[3][0] += shift.x;
    proj[3][1] += shift.y;
    return proj * view;
}

void SceneRenderer::EnsureSceneTarget(int width, int height) {
    if (sceneFbo_ && width == targetWidth_ && height == targetHeight_) return;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenTextures(1, &sceneColor_);
        glGenTextures(1, &sceneDepth_);
    }
    targetWidth_ = width;
    targetHeight_ = height;
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (unsigned t : {sceneColor_, sceneDepth_}) {
        glBindTexture(GL_TEXTURE_2D, t);
        if (t == sceneDepth_)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, sceneDepth_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Warning("renderer: cannot draw off screen here; outlines come from the meshes instead");
        settings.screenSpaceOutlines = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

float SceneRenderer::OutlineWidth(int height) const {
    return settings.outlineWidth > 0 ? settings.outlineWidth : std::max(1.5f, float(height) / 360.0f);
}

void SceneRenderer::Draw(engine::Engine& e, int width, int height, GlMeshCache& meshes,
                         GlTextureCache& textures) {
    stats_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    auto cameras = SceneDrawList::Cameras(e);
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const bool edges = settings.outlines && settings.screenSpaceOutlines;
    if (edges) EnsureSceneTarget(width, height);
    target_ = edges && settings.screenSpaceOutlines ? sceneFbo_ : 0;
    light_ = SceneDrawList::LightOf(e);
    bool first = true;
    std::optional<SceneDrawList::View> last;
    for (const engine::Camera* cam : cameras) {
        auto view = SceneDrawList::ViewOf(*cam, width, height);
        if (!view) continue;
        DrawCamera(e, *view, width, height, first, meshes, textures);
        first = false;
        last = view;
        ++stats_.cameras;
    }
    if (first) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    if (target_) EdgePass(*last, width, height);
}

void SceneRenderer::EdgePass(const SceneDrawList::View& view, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    edge_.Use();
    edge_.Set("uColor", 0);
    edge_.Set("uDepth", 1);
    edge_.Set("uTexel", 1.0f / float(width), 1.0f / float(height));
    edge_.Set("uNearFar", std::max(view.nearPlane, 1e-3f), std::max(view.farPlane, view.nearPlane + 1.0f));
    edge_.Set("uWidth", OutlineWidth(height) * 0.75f);
    edge_.Set("uStrength", 1.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sceneDepth_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);
    target_ = 0;
}

void SceneRenderer::DrawCamera(engine::Engine& e, const SceneDrawList::View& view, int width, int height,
                               bool first, GlMeshCache& meshes, GlTextureCache& textures) {
    glm::vec3 focus = ShadowFocus(view);
    list_.Build(e, view, focus, settings.shadowRadius);
    stats_.culled += int(list_.culled);

    const bool shadows = light_.shadows && settings.shadowMapSize > 0 && settings.shadowStrength > 0;
    glm::mat4 lightVP = ShadowMatrix(focus, light_.direction, settings.shadowRadius, settings.shadowMapSize);
    BuildBatches(view, height, meshes, textures);
    UploadInstances();
    if (shadows) ShadowPass(lightVP);

    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    if (first) {
        engine::Color bg = view.background;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glFrontFace(kFrontFace);
    glCullFace(GL_BACK);

    engine::RenderSettings& rs = e.GetService<engine::RenderSystem>().SettingsOf(e.activeScene());
    // The shade band: the scene's ambient, lifted so that a shadow reads as shade, not as a hole.
    glm::vec3 ambient =
        glm::min(Rgb(rs.ambientLight) * std::max(0.0f, rs.ambientIntensity) * 1.25f, glm::vec3(1.0f));
    lit_.Use();
    lit_.SetMat4("uViewProj", glm::value_ptr(view.viewProj));
    lit_.SetMat4("uLightViewProj", glm::value_ptr(lightVP));
    lit_.Set("uLightDir", light_.direction.x, light_.direction.y, light_.direction.z);
    lit_.Set("uLightColor", light_.color.x, light_.color.y, light_.color.z);
    lit_.Set("uSkyAmbient", ambient.x, ambient.y, ambient.z);
    glm::vec3 ground = ambient * 0.75f;
    lit_.Set("uGroundAmbient", ground.x, ground.y, ground.z);
    lit_.Set("uCameraPos", view.eye.x, view.eye.y, view.eye.z);
    float fogMode = !rs.fog ? 0.0f : rs.fogMode == engine::FogMode::Linear ? 1.0f : 2.0f;
    lit_.Set("uFog", rs.fogColor.r, rs.fogColor.g, rs.fogColor.b, fogMode);
    if (rs.fogMode == engine::FogMode::Linear)
        lit_.Set("uFogParams", rs.fogStartDistance, rs.fogEndDistance);
    else
        lit_.Set("uFogParams", std::max(0.0f, rs.fogDensity), 0.0f);
    lit_.Set("uShadow", shadows ? settings.shadowStrength : 0.0f, 1.0f / float(std::max(1, shadowSize_)),
             0.0012f);
    lit_.Set("uMainTex", 0);
    lit_.Set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);

    MeshPass(opaqueBatches_, false);
    if (settings.outlines && !target_) OutlinePass(view, width, height);
    if (view.skybox) SkyPass(e, view, textures);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!transparentBatches_.empty()) {
        lit_.Use();
        MeshPass(transparentBatches_, true);
    }
    EffectsPass(e, view, textures);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

void SceneRenderer::ShadowPass(const glm::mat4& lightVP) {
    if (shadowSize_ != settings.shadowMapSize) {
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
        if (shadowTex_) glDeleteTextures(1, &shadowTex_);
        shadowSize_ = settings.shadowMapSize;
        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            engine::Log::Warning("renderer: no shadow map on this driver; shadows are off");
            settings.shadowMapSize = 0;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The far sides of closed meshes go in: half the fill, and the lit side never shadows itself.
    glEnable(GL_CULL_FACE);
    glFrontFace(kFrontFace);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 2.0f);
    shadow_.Use();
    shadow_.SetMat4("uLightViewProj", glm::value_ptr(lightVP));
    for (const Batch& b : opaqueBatches_) {
        if (!b.cast) continue;
        // Shadows are soft and small: the coarse copy casts them.
        Batch coarse = b;
        if (b.mesh->coarse && settings.coarseBelowPixels > 0) coarse.mesh = b.mesh->coarse;
        BindInstances(coarse);
        glDrawElementsInstanced(GL_TRIANGLES, coarse.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(b.count));
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindVertexArray(0);
}

SceneRenderer::Instance SceneRenderer::InstanceOf(const SceneDrawList::Item& item) {
    Instance in{};
    std::memcpy(in.model, glm::value_ptr(item.model), sizeof in.model);
    glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            in.normal[c * 4 + r] = n[c][r];
    const engine::Material* m = item.material.get();
    engine::Color c = m ? m->color() : engine::Color::white();
    in.color[0] = c.r, in.color[1] = c.g, in.color[2] = c.b, in.color[3] = c.a;
    engine::Color em =
        m && m->HasProperty("_EmissionColor") ? m->GetColor("_EmissionColor") : engine::Color::black();
    in.emission[0] = em.r, in.emission[1] = em.g, in.emission[2] = em.b;
    in.emission[3] = item.unlit ? 1.0f : 0.0f;
    engine::Vector2 off = m ? m->GetTextureOffset("_MainTex") : engine::Vector2{0, 0};
    engine::Vector2 sc = m ? m->GetTextureScale("_MainTex") : engine::Vector2{1, 1};
    in.mainTexST[0] = sc.x, in.mainTexST[1] = sc.y, in.mainTexST[2] = off.x, in.mainTexST[3] = off.y;
    // A darker shade of the body, not flat black, unless the material names its own.
    engine::Color o = m && m->HasProperty("_OutlineColor")
                          ? m->GetColor("_OutlineColor")
                          : engine::Color(c.r * 0.22f, c.g * 0.2f, c.b * 0.24f, 1);
    in.outline[0] = o.r, in.outline[1] = o.g, in.outline[2] = o.b;
    in.outline[3] = item.receiveShadows ? 1.0f : 0.0f;
    return in;
}

void SceneRenderer::BuildBatches(const SceneDrawList::View& view, int height, GlMeshCache& meshes,
                                 GlTextureCache& textures) {
    instances_.clear();
    opaqueBatches_.clear();
    transparentBatches_.clear();
    struct Keyed {
        const SceneDrawList::Item* item;
        const GlMeshCache::Entry* mesh;
        unsigned texture;
    };
    auto textureOf = [&](const SceneDrawList::Item& it) {
        return textures.Get(it.material ? std::shared_ptr<const engine::Texture>(it.material->mainTexture())
                                        : nullptr);
    };
    // Pixels per world unit at distance 1: a sphere of radius r at distance d covers r / d * this.
    const float pixelsPerUnit =
        float(height) * 0.5f / std::tan(glm::radians(std::clamp(view.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    std::vector<Keyed> keyed;
    keyed.reserve(list_.opaque.size());
    for (const auto& it : list_.opaque) {
        const GlMeshCache::Entry* m = meshes.Get(it.mesh);
        if (!m) continue;
        if (m->coarse && settings.coarseBelowPixels > 0 &&
            it.radius / std::max(it.distance, view.nearPlane) * pixelsPerUnit < settings.coarseBelowPixels)
            m = m->coarse;
        keyed.push_back({&it, m, textureOf(it)});
    }
    // Copies that can share a call side by side: same mesh, texture and passes.
    auto key = [](const Keyed& k) {
        return std::make_tuple(k.mesh, k.texture, k.item->visible, k.item->outline, k.item->castShadows);
    };
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const Keyed& a, const Keyed& b) { return key(a) < key(b); });
    for (size_t i = 0; i < keyed.size(); ++i) {
        const Keyed& k = keyed[i];
        const SceneDrawList::Item& it = *k.item;
        if (i == 0 || key(keyed[i - 1]) != key(k)) {
            Batch b;
            b.mesh = k.mesh;
            b.texture = k.texture;
            b.first = uint32_t(instances_.size());
            b.visible = it.visible;
            b.outline = it.outline;
            b.cast = it.castShadows;
            b.order = 1e30f;
            opaqueBatches_.push_back(b);
        }
        Batch& b = opaqueBatches_.back();
        ++b.count;
        // Near things first so the depth test spares the shading of what they hide; a ground
        // (large radius) goes last.
        b.order = std::min(b.order, it.distance + it.radius);
        instances_.push_back(InstanceOf(it));
    }
    std::stable_sort(opaqueBatches_.begin(), opaqueBatches_.end(),
                     [](const Batch& a, const Batch& b) { return a.order < b.order; });
    // Transparent ones keep their far-to-near order, one call each.
    for (const auto& it : list_.transparent) {
        const GlMeshCache::Entry* m = meshes.Get(it.mesh);
        if (!m) continue;
        Batch b;
        b.mesh = m;
        b.texture = textureOf(it);
        b.first = uint32_t(instances_.size());
        b.count = 1;
        b.additive = it.additive;
        transparentBatches_.push_back(b);
        instances_.push_back(InstanceOf(it));
    }
}

void SceneRenderer::UploadInstances() {
    if (instances_.empty()) return;
    size_t bytes = instances_.size() * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (bytes > instanceBytes_) instanceBytes_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
}

void SceneRenderer::BindInstances(const Batch& b) {
    glBindVertexArray(b.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = size_t(b.first) * sizeof(Instance);
    struct Attr {
        GLuint loc;
        GLint size;
        size_t offset;
    };
    // Locations as the shaders declare them: 4-7 model, 8-10 normal matrix, 11-14 the rest.
    static const Attr kAttrs[] = {
        {4, 4, offsetof(Instance, model)},        {5, 4, offsetof(Instance, model) + 16},
        {6, 4, offsetof(Instance, model) + 32},   {7, 4, offsetof(Instance, model) + 48},
        {8, 3, offsetof(Instance, normal)},       {9, 3, offsetof(Instance, normal) + 16},
        {10, 3, offsetof(Instance, normal) + 32}, {11, 4, offsetof(Instance, color)},
        {12, 4, offsetof(Instance, emission)},    {13, 4, offsetof(Instance, mainTexST)},
        {14, 4, offsetof(Instance, outline)},
    };
    for (const Attr& a : kAttrs) {
        glEnableVertexAttribArray(a.loc);
        glVertexAttribPointer(a.loc, a.size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + a.offset));
        glVertexAttribDivisor(a.loc, 1);
    }
}

void SceneRenderer::MeshPass(const std::vector<Batch>& batches, bool transparent) {
    unsigned boundTexture = ~0u;
    for (const Batch& b : batches) {
        if (!b.visible) continue;
        if (b.texture != boundTexture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, b.texture);
            boundTexture = b.texture;
        }
        if (transparent) {
            if (b.additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        BindInstances(b);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
        ++stats_.drawCalls;
        stats_.triangles += b.mesh->indexCount / 3 * int(b.count);
    }
    glBindVertexArray(0);
}

void SceneRenderer::OutlinePass(const SceneDrawList::View& view, int width, int height) {
    float w = OutlineWidth(height);
    outline_.Use();
    outline_.SetMat4("uViewProj", glm::value_ptr(view.viewProj));
    outline_.Set("uViewport", float(width), float(height));
    outline_.Set("uWidth", w);
    glCullFace(GL_FRONT);
    for (const Batch& b : opaqueBatches_) {
        if (!b.visible || !b.outline) continue;
        BindInstances(b);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
        ++stats_.drawCalls;
    }
    glCullFace(GL_BACK);
    glBindVertexArray(0);
}

void SceneRenderer::SkyPass(engine::Engine& e, const SceneDrawList::View& view, GlTextureCache& textures) {
    engine::RenderSettings& rs = e.GetService<engine::RenderSystem>().SettingsOf(e.activeScene());
    const engine::Material* sky = rs.skybox.get();
    if (!sky) return; // the camera's background colour, cleared already, is the sky
    sky_.Use();
    glm::mat4 inv = glm::inverse(view.viewProj);
    sky_.SetMat4("uInvViewProj", glm::value_ptr(inv));
    auto color = [&](const char* name, engine::Color fallback) {
        return sky->HasProperty(name) ? sky->GetColor(name) : fallback;
    };
    engine::Color main = sky->color();
    engine::Color top = color("_SkyColor", main);
    engine::Color horizon =
        color("_HorizonColor", engine::Color::LerpUnclamped(top, engine::Color::white(), 0.5f));
    engine::Color bottom =
        color("_GroundColor", engine::Color::LerpUnclamped(horizon, engine::Color::black(), 0.5f));
    sky_.Set("uTop", top.r, top.g, top.b);
    sky_.Set("uHorizon", horizon.r, horizon.g, horizon.b);
    sky_.Set("uBottom", bottom.r, bottom.g, bottom.b);
    glm::vec3 sun = -light_.direction;
    sky_.Set("uSunDir", sun.x, sun.y, sun.z);
    glm::vec3 sc = light_.fromScene ? light_.color : glm::vec3(0);
    sky_.Set("uSunColor", sc.x, sc.y, sc.z);
    float exposure = sky->HasProperty("_Exposure") ? sky->GetFloat("_Exposure") : 1.0f;
    sky_.Set("uExposure", std::isfinite(exposure) ? std::max(0.0f, exposure) : 1.0f);
    auto tex = sky->mainTexture();
    if (!tex) tex = sky->GetTexture("_Tex");
    sky_.Set("uUseTex", tex ? 1.0f : 0.0f);
    sky_.Set("uSkyTex", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.Get(std::shared_ptr<const engine::Texture>(tex)));
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::EffectsPass(engine::Engine& e, const SceneDrawList::View& view,
                                GlTextureCache& textures) {
    auto* sys = e.FindService<engine::RenderSystem>();
    if (!sys) return;
    effects_.Clear();
    EffectGeometry::View ev{view.eye, view.right, view.up, view.forward};
    std::vector<EffectRange> ranges;
    std::vector<std::shared_ptr<const engine::Material>> keep; // alive until drawn
    for (engine::ParticleSystem* p : sys->particleSystems()) {
        if (!p->isActiveAndEnabled() || p->particleCount() == 0) continue;
        auto* r = p->GetComponent<engine::ParticleSystemRenderer>();
        if (r && !r->enabled()) continue;
        EffectRange range;
        range.first = uint32_t(effects_.indices.size());
        effects_.AddParticles(ev, *p, r, GlSpace::Model(p->transform()));
        range.count = uint32_t(effects_.indices.size()) - range.first;
        if (range.count == 0) continue;
        if (r) keep.push_back(r->sharedMaterial());
        range.material = r ? r->sharedMaterial().get() : nullptr;
        range.distance = glm::length(GlSpace::ToGlm(p->transform().position()) - view.eye);
        ranges.push_back(range);
    }
    for (engine::TrailRenderer* t : sys->trails()) {
        if (!t->isActiveAndEnabled() || t->positionCount() == 0) continue;
        EffectRange range;
        range.first = uint32_t(effects_.indices.size());
        effects_.AddTrail(ev, *t, e.time.time);
        range.count = uint32_t(effects_.indices.size()) - range.first;
        if (range.count == 0) continue;
        keep.push_back(t->sharedMaterial());
        range.material = t->sharedMaterial().get();
        range.ribbon = true;
        range.distance = glm::length(GlSpace::ToGlm(t->transform().position()) - view.eye);
        ranges.push_back(range);
    }
    if (ranges.empty()) return;
    std::stable_sort(ranges.begin(), ranges.end(), [](auto& a, auto& b) { return a.distance > b.distance; });

    glBindVertexArray(fxVao_);
    size_t vb = effects_.vertices.size() * sizeof(EffectGeometry::Vertex);
    size_t ib = effects_.indices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    if (vb > fxVboBytes_) fxVboBytes_ = vb * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(fxVboBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), effects_.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fxIbo_);
    if (ib > fxIboBytes_) fxIboBytes_ = ib * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(fxIboBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), effects_.indices.data());

    effect_.Use();
    effect_.SetMat4("uViewProj", glm::value_ptr(view.viewProj));
    effect_.Set("uMainTex", 0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    for (const EffectRange& r : ranges) {
        const engine::Material* m = r.material;
        engine::Color tint = m ? m->color() : engine::Color::white();
        effect_.Set("uTint", tint.r, tint.g, tint.b, tint.a);
        auto tex = m ? m->mainTexture() : nullptr;
        effect_.Set("uSoftDisc", !tex && !r.ribbon ? 1.0f : 0.0f);
        effect_.Set("uRibbon", r.ribbon ? 1.0f : 0.0f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures.Get(std::shared_ptr<const engine::Texture>(tex)));
        bool additive = m && m->shader.find("Additive") != std::string::npos;
        if (additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(r.first) * sizeof(uint32_t)));
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
}

} // namespace platform::sdl
