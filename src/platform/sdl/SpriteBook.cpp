/*
 * Draws the interface's named sprites from formulas, so they need no image files. Make maps a name
 * to a function giving coverage and grey level at a point, and Get samples that function over a
 * grid, stores the result in a texture and caches it by name. The shades are greys, which leaves
 * the colour to whoever tints the sprite.
 */
#include "platform/sdl/SpriteBook.h"

#include "engine/Log.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform::sdl {
namespace {

constexpr float kPi = 3.14159265358979f;

// A shape as coverage and shade at a point of the unit square (-1..1, y up).
struct Sample {
    float alpha = 0; // 0..1
    float shade = 1; // grey level where covered
};
using Shape = std::function<Sample(float x, float y)>;

float Len(float x, float y) {
    return std::sqrt(x * x + y * y);
}
float Smooth(float e0, float e1, float v) {
    float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The radius limit runs linearly with the angle from outer at a point to inner midway between two.
// With 5 points seg is 72 degrees: at 0 degrees f is 0.5 and k is 0, at 18 k is 0.5, and at 36 k
// is 1. Taking the angle's absolute value works because the star is mirrored about the vertical.
bool InStar(float x, float y, int points, float inner, float outer) {
    float a = std::atan2(x, y); // from straight up
    float r = Len(x, y);
    float seg = 2 * kPi / float(points);
    float f = std::fmod(std::fabs(a) + seg * 0.5f, seg) / seg; // 0.5 at a point
    float k = std::fabs(f - 0.5f) * 2;                         // 0 at a point, 1 between
    return r < outer + (inner - outer) * k;
}

bool InHeart(float x, float y) {
    // The classic implicit heart, scaled to fill the square.
    x *= 1.25f;
    // The 0.2 shifts the heart down by 0.2 / 1.25 = 0.16 of the square's units.
    y = y * 1.25f + 0.2f;
    float a = x * x + y * y - 1;
    return a * a * a - x * x * y * y * y < 0;
}

bool InShield(float x, float y) {
    if (y > 0.8f) return false;
    if (y > -0.1f) return std::fabs(x) < 0.78f - (y > 0.62f ? (y - 0.62f) * 0.8f : 0);
    // The lower part narrows to a point.
    float t = (-0.1f - y) / 0.85f;
    // t goes from 0 at y -0.1 to 1 at y -0.95. At t 0 the half width is 0.78, the same as the part
    // above, so the sides join without a step.
    return t <= 1 && std::fabs(x) < 0.78f * std::sqrt(std::max(0.0f, 1 - t * t));
}

bool InArrowUp(float x, float y) {
    if (y > 0.05f) return std::fabs(x) < (0.85f - y) * 0.85f && y < 0.85f;
    return std::fabs(x) < 0.28f && y > -0.85f;
}

// Names here must match the list in Names(). An unknown name gives an empty function, which Get
// checks before calling it.
Shape Make(std::string_view n) {
    if (n == "circle") return [](float x, float y) { return Sample{Len(x, y) < 0.96f ? 1.0f : 0.0f, 1}; };
    if (n == "ring")
        return [](float x, float y) {
            float r = Len(x, y);
            return Sample{r < 0.96f && r > 0.74f ? 1.0f : 0.0f, 1};
        };
    if (n == "glow")
        return [](float x, float y) {
            float r = Len(x, y);
            float a = std::clamp(1 - r, 0.0f, 1.0f);
            return Sample{a * a, 1};
        };
    if (n == "vignette")
        return [](float x, float y) {
            // The mean of square and round distance, so the darkening follows the frame but with
            // rounded corners: 1 at the middle of a side, about 1.21 in a corner.
            float r = std::max(std::fabs(x), std::fabs(y)) * 0.5f + Len(x, y) * 0.5f;
            return Sample{Smooth(0.45f, 1.05f, r), 1};
        };
    if (n == "gradient")
        return [](float, float y) { return Sample{std::clamp((1 - y) * 0.5f, 0.0f, 1.0f), 1}; };
    if (n == "coin")
        return [](float x, float y) {
            float r = Len(x, y);
            if (r >= 0.96f) return Sample{0, 1};
            float shade = r > 0.78f ? 0.72f : 0.95f + 0.05f * y; // the rim sits darker than the face
            if (r < 0.5f && InStar(x, y, 5, 0.2f, 0.45f)) shade = 0.7f;
            return Sample{1, shade};
        };
    if (n == "heart")
        return [](float x, float y) { return Sample{InHeart(x, y) ? 1.0f : 0.0f, 0.9f + 0.1f * y}; };
    if (n == "shield")
        return [](float x, float y) {
            bool in = InShield(x, y);
            // Scaling the coordinates up shrinks the shape, leaving a darker border of 0.65 around
            // a face split into a light and a dark half.
            bool inner = InShield(x * 1.25f, y * 1.2f + 0.04f);
            return Sample{in ? 1.0f : 0.0f, inner ? (x < 0 ? 1.0f : 0.85f) : 0.65f};
        };
    if (n == "star")
        return [](float x, float y) { return Sample{InStar(x, y, 5, 0.42f, 0.97f) ? 1.0f : 0.0f, 1}; };
    if (n == "burst")
        return [](float x, float y) { return Sample{InStar(x, y, 10, 0.55f, 0.97f) ? 1.0f : 0.0f, 1}; };
    if (n == "pause")
        return [](float x, float y) {
            bool in = std::fabs(y) < 0.75f && std::fabs(x) > 0.15f && std::fabs(x) < 0.6f;
            return Sample{in ? 1.0f : 0.0f, 1};
        };
    if (n == "play")
        return [](float x, float y) {
            bool in = x > -0.55f && x < 0.8f && std::fabs(y) < (0.8f - x) * 0.6f;
            return Sample{in ? 1.0f : 0.0f, 1};
        };
    if (n == "close")
        return [](float x, float y) {
            // Distances to the two diagonals; the length test trims the ends of the cross to a
            // circle.
            float a = std::fabs(x - y) / std::sqrt(2.0f), b = std::fabs(x + y) / std::sqrt(2.0f);
            bool in = (a < 0.16f || b < 0.16f) && Len(x, y) < 0.85f;
            return Sample{in ? 1.0f : 0.0f, 1};
        };
    if (n == "arrowUp") return [](float x, float y) { return Sample{InArrowUp(x, y) ? 1.0f : 0.0f, 1}; };
    return nullptr;
}

} // namespace

std::vector<std::string> SpriteBook::Names() {
    return {"circle", "ring", "glow",  "vignette", "gradient", "coin",  "heart",
            "shield", "star", "burst", "pause",    "play",     "close", "arrowUp"};
}

std::shared_ptr<engine::Texture> SpriteBook::Get(std::string_view name) {
    auto it = textures_.find(std::string(name));
    if (it != textures_.end()) return it->second;
    Shape shape = Make(name);
    if (!shape) {
        // Warns once for each unknown name, though every call still returns null.
        if (!unknown_[std::string(name)])
            engine::Log::Warningf("interface: no sprite named \"{}\"; drawing its plain shape", name);
        unknown_[std::string(name)] = true;
        return nullptr;
    }
    auto t = engine::Texture::Create("sprite:" + std::string(name), kSize, kSize, engine::Color::clear());
    t->wrapMode = engine::TextureWrapMode::Clamp;
    // Four by four samples a texel: smooth edges at every size the sprite is drawn at.
    constexpr int kSub = 4;
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            float alpha = 0, shade = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    // Samples sit at the centres of the sub-cells, and y grows with py, so row 0
                    // holds the bottom of the shape.
                    float x = (float(px) + (float(sx) + 0.5f) / kSub) / kSize * 2 - 1;
                    float y = (float(py) + (float(sy) + 0.5f) / kSub) / kSize * 2 - 1;
                    Sample s = shape(x, y);
                    alpha += s.alpha;
                    // Weighting by coverage keeps empty samples from changing the edge's grey: 4
                    // of 16 samples covered at shade 0.72 give alpha 0.25 and grey 0.72.
                    shade += s.alpha * s.shade;
                }
            float a = alpha / (kSub * kSub);
            // A texel with no coverage becomes transparent white, which also avoids dividing by
            // zero.
            float g = alpha > 0 ? shade / alpha : 1;
            t->SetPixel(px, py, engine::Color(g, g, g, a));
        }
    textures_[std::string(name)] = t;
    return t;
}

} // namespace platform::sdl
