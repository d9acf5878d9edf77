#pragma once
#include "engine/math/Color.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

// An RGBA8 image made in code and kept on the CPU; the front-end uploads it and uploads again
// when `version()` changes. Row 0 is the bottom row, so texture coordinate v grows upward.
//
// A deferred texture knows its size at once and paints its pixels the first time anything reads
// or changes them (in practice the front-end's first upload): a run that draws nothing never
// pays for them. Main thread only.
class Texture {
public:
    // A size outside 1..4096 is logged and gives a 1x1 texture.
    Texture(std::string name, int width, int height, Color fill = Color::white());
    static std::shared_ptr<Texture> Create(std::string name, int width, int height,
                                           Color fill = Color::white()) {
        return std::make_shared<Texture>(std::move(name), width, height, fill);
    }
    // Filled with `fill` and then handed to `paint`, when first needed.
    static std::shared_ptr<Texture> Deferred(std::string name, int width, int height, Color fill,
                                             std::function<void(Texture&)> paint);

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    int width() const { return width_; }
    int height() const { return height_; }
    // width × height × 4 bytes, row by row from the bottom.
    const std::vector<uint8_t>& pixels() const {
        Paint();
        return pixels_;
    }
    unsigned version() const {
        Paint();
        return version_;
    }
    bool painted() const { return !paint_; }

    // Outside the image: set does nothing, get gives clear.
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void Fill(Color c);
    // Fills the rectangle [x0, x1) × [y0, y1), clipped to the image.
    void FillRect(int x0, int y0, int x1, int y1, Color c);

private:
    void Paint() const {
        if (paint_) PaintNow();
    }
    void PaintNow() const;

    int width_, height_;
    // Painted once, on first need; until then the pixels are not allocated.
    mutable std::vector<uint8_t> pixels_;
    mutable unsigned version_ = 0;
    mutable std::function<void(Texture&)> paint_;
    Color fill_;
};

} // namespace engine
