/*
 * Keeps an off-screen framebuffer with a colour and a depth texture, and draws both to the screen
 * through the outline shader. Init must succeed first; then, each frame, the scene is drawn into
 * the framebuffer that Target returns and Compose puts it on screen. The picture may differ in
 * size from the screen, and the colour filter is switched to suit.
 */
#include "platform/sdl/EdgeOutline.h"

#include "engine/Log.h"
#include "platform/sdl/Shaders.h"

#include "platform/sdl/Gl.h"

#include <algorithm>

namespace platform::sdl {

// Deletes GL objects, so the context that made them must still be current.
EdgeOutline::~EdgeOutline() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteTextures(1, &depth_);
}

bool EdgeOutline::Init(GlShader::Dialect dialect, std::string& why) {
    if (!shader_.Build("edge", Shaders::kEdgeVertex, Shaders::kEdgeFragment, dialect, why)) return false;
    screen_.Init();
    return true;
}

// The same size returns the existing framebuffer at once. A new size gives the same textures new
// storage, losing their contents, and a failure is remembered so that later calls return 0 without
// trying again.
unsigned EdgeOutline::Target(int width, int height) {
    if (failed_) return 0;
    if (fbo_ && width == width_ && height == height_) return fbo_;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &color_);
        glGenTextures(1, &depth_);
    }
    width_ = width;
    height_ = height;
    // The loop below puts the colour texture back to nearest filtering. Were this flag left true,
    // Compose would see no change and skip setting the linear filter.
    smooth_ = false; // the parameters below
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    for (unsigned t : {color_, depth_}) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The default framebuffer is bound again on every path that gets here, so the caller must bind
    // the returned one itself.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        engine::Log::Warning("renderer: cannot draw off screen here; outlines come from the meshes instead");
        failed_ = true;
        return 0;
    }
    return fbo_;
}

void EdgeOutline::Compose(const SceneDrawList::View& view, int width, int height, int screenWidth,
                          int screenHeight, float lineWidth, float strength) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    // A 960 x 540 picture on a 1920 x 1080 screen is smoothed; at equal sizes nearest filtering
    // copies pixels exactly.
    const bool smooth = width != screenWidth || height != screenHeight;
    if (smooth != smooth_) {
        smooth_ = smooth;
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    }
    // These stay off afterwards; later drawing that needs depth, blending or culling must turn
    // them on again.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    shader_.Use();
    shader_.Set("uColor", 0);
    shader_.Set("uDepth", 1);
    shader_.Set("uTexel", 1.0f / float(std::max(1, width)), 1.0f / float(std::max(1, height)));
    // Keeps near above zero and far at least 1 beyond the near plane, so a degenerate view does
    // not give the shader an empty depth range.
    shader_.Set("uNearFar", std::max(view.nearPlane, 1e-3f), std::max(view.farPlane, view.nearPlane + 1.0f));
    shader_.Set("uWidth", lineWidth);
    shader_.Set("uStrength", strength);
    // The units match the uniforms above: depth on 1, colour on 0. Colour comes last so that unit
    // 0 is left active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    screen_.Draw();
}

} // namespace platform::sdl
