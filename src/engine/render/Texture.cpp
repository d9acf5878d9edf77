/*
 * Keeps an RGBA8 image as one byte vector and clips drawing to its bounds. A deferred texture
 * holds its size, fill colour and paint callback in place of pixels. Pixel reads and writes first
 * go through Paint(), which runs PaintNow() while the callback is set. Each fill or successful
 * pixel write raises version_.
 */
#include "engine/render/Texture.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kMaxSize = 4096;
// NaN and both infinities become 0, because clamp would pass NaN on to lround. 0.5 gives 127.5,
// which rounds to 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f));
}
} // namespace

Texture::Texture(std::string n, int w, int h, Color fill) : name(std::move(n)), width_(w), height_(h) {
    if (w < 1 || h < 1 || w > kMaxSize || h > kMaxSize) {
        Log::Errorf("Texture '{}' cannot be {}x{}; made 1x1", name, w, h);
        width_ = height_ = 1;
    }
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    Fill(fill);
}

std::shared_ptr<Texture> Texture::Deferred(std::string name, int w, int h, Color fill,
                                           std::function<void(Texture&)> paint) {
    // Made 1x1 first so that no pixels are allocated; the size is checked and set as usual.
    auto t = std::make_shared<Texture>(std::move(name), 1, 1, fill);
    if (w < 1 || h < 1 || w > kMaxSize || h > kMaxSize) {
        // Reads t->name because the parameter has been moved from. The 1x1 texture returned here
        // keeps its fill and never runs `paint`.
        Log::Errorf("Texture '{}' cannot be {}x{}; made 1x1", t->name, w, h);
        return t;
    }
    t->width_ = w;
    t->height_ = h;
    t->pixels_.clear();
    t->pixels_.shrink_to_fit();
    t->fill_ = fill;
    // An empty callback becomes a no-op, because a null paint_ means "already painted" and the
    // pixels would never be allocated.
    t->paint_ = paint ? std::move(paint) : [](Texture&) {};
    return t;
}

void Texture::PaintNow() const {
    // The callback is taken out before anything is drawn: Fill() and `paint` go through Paint()
    // again, and a paint_ still set would recurse without end.
    auto paint = std::move(paint_);
    paint_ = nullptr;
    auto* self = const_cast<Texture*>(this); // painting is what reading a deferred texture means
    self->pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    self->Fill(fill_);
    paint(*self);
}

void Texture::SetPixel(int x, int y, Color c) {
    Paint();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
    ++version_;
}

Color Texture::GetPixel(int x, int y) const {
    Paint();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture::Fill(Color c) {
    FillRect(0, 0, width_, height_, c);
}

void Texture::FillRect(int x0, int y0, int x1, int y1, Color c) {
    Paint();
    x0 = std::max(0, x0), y0 = std::max(0, y0);
    x1 = std::min(width_, x1), y1 = std::min(height_, y1);
    const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    // An empty or reversed rectangle skips the loops but still raises the version. With x0 -5 and
    // x1 3, columns 0 to 2 are written.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            std::copy(px, px + 4, pixels_.begin() + (static_cast<size_t>(y) * width_ + x) * 4);
    ++version_;
}

} // namespace engine
