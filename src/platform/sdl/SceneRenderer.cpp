/*
 * Draws the engine's scene with instanced GL calls, one camera after another. Draw chooses between
 * the window and an off-screen target, and DrawCamera then builds the item list, groups it into
 * batches, uploads the instances and runs the shadow, opaque, outline, sky, transparent and
 * effects passes. The passes share the batch lists and one instance buffer, so a batch is good
 * only until the next camera rebuilds them. Init has to succeed before Draw, and an off-screen
 * picture reaches the window only through the closing Compose step.
 */
#include "platform/sdl/SceneRenderer.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "platform/sdl/GlMeshCache.h"
#include "platform/sdl/GlSpace.h"
#include "platform/sdl/GlTextureCache.h"
#include "platform/sdl/Shaders.h"

#include "platform/sdl/Gl.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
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

} // namespace

SceneRenderer::~SceneRenderer() {
    // Needs the GL context still to be current. The test avoids a GL call when Init did not get as
    // far as making the buffer.
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

bool SceneRenderer::Init(GlShader::Dialect dialect, std::string& why) {
    // Stops at the first part that fails. The instance buffer comes last, so it exists only when
    // all the shaders were built.
    if (!lit_.Build("lit", Shaders::kLitVertex, Shaders::kLitFragment, dialect, why) ||
        !outline_.Build("outline", Shaders::kOutlineVertex, Shaders::kOutlineFragment, dialect, why) ||
        !shadow_.Build("shadow", Shaders::kShadowVertex, Shaders::kShadowFragment, dialect, why) ||
        !sky_.Init(dialect, why) || !effects_.Init(dialect, why) || !edges_.Init(dialect, why))
        return false;
    glGenBuffers(1, &instanceVbo_);
    return true;
}

float SceneRenderer::OutlineWidth(int height) const {
    // Zero or less means automatic, a 360th of the height but at least 1.5: 1080 rows give 3, and
    // 480 rows give 1.33, raised to 1.5.
    return settings.outlineWidth > 0 ? settings.outlineWidth : std::max(1.5f, float(height) / 360.0f);
}

void SceneRenderer::Draw(engine::Engine& e, int width, int height, GlMeshCache& meshes,
                         GlTextureCache& textures) {
    stats_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    auto cameras = SceneDrawList::Cameras(e);
    // A non-finite setting counts as full size; others are held between a quarter and 1, so 0.1
    // becomes 0.25 and 2 becomes 1.
    const float scale =
        std::clamp(std::isfinite(settings.renderScale) ? settings.renderScale : 1.0f, 0.25f, 1.0f);
    const bool scaled = scale < 1;
    int w = scaled ? std::max(1, int(std::lround(float(width) * scale))) : width;
    int h = scaled ? std::max(1, int(std::lround(float(height) * scale))) : height;
    // A reduced scale switches to outlines in screen space even when the setting does not ask for
    // them.
    const bool screenLines = settings.outlines && (settings.screenSpaceOutlines || scaled);
    // Zero is the window's own framebuffer. DrawCamera also reads it as the sign to draw outlines
    // from the meshes, so those return when no target can be had.
    target_ = screenLines || scaled ? edges_.Target(w, h) : 0;
    if (!target_) w = width, h = height; // no drawing off screen here: the full size, directly
    light_ = SceneDrawList::LightOf(e);
    std::optional<SceneDrawList::View> last;
    for (const engine::Camera* cam : cameras) {
        auto view = SceneDrawList::ViewOf(*cam, w, h);
        if (!view) continue;
        // Because last is still empty for the first usable view, that view clears the colour even
        // if cameras before it were skipped as broken.
        DrawCamera(e, *view, w, h, !last, meshes, textures);
        last = view;
        ++stats_.cameras;
    }
    if (!last) {
        // No camera shows anything: a black screen, as an engine shows one.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    if (target_) {
        // The line width follows the reduced height, since it is meant for the smaller picture:
        // 540 rows give 1.5 * 0.75 = 1.125. The last argument is 0 when the target serves scaling
        // alone and outlines are off.
        edges_.Compose(*last, w, h, width, height, OutlineWidth(h) * 0.75f, screenLines ? 1.0f : 0.0f);
        ++stats_.drawCalls;
    }
}

void SceneRenderer::DrawCamera(engine::Engine& e, const SceneDrawList::View& view, int width, int height,
                               bool first, GlMeshCache& meshes, GlTextureCache& textures) {
    const auto listStart = std::chrono::steady_clock::now();
    glm::vec3 focus = ShadowMap::Focus(view);
    list_.Build(e, view, focus, settings.shadowRadius);
    stats_.culled += int(list_.culled);

    bool shadows =
        light_.shadows && settings.shadowMapSize > 0 && settings.shadowStrength > 0 && shadowMap_.usable();
    glm::mat4 lightVP =
        ShadowMap::Matrix(focus, light_.direction, settings.shadowRadius, settings.shadowMapSize);
    // Must follow the list's Build and come before the upload and the passes: it fills both the
    // instances and the batches that point into them.
    BuildBatches(view, height, meshes, textures);
    stats_.listSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - listStart).count();
    UploadInstances();
    // If the map cannot be set up, the flag drops to false and the lit shader gets a shadow
    // strength of 0 further down.
    if (shadows) shadows = ShadowPass(lightVP);

    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask, so with writing switched off the depth clears below would do
    // nothing.
    glDepthMask(GL_TRUE);
    if (first) {
        engine::Color bg = view.background;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // Later cameras draw over the picture so far. Only the depth goes, so that nearer things
        // of an earlier camera do not hide theirs.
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
    // 0 is no fog, 1 linear and 2 every other mode. The meaning of uFogParams follows it: start
    // and end distance for linear, otherwise the density alone.
    float fogMode = !rs.fog ? 0.0f : rs.fogMode == engine::FogMode::Linear ? 1.0f : 2.0f;
    lit_.Set("uFog", rs.fogColor.r, rs.fogColor.g, rs.fogColor.b, fogMode);
    if (rs.fogMode == engine::FogMode::Linear)
        lit_.Set("uFogParams", rs.fogStartDistance, rs.fogEndDistance);
    else
        lit_.Set("uFogParams", std::max(0.0f, rs.fogDensity), 0.0f);
    // The second value is the size of one shadow texel, 1/2048 for a map of 2048. The floor of 1
    // avoids a division by zero while the map has no size.
    lit_.Set("uShadow", shadows ? settings.shadowStrength : 0.0f,
             1.0f / float(std::max(1, shadowMap_.size())), 0.0012f);
    lit_.Set("uMainTex", 0);
    lit_.Set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
    glActiveTexture(GL_TEXTURE0);

    MeshPass(opaqueBatches_, false);
    if (settings.outlines && !target_) OutlinePass(view, width, height);
    // The sky comes after the opaque meshes but before anything blended, because see-through
    // surfaces need it beneath them to mix with.
    if (view.skybox) {
        const engine::RenderSettings& sky = e.GetService<engine::RenderSystem>().SettingsOf(e.activeScene());
        // Without a sky material the camera's background colour, cleared already, is the sky.
        if (sky.skybox) {
            sky_.Draw(*sky.skybox, view, light_, textures);
            ++stats_.drawCalls;
        }
    }

    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque picture stays opaque: a source alpha of 0.5 over
    // 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the opaque depth but write none, so they do
    // not cut holes in one another.
    glDepthMask(GL_FALSE);
    if (!transparentBatches_.empty()) {
        // The outline and sky steps may have left another program in use. The uniforms set above
        // belong to lit_ and are still there.
        lit_.Use();
        MeshPass(transparentBatches_, true);
    }
    stats_.drawCalls += effects_.Draw(e, view, textures);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

bool SceneRenderer::ShadowPass(const glm::mat4& lightVP) {
    if (!shadowMap_.Begin(settings.shadowMapSize)) return false;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The far sides of closed meshes go in: half the fill, and the lit side never shadows itself.
    glEnable(GL_CULL_FACE);
    glFrontFace(kFrontFace);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep faces, to keep surfaces
    // from shadowing themselves through rounding.
    glPolygonOffset(1.0f, 2.0f);
    shadow_.Use();
    shadow_.SetMat4("uLightViewProj", glm::value_ptr(lightVP));
    for (const Batch& b : opaqueBatches_) {
        // Visibility is not asked here: batches out of view were kept just so that they can cast
        // into it.
        if (!b.cast) continue;
        // Shadows are soft and small: the coarse copy casts them.
        Batch coarse = b;
        // Only the mesh differs in the copy. The first instance and the count stay, so the same
        // objects are drawn with fewer triangles.
        if (b.mesh->coarse && settings.coarseBelowPixels > 0) coarse.mesh = b.mesh->coarse;
        BindInstances(coarse);
        glDrawElementsInstanced(GL_TRIANGLES, coarse.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(b.count));
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindVertexArray(0);
    return true;
}

SceneRenderer::Instance SceneRenderer::InstanceOf(const SceneDrawList::Item& item) {
    Instance in{};
    std::memcpy(in.model, glm::value_ptr(item.model), sizeof in.model);
    // The inverse transpose keeps normals at right angles to a surface under uneven scaling: with
    // a scale of (2, 1, 1) a normal's x is halved, not doubled. The shader has to bring them back
    // to unit length.
    glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
    // Each column of three takes up four floats, which is why BindInstances steps 16 bytes between
    // the normal's columns.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            in.normal[c * 4 + r] = n[c][r];
    const engine::Material* m = item.material.get();
    engine::Color c = m ? m->color() : engine::Color::white();
    in.color[0] = c.r, in.color[1] = c.g, in.color[2] = c.b, in.color[3] = c.a;
    engine::Color em =
        m && m->HasProperty("_EmissionColor") ? m->GetColor("_EmissionColor") : engine::Color::black();
    in.emission[0] = em.r, in.emission[1] = em.g, in.emission[2] = em.b;
    // The unused fourth component carries a flag: unlit here, and receiving shadows in the outline
    // colour below.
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
    // The item pointers lead into list_.opaque, which must not change while these are in use.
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
        // With 1080 rows and a field of view of 60 degrees pixelsPerUnit is about 935, so a radius
        // of 1 at distance 100 comes to 9.4 pixels and a limit of 10 picks the coarse mesh. The
        // near plane as least distance prevents a division by zero at the eye.
        if (m->coarse && settings.coarseBelowPixels > 0 &&
            it.radius / std::max(it.distance, view.nearPlane) * pixelsPerUnit < settings.coarseBelowPixels)
            m = m->coarse;
        keyed.push_back({&it, m, textureOf(it)});
    }
    // Copies that can share a call side by side: same mesh, texture and passes.
    auto key = [](const Keyed& k) {
        // Visibility is part of the key because the mesh pass skips whole batches; one mixed batch
        // would draw casters out of view or lose visible copies.
        return std::make_tuple(k.mesh, k.texture, k.item->visible, k.item->outline, k.item->castShadows);
    };
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const Keyed& a, const Keyed& b) { return key(a) < key(b); });
    for (size_t i = 0; i < keyed.size(); ++i) {
        const Keyed& k = keyed[i];
        const SceneDrawList::Item& it = *k.item;
        // Equal keys are neighbours after the sort, so a change of key starts a batch and its
        // instances lie in one unbroken run from first.
        if (i == 0 || key(keyed[i - 1]) != key(k)) {
            Batch b;
            b.mesh = k.mesh;
            b.texture = k.texture;
            b.first = uint32_t(instances_.size());
            b.visible = it.visible;
            b.outline = it.outline;
            b.cast = it.castShadows;
            // A start far above real distances, so the first min below takes the item's own value.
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
    // Only the batches move. Their instances stay where they are, since each batch remembers its
    // own start.
    std::stable_sort(opaqueBatches_.begin(), opaqueBatches_.end(),
                     [](const Batch& a, const Batch& b) { return a.order < b.order; });
    // Transparent ones keep their far-to-near order, one call each.
    for (const auto& it : list_.transparent) {
        const GlMeshCache::Entry* m = meshes.Get(it.mesh);
        if (!m) continue;
        Batch b;
        b.mesh = m;
        b.texture = textureOf(it);
        // Transparent instances follow the opaque ones in the same array, so a single upload
        // serves all the passes.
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
    // Grows to twice the need, so a slowly growing scene does not ask for a larger size each time.
    // The size never shrinks.
    if (bytes > instanceBytes_) instanceBytes_ = bytes * 2;
    // Passing no data gives the buffer fresh storage, so the driver need not wait for draws that
    // still read the previous camera's instances.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
}

void SceneRenderer::BindInstances(const Batch& b) {
    glBindVertexArray(b.mesh->vao);
    // glVertexAttribPointer records the buffer bound at the time of the call, so this has to come
    // before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The draw call takes no first instance, so the start goes into the attribute offsets: a batch
    // with first 10 begins 10 * sizeof(Instance) bytes in.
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
    // Only the offsets move from batch to batch. Each GL call is a trip through the browser's
    // bindings in the web build, so the enables and divisors (kept by the VAO) are set once.
    const bool layout = !b.mesh->instanceLayout;
    for (const Attr& a : kAttrs) {
        if (layout) {
            glEnableVertexAttribArray(a.loc);
            glVertexAttribDivisor(a.loc, 1);
        }
        glVertexAttribPointer(a.loc, a.size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + a.offset));
    }
    b.mesh->instanceLayout = true;
}

// Draws with whatever program is in use, so the caller selects lit_ and sets its uniforms first.
void SceneRenderer::MeshPass(const std::vector<Batch>& batches, bool transparent) {
    // A value no real texture is expected to have, so the first batch binds its own, even when
    // that is texture 0.
    unsigned boundTexture = ~0u;
    for (const Batch& b : batches) {
        if (!b.visible) continue;
        if (b.texture != boundTexture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, b.texture);
            boundTexture = b.texture;
        }
        if (transparent) {
            // Additive and ordinary batches may alternate in the far-to-near order, so the
            // blending is chosen for each batch. Additive ones leave the picture's colour whole
            // and add to it.
            if (b.additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        BindInstances(b);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
        ++stats_.drawCalls;
        // Shadow and outline draws count as draw calls but not here, so the figure covers the
        // shaded meshes only.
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
    // With front faces culled only the far side of the widened mesh is drawn. The body's depth,
    // already written by the mesh pass, hides all but the rim.
    glCullFace(GL_FRONT);
    for (const Batch& b : opaqueBatches_) {
        if (!b.visible || !b.outline) continue;
        BindInstances(b);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
        ++stats_.drawCalls;
    }
    // The transparent pass does not set the culling side itself and would show the insides of its
    // meshes if this stayed at front.
    glCullFace(GL_BACK);
    glBindVertexArray(0);
}

} // namespace platform::sdl
