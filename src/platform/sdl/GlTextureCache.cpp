#include "platform/sdl/GlTextureCache.h"

#include "engine/render/Texture.h"

#include "platform/sdl/Gl.h"

namespace platform::sdl {

GlTextureCache::GlTextureCache() {
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const unsigned char px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextureCache::~GlTextureCache() {
    for (auto& [k, e] : entries_)
        glDeleteTextures(1, &e.gl);
    glDeleteTextures(1, &white_);
}

void GlTextureCache::Upload(Entry& e, const engine::Texture& t, bool fresh) {
    glBindTexture(GL_TEXTURE_2D, e.gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up as the texture stores them (row 0 at the bottom), which is GL's own order.
    if (fresh || e.width != t.width() || e.height != t.height())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.pixels().data());
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        t.pixels().data());
    e.width = t.width();
    e.height = t.height();
    e.version = t.version();
    bool point = t.filterMode == engine::FilterMode::Point;
    if (point) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    } else {
        glGenerateMipmap(GL_TEXTURE_2D);
        // Bilinear within the nearest mip level: trilinear doubles the texel reads for a blur the
        // cartoon look does not need.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    GLint wrap = t.wrapMode == engine::TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    e.filter = int(t.filterMode);
    e.wrap = int(t.wrapMode);
}

unsigned GlTextureCache::Get(const std::shared_ptr<const engine::Texture>& t) {
    if (!t) return white_;
    auto [it, added] = entries_.try_emplace(t.get());
    Entry& e = it->second;
    if (!added && e.owner.expired()) {
        // A new texture at the address of one that is gone: start over.
        glDeleteTextures(1, &e.gl);
        e = Entry{};
        added = true;
    }
    if (added) {
        e.owner = t;
        glGenTextures(1, &e.gl);
        Upload(e, *t, true);
    } else if (e.version != t->version() || e.filter != int(t->filterMode) || e.wrap != int(t->wrapMode)) {
        Upload(e, *t, false);
    }
    return e.gl;
}

unsigned GlTextureCache::Get(const engine::Texture* t) {
    if (!t) return white_;
    auto it = entries_.find(t);
    if (it == entries_.end() || it->second.owner.expired()) return white_;
    // Found by address only: the caller registered the owner earlier this frame.
    return Get(it->second.owner.lock());
}

void GlTextureCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.gl);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform::sdl
