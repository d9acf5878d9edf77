#pragma once
#include "platform/sdl/GlShader.h"
#include "platform/sdl/SceneDrawList.h"
#include "platform/sdl/ScreenTriangle.h"

#include <string>

namespace engine {
class Material;
}

namespace platform::sdl {

class GlTextureCache;

// The scene's sky: one triangle over the screen at the far plane, drawn after the opaque geometry
// so that only the pixels nothing covers pay for it. Knows the gradient sky material
// ("Skybox/Gradient": "_SkyColor", "_HorizonColor", "_GroundColor", "_Exposure") and skies with
// a panorama in "_MainTex" or "_Tex"; a sun glow sits where the scene's light comes from.
class SkyRenderer {
public:
    SkyRenderer() = default;
    SkyRenderer(const SkyRenderer&) = delete;
    SkyRenderer& operator=(const SkyRenderer&) = delete;

    bool Init(GlShader::Dialect dialect, std::string& why);
    void Draw(const engine::Material& sky, const SceneDrawList::View& view, const SceneDrawList::Light& light,
              GlTextureCache& textures);

private:
    GlShader shader_;
    ScreenTriangle screen_;
};

} // namespace platform::sdl
