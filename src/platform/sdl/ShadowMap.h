#pragma once
#include "platform/sdl/SceneDrawList.h"

#include <glm/glm.hpp>

namespace platform::sdl {

// The depth map of the directional light, over a square of the ground around where the camera
// looks. The framing math has no GL in it (Focus, Matrix); the map itself needs a context.
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // The ground point the camera looks at, kept between 3 and 20 units ahead of it.
    static glm::vec3 Focus(const SceneDrawList::View& view);
    // The light's view-projection for a map of `mapSize` texels covering `radius` units around
    // `focus`, moved by less than a texel so the grid stays put in the world and shadow edges do
    // not crawl as the camera moves.
    static glm::mat4 Matrix(glm::vec3 focus, glm::vec3 lightDirection, float radius, int mapSize);

    // Binds the map as the target with its depth cleared, (re)making it at `size` texels;
    // false when the driver cannot (shadows are then off for good, logged once).
    bool Begin(int size);
    unsigned texture() const { return texture_; }
    int size() const { return size_; }
    bool usable() const { return !failed_; }

private:
    unsigned fbo_ = 0, texture_ = 0;
    int size_ = 0;
    bool failed_ = false;
};

} // namespace platform::sdl
