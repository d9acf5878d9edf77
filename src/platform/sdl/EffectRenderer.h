#pragma once
#include "platform/sdl/EffectGeometry.h"
#include "platform/sdl/GlShader.h"
#include "platform/sdl/GlStreamBuffers.h"
#include "platform/sdl/SceneDrawList.h"

#include <string>

namespace engine {
class Engine;
}

namespace platform::sdl {

class GlTextureCache;

// Particles and trails: their triangles built on the CPU each frame (EffectGeometry), uploaded in
// one buffer, drawn blended from far to near, one call per effect with its material's colour and
// texture (none: soft round particles, ribbons that fade across). "Additive" in a shader name adds
// light instead of covering.
class EffectRenderer {
public:
    EffectRenderer() = default;
    EffectRenderer(const EffectRenderer&) = delete;
    EffectRenderer& operator=(const EffectRenderer&) = delete;

    bool Init(GlShader::Dialect dialect, std::string& why);
    // Returns the number of draw calls.
    int Draw(engine::Engine& e, const SceneDrawList::View& view, GlTextureCache& textures);

private:
    GlShader shader_;
    EffectGeometry geometry_;
    GlStreamBuffers buffers_;
    size_t vboBytes_ = 0, iboBytes_ = 0;
};

} // namespace platform::sdl
