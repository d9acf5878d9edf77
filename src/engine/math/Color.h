/*
 * Colour arithmetic by channel, alpha included; no operator clamps, so results can leave 0..1.
 */
#pragma once

namespace engine {

// Linear RGBA, each channel 0..1.
struct Color {
    // A default-constructed colour is therefore opaque white, not transparent black.
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr bool operator==(const Color&) const = default;

    // Any t is accepted and extrapolates outside 0..1: channels 0.2 and 0.6 give 0.4 at t = 0.5,
    // but 1.0 at t = 2.
    static constexpr Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
};

} // namespace engine
