/*
 * Turns a sky material and the scene's light into the uniforms of kSkyFragment and draws one
 * screen triangle with them. Init must succeed before Draw. Draw leaves culling and depth writes
 * on and the depth test at GL_LEQUAL, whatever they were before.
 */
#include "platform/sdl/SkyRenderer.h"

#include "engine/render/Material.h"
#include "platform/sdl/GlTextureCache.h"
#include "platform/sdl/Shaders.h"

#include "platform/sdl/Gl.h"
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace platform::sdl {

bool SkyRenderer::Init(GlShader::Dialect dialect, std::string& why) {
    if (!shader_.Build("sky", Shaders::kSkyVertex, Shaders::kSkyFragment, dialect, why)) return false;
    screen_.Init();
    return true;
}

void SkyRenderer::Draw(const engine::Material& sky, const SceneDrawList::View& view,
                       const SceneDrawList::Light& light, GlTextureCache& textures) {
    shader_.Use();
    glm::mat4 inv = glm::inverse(view.viewProj);
    shader_.SetMat4("uInvViewProj", glm::value_ptr(inv));
    auto color = [&](const char* name, engine::Color fallback) {
        return sky.HasProperty(name) ? sky.GetColor(name) : fallback;
    };
    // Each missing colour derives from the one before it: a top channel of 0.2 gives a horizon of
    // 0.6 and a ground of 0.3.
    engine::Color top = color("_SkyColor", sky.color());
    engine::Color horizon =
        color("_HorizonColor", engine::Color::LerpUnclamped(top, engine::Color::white(), 0.5f));
    engine::Color bottom =
        color("_GroundColor", engine::Color::LerpUnclamped(horizon, engine::Color::black(), 0.5f));
    shader_.Set("uTop", top.r, top.g, top.b);
    shader_.Set("uHorizon", horizon.r, horizon.g, horizon.b);
    shader_.Set("uBottom", bottom.r, bottom.g, bottom.b);
    // The light's direction is the way it travels; the shader wants the way towards the sun.
    glm::vec3 sun = -light.direction;
    shader_.Set("uSunDir", sun.x, sun.y, sun.z);
    // The default sun of a scene without a light leaves no glow in the sky.
    glm::vec3 sc = light.fromScene ? light.color : glm::vec3(0);
    shader_.Set("uSunColor", sc.x, sc.y, sc.z);
    float exposure = sky.HasProperty("_Exposure") ? sky.GetFloat("_Exposure") : 1.0f;
    // A NaN or infinite exposure counts as 1, and a negative one as 0.
    shader_.Set("uExposure", std::isfinite(exposure) ? std::max(0.0f, exposure) : 1.0f);
    auto tex = sky.mainTexture();
    if (!tex) tex = sky.GetTexture("_Tex");
    shader_.Set("uUseTex", tex ? 1.0f : 0.0f);
    shader_.Set("uSkyTex", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.Get(std::shared_ptr<const engine::Texture>(tex)));
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // The triangle lies at depth 1, equal to a buffer cleared to 1, so GL_LESS would reject it
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    screen_.Draw();
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

} // namespace platform::sdl
