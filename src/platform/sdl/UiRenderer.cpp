/*
 * Uploads two single-channel glyph atlases once, then turns each frame's UiDrawList into GL draws
 * over the current framebuffer. Init must succeed before Draw, since it builds the program, the
 * vertex layout and both atlas textures that Draw binds. Draw refills the shared vertex and index
 * buffers, then walks the commands in list order, so later ones blend over earlier ones. Both
 * atlases stay bound throughout; only the image on unit 0 changes between draws.
 */
#include "platform/sdl/UiRenderer.h"

#include "platform/sdl/GlSpace.h"
#include "platform/sdl/GlTextureCache.h"
#include "platform/sdl/Shaders.h"

#include "platform/sdl/Gl.h"
#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

namespace platform::sdl {

// Needs the GL context still current. An id of 0 means Init never reached that upload.
UiRenderer::~UiRenderer() {
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (boldTexture_) glDeleteTextures(1, &boldTexture_);
}

namespace {

unsigned UploadAtlas(const FontAtlas& font) {
    unsigned t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Atlas rows are packed bytes. With GL's default alignment of 4, a 510-pixel row would be read
    // as 512 bytes and skew the glyphs.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.pixels().data());
    // There are no mipmaps, and GL's default minifying filter needs them: without this the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

} // namespace

bool UiRenderer::Init(const FontAtlas& font, const FontAtlas& bold, GlShader::Dialect dialect,
                      std::string& why) {
    if (!shader_.Build("interface", Shaders::kUiVertex, Shaders::kUiFragment, dialect, why)) return false;
    using V = UiDrawList::Vertex;
    // Each entry reads adjacent Vertex floats from one offset: the one at radius also covers soft,
    // mode and ring. Reordering those fields breaks the shader's input.
    buffers_.Make(sizeof(V), {{2, GL_FLOAT, false, offsetof(V, x)},
                              {2, GL_FLOAT, false, offsetof(V, u)},
                              {2, GL_FLOAT, false, offsetof(V, lx)},
                              {2, GL_FLOAT, false, offsetof(V, hw)},
                              {4, GL_FLOAT, false, offsetof(V, radius)},
                              {4, GL_UNSIGNED_BYTE, true, offsetof(V, color)}});

    fontTexture_ = UploadAtlas(font);
    boldTexture_ = UploadAtlas(bold);
    return true;
}

void UiRenderer::Draw(const UiDrawList& list, int width, int height, GlTextureCache& textures) {
    // Returning here leaves all GL state untouched; past this point blending stays on and depth
    // testing off for whatever draws next.
    if (list.indices().empty() || width <= 0 || height <= 0) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha in, and the framebuffer's alpha kept meaningful for screenshots.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.Use();
    glm::mat4 proj = GlSpace::ScreenPixels(float(width), float(height));
    shader_.SetMat4("uProj", glm::value_ptr(proj));
    shader_.Set("uImage", 0);
    shader_.Set("uFont", 1);
    shader_.Set("uFontBold", 2);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, boldTexture_);

    glBindVertexArray(buffers_.vao());
    size_t vbytes = list.vertices().size() * sizeof(UiDrawList::Vertex);
    size_t ibytes = list.indices().size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_.vbo());
    // Grow-only buffers, orphaned each frame so the driver need not wait for the last draw.
    if (vbytes > vboBytes_) vboBytes_ = vbytes * 2;
    // Needing 1000 bytes allocates 2000; a later 1500 keeps that size, and 2001 raises it to 4002.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), list.vertices().data());
    // The index buffer binding is stored in the vertex array, so that must be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_.ibo());
    if (ibytes > iboBytes_) iboBytes_ = ibytes * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(iboBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), list.indices().data());

    for (const UiDrawList::Command& cmd : list.commands()) {
        if (cmd.indexCount == 0) continue;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures.Get(static_cast<const engine::Texture*>(cmd.texture)));
        // The offset is in bytes: firstIndex 6 starts at byte 24.
        glDrawElements(GL_TRIANGLES, GLsizei(cmd.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(cmd.firstIndex) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    // If no command drew, unit 2 would still be active.
    glActiveTexture(GL_TEXTURE0);
}

} // namespace platform::sdl
