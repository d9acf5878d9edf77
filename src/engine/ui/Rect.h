#pragma once
#include "engine/math/Vector2.h"

#include <algorithm>

namespace engine {

// An axis-aligned rectangle: x, y is the bottom-left corner (y up, as screen positions are).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static constexpr Rect MinMax(Vector2 min, Vector2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }

    // Edges count as inside.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    // The same centre, each side grown to at least the given length.
    Rect AtLeast(float minWidth, float minHeight) const {
        float w = std::max(width, minWidth), h = std::max(height, minHeight);
        Vector2 c = center();
        return {c.x - w / 2, c.y - h / 2, w, h};
    }
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace engine
