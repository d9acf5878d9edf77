#pragma once
#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/GlShader.h"
#include "platform/sdl/GlStreamBuffers.h"
#include "platform/sdl/UiDrawList.h"

#include <functional>
#include <string>

namespace platform::sdl {

class GlTextureCache;

// Draws UiDrawLists over the frame: one dynamic buffer, one program, one draw per run of a texture.
// Owns the font atlas on the GPU.
class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(const FontAtlas& font, const FontAtlas& bold, GlShader::Dialect dialect, std::string& why);
    // Draws over whatever is in the framebuffer; the viewport is the whole drawable.
    void Draw(const UiDrawList& list, int width, int height, GlTextureCache& textures);

private:
    GlShader shader_;
    GlStreamBuffers buffers_;
    unsigned fontTexture_ = 0, boldTexture_ = 0;
    size_t vboBytes_ = 0, iboBytes_ = 0;
};

} // namespace platform::sdl
