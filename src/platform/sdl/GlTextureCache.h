#pragma once
#include <memory>
#include <unordered_map>

namespace engine {
class Texture;
}

namespace platform::sdl {

// GPU copies of the game's textures, uploaded on first use and again whenever a texture's pixels
// change. A copy goes when its texture is gone (checked by Collect, once a frame), so textures made
// per level do not pile up on the GPU.
class GlTextureCache {
public:
    GlTextureCache();
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The GL name for `t` (a 1x1 white texture for none), with its filter and wrap applied.
    unsigned Get(const std::shared_ptr<const engine::Texture>& t);
    // As Get, for a texture seen only by address during this frame (the UI keeps the owners alive).
    unsigned Get(const engine::Texture* t);
    unsigned white() const { return white_; }
    void Collect();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const engine::Texture> owner;
        unsigned gl = 0;
        unsigned version = 0;
        int filter = -1, wrap = -1;
        int width = 0, height = 0;
    };
    void Upload(Entry& e, const engine::Texture& t, bool fresh);
    std::unordered_map<const engine::Texture*, Entry> entries_;
    unsigned white_ = 0;
};

} // namespace platform::sdl
