#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Texture;
}

namespace platform::sdl {

// The images that interface sprites name, drawn in code on first use. They are white with grey
// shading so an image's colour tints them. Names:
//   "circle"    a disc                    "ring"      a circle outline
//   "glow"      a soft round spot         "vignette"  clear in the middle, solid at the edges
//   "coin"      a coin with a rim         "heart"     a heart
//   "shield"    a shield                  "star"      a five-pointed star
//   "burst"     a spiky impact burst      "pause"     two bars
//   "play"      a right-pointing triangle "close"     a cross
//   "arrowUp"   an arrow                  "gradient"  opaque at the bottom, clear at the top
// An unknown name gives nothing (the caller draws the image's plain shape) and is logged once.
class SpriteBook {
public:
    static constexpr int kSize = 128;

    // The texture for a name, or null.
    std::shared_ptr<engine::Texture> Get(std::string_view name);
    static std::vector<std::string> Names();
    size_t made() const { return textures_.size(); }

private:
    std::unordered_map<std::string, std::shared_ptr<engine::Texture>> textures_;
    std::unordered_map<std::string, bool> unknown_;
};

} // namespace platform::sdl
