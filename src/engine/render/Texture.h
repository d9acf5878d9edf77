#pragma once
#include "engine/math/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

// An RGBA8 image made in code and kept on the CPU; the front-end uploads it and uploads again
// when `version()` changes. Row 0 is the bottom row, so texture coordinate v grows upward.
class Texture {
public:
    // A size outside 1..4096 is logged and gives a 1x1 texture.
    Texture(std::string name, int width, int height, Color fill = Color::white());
    static std::shared_ptr<Texture> Create(std::string name, int width, int height,
                                           Color fill = Color::white()) {
        return std::make_shared<Texture>(std::move(name), width, height, fill);
    }

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    int width() const { return width_; }
    int height() const { return height_; }
    // width × height × 4 bytes, row by row from the bottom.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    unsigned version() const { return version_; }

    // Outside the image: set does nothing, get gives clear.
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void Fill(Color c);
    // Fills the rectangle [x0, x1) × [y0, y1), clipped to the image.
    void FillRect(int x0, int y0, int x1, int y1, Color c);

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    unsigned version_ = 0;
};

} // namespace engine
