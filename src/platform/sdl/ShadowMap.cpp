/*
 * Frames the directional light's view and prepares the depth texture it is drawn into. Focus picks
 * the centre, Matrix builds the light's projection around it, and Begin makes and binds the
 * target. Begin leaves its framebuffer and viewport set, so the caller must restore its own after
 * drawing the casters.
 */
#include "platform/sdl/ShadowMap.h"

#include "engine/Log.h"
#include "platform/sdl/GlSpace.h"

#include "platform/sdl/Gl.h"
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace platform::sdl {

// A map that never created its objects makes no GL call here; otherwise the context must still be
// current.
ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
}

glm::vec3 ShadowMap::Focus(const SceneDrawList::View& view) {
    float d = 10;
    // Distance along the view to height 0: an eye at height 5 with forward.y -0.5 gives 10. Level
    // or upward views keep the default, which also avoids dividing by almost nothing.
    if (view.forward.y < -0.05f && view.eye.y > 0) d = view.eye.y / -view.forward.y;
    d = std::clamp(d, 3.0f, 20.0f);
    glm::vec3 f = view.eye + view.forward * d;
    return {f.x, std::min(f.y, view.eye.y), f.z};
}

glm::mat4 ShadowMap::Matrix(glm::vec3 focus, glm::vec3 lightDirection, float radius, int mapSize) {
    const float reach = radius * 4;
    glm::mat4 view = GlSpace::LightView(focus, lightDirection, reach);
    glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, reach * 2);
    // Rounds the world origin's place to a whole texel. With half = 1024, an origin at texel 300.3
    // moves everything by -0.3 / 1024.
    glm::vec4 o = proj * view * glm::vec4(0, 0, 0, 1);
    float half = float(std::max(1, mapSize)) * 0.5f;
    glm::vec2 texel(o.x * half, o.y * half);
    glm::vec2 shift = (glm::round(texel) - texel) / half;
    proj[3][0] += shift.x;
    proj[3][1] += shift.y;
    return proj * view;
}

bool ShadowMap::Begin(int size) {
    if (failed_ || size <= 0) return false;
    if (size != size_) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (texture_) glDeleteTextures(1, &texture_);
        size_ = size;
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Linear comparison: the sampler blends the four nearest results, a soft edge in one tap.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // kLitFragment reads this through a sampler2DShadow, which needs comparison mode on.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            engine::Log::Warning("renderer: no shadow map on this driver; shadows are off");
            // Sticks, so later calls return false at once without retrying or logging again.
            failed_ = true;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    return true;
}

} // namespace platform::sdl
