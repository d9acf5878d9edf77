#pragma once
#include "engine/math/Color.h"

#include <cmath>
#include <cstdint>

namespace platform::sdl {

// Colours go to the GPU as the scene wrote them: the game's colours and textures are authored
// for the screen (the renderer works in display space, as mobile games usually do), so packing
// is clamping and rounding, with bad values made harmless.
struct ColorPacking {
    static uint8_t ToByte(float v) {
        if (!(v > 0.0f)) return 0; // also NaN
        if (v >= 1.0f) return 255;
        return static_cast<uint8_t>(std::lround(v * 255.0f));
    }
    // Bytes r, g, b, a in memory order, as a little-endian 32-bit word.
    static uint32_t Rgba8(engine::Color c) {
        return uint32_t(ToByte(c.r)) | uint32_t(ToByte(c.g)) << 8 | uint32_t(ToByte(c.b)) << 16 |
               uint32_t(ToByte(c.a)) << 24;
    }
    static engine::Color FromRgba8(uint32_t v) {
        return {float(v & 255) / 255.0f, float(v >> 8 & 255) / 255.0f, float(v >> 16 & 255) / 255.0f,
                float(v >> 24 & 255) / 255.0f};
    }
    // Multiplies two colours channel by channel (tints, fades).
    static engine::Color Tint(engine::Color a, engine::Color b) {
        return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
    }
    static engine::Color WithAlpha(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }
    // Lighter (t > 0) or darker (t < 0) by a share of the way to white or black; keeps alpha.
    static engine::Color Shade(engine::Color c, float t) {
        engine::Color target = t >= 0 ? engine::Color(1, 1, 1, c.a) : engine::Color(0, 0, 0, c.a);
        float k = std::fabs(t);
        return {c.r + (target.r - c.r) * k, c.g + (target.g - c.g) * k, c.b + (target.b - c.b) * k, c.a};
    }
};

} // namespace platform::sdl
