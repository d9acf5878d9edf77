/*
 * Paints the level, fighter and effect textures in code, so no image files are needed here. Each
 * public function hands a name, a size, a fill colour and usually a painter to one name-keyed
 * cache, and a later request for that name gets the same shared object. The painters run later
 * than the call that made them, so they hold copies of their inputs. Most work pixel by pixel:
 * position becomes a pattern value, hashed noise varies it, and the result is written as a shaded
 * or mixed colour. The eye sheet instead turns signed distances into soft-edged coverage.
 */
#include "content/Textures.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace rumbo::content {

using engine::Color;
using engine::Texture;

namespace {

// Textures are looked up by name so that a scene loaded again reuses what it made before. Their
// pixels are painted when the front-end first uploads them: never in a run that draws nothing.
std::shared_ptr<Texture> Cached(const std::string& name, int width, int height, Color fill,
                                std::function<void(Texture&)> paint) {
    // The name alone is the key. A second call with the same name but another size, colour or seed
    // gets the first texture, so callers must give each variant its own name. The map also keeps
    // its textures alive until the process ends.
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto t = Texture::Deferred(name, width, height, fill, std::move(paint));
    cache.emplace(name, t);
    return t;
}

// Content noise has its own integer hash: making a texture never moves the game's random sequence.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so the same coordinates and seed give the same
    // value on every run.
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Keeps 24 bits, which a float holds exactly, so the result covers 0 to 1 with both ends possible.
float Hash01(uint32_t x, uint32_t y, uint32_t seed) {
    return (Hash(x, y, seed) & 0xffffff) / float(0xffffff);
}

// Tileable value noise: `period` lattice cells across the texture.
float ValueNoise(float u, float v, int period, uint32_t seed) {
    float x = u * period, y = v * period;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        // The double modulo also wraps negative indexes: with period 4, -1 becomes 3 and 4 becomes
        // 0. The last cell therefore blends into the first, which is what makes the noise tile.
        return Hash01(static_cast<uint32_t>(((i % period) + period) % period),
                      static_cast<uint32_t>(((j % period) + period) % period), seed);
    };
    // The eased weights are flat at the lattice points, so neighbouring cells join without visible
    // creases.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// The weights add up to 1, so the sum stays within 0 to 1. Whole-number periods keep it tileable,
// and shifted seeds keep the three layers from repeating one another.
float Fbm(float u, float v, uint32_t seed) {
    return 0.55f * ValueNoise(u, v, 4, seed) + 0.3f * ValueNoise(u, v, 12, seed + 1) +
           0.15f * ValueNoise(u, v, 32, seed + 2);
}

// A factor above 1 brightens until a channel is clamped at 1. Alpha is left as it was.
Color Shade(Color c, float k) {
    return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f),
            c.a};
}

Color Mix(Color a, Color b, float t) {
    return Color::LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

// Eased step from 0 at edge0 to 1 at edge1. The edges must differ, or this divides by zero.
// Callers use one minus the result to turn a distance into coverage.
float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// ---- The expression sheet: signed distances in a cell's own units (x 0..2, y 0..1).

constexpr int kCellW = 128, kCellH = 64;
constexpr Color kInk{0.06f, 0.05f, 0.09f, 1};

// Approximate signed distance, negative inside and zero on the outline. It is exact along the
// shorter axis but too small along the longer one, so strokes and soft edges come out wider there.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}

// Projects the point onto the line and clamps it to the ends, which gives strokes round caps. The
// two ends must be different points.
float Segment(float x, float y, float ax, float ay, float bx, float by) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    float ex = px - dx * t, ey = py - dy * t;
    return std::sqrt(ex * ex + ey * ey);
}

// Coverage of ink (0..1) and of the white highlight at a point of one eye, centred at cx.
struct Ink {
    float ink = 0, shine = 0;
};

Ink EyeAt(int expression, float x, float y, float cx, bool leftOnSheet) {
    // Half the width of the soft edge. A cell has 64 pixels per unit both ways, so this is about
    // 0.77 pixel on each side.
    const float aa = 0.012f;
    const float cy = 0.5f;
    Ink out;
    switch (expression) {
    case 0: { // normal: tall ovals with a highlight
        float d = Ellipse(x, y, cx, cy, 0.17f, 0.37f);
        out.ink = 1 - Smooth(-aa, aa, d);
        float s = Ellipse(x, y, cx - 0.055f, cy + 0.13f, 0.05f, 0.09f);
        out.shine = 1 - Smooth(-aa, aa, s);
        break;
    }
    case 1: { // happy: upturned arcs
        // The absolute value turns the filled oval into a ring around its outline; the next test
        // keeps only its upper part as the arc.
        float d = std::fabs(Ellipse(x, y, cx, cy - 0.2f, 0.19f, 0.42f)) - 0.06f;
        float arc = 1 - Smooth(-aa, aa, d);
        out.ink = y > cy - 0.2f ? arc : 0;
        break;
    }
    case 2: { // angry: ovals cut by a brow slanting down towards the nose
        float d = Ellipse(x, y, cx, cy - 0.05f, 0.17f, 0.3f);
        // The nose is towards the sheet's middle (x = 1).
        float inward = leftOnSheet ? 1.0f : -1.0f;
        // The inward sign mirrors the slope between the eyes. For the left eye the line falls from
        // about 0.71 at the outer side to 0.53 near the nose. The brow stroke below has the same
        // slope, 0.22 over 0.4, so change both together.
        float browY = cy + 0.12f - 0.55f * inward * (x - cx);
        float cut = y - browY; // > 0 above the brow
        float eye = (1 - Smooth(-aa, aa, d)) * (1 - Smooth(-aa, aa, cut));
        float brow = 1 - Smooth(0.04f - aa, 0.04f + aa,
                                Segment(x, y, cx - 0.2f, cy + 0.2f + 0.11f * inward, cx + 0.2f,
                                        cy + 0.2f - 0.11f * inward));
        out.ink = std::max(eye, brow);
        float s = Ellipse(x, y, cx - 0.04f, cy - 0.02f, 0.035f, 0.06f);
        // Multiplied by the ink so that no highlight floats where the brow has cut the eye away.
        out.shine = (1 - Smooth(-aa, aa, s)) * out.ink;
        break;
    }
    case 3: { // dead: crosses
        float a = Segment(x, y, cx - 0.14f, cy - 0.28f, cx + 0.14f, cy + 0.28f);
        float b = Segment(x, y, cx - 0.14f, cy + 0.28f, cx + 0.14f, cy - 0.28f);
        out.ink = 1 - Smooth(0.05f - aa, 0.05f + aa, std::min(a, b));
        break;
    }
    default:
        break;
    }
    return out;
}

void DrawCell(Texture& t, int col, int row, int expression) {
    for (int py = 0; py < kCellH; ++py)
        for (int px = 0; px < kCellW; ++px) {
            // Samples pixel centres. Both eyes sit 0.48 from the middle at x = 1, so the pair is
            // symmetric.
            float x = (px + 0.5f) / kCellW * 2, y = (py + 0.5f) / kCellH;
            Ink l = EyeAt(expression, x, y, 0.52f, true), r = EyeAt(expression, x, y, 1.48f, false);
            float ink = std::max(l.ink, r.ink), shine = std::max(l.shine, r.shine);
            // Skipped pixels keep the sheet's clear fill.
            if (ink <= 0 && shine <= 0) continue;
            Color c = Mix(kInk, Color::white(), shine);
            c.a = std::max(ink, shine);
            t.SetPixel(col * kCellW + px, row * kCellH + py, c);
        }
}

} // namespace

std::shared_ptr<Texture> Textures::ExpressionSheet() {
    auto sheet = Cached("ExpressionSheet", kCellW * 3, kCellH * 3, Color::clear(), [](Texture& t) {
        // Cells where the skin controller's offsets land (row 0 is the bottom).
        DrawCell(t, 0, 0, 0); // normal
        // An offset of 0.33 lands at pixel 126.7 of 384, slightly before this cell's edge at 128.
        // The drawings leave clear margins at the cell sides, so no neighbouring eye shows.
        DrawCell(t, 1, 0, 1); // happy
        DrawCell(t, 2, 0, 2); // angry
        DrawCell(t, 1, 2, 3); // dead
    });
    // Clamping stops filtering at the sheet's border from blending in the opposite edge.
    sheet->wrapMode = engine::TextureWrapMode::Clamp;
    return sheet;
}

std::shared_ptr<Texture> Textures::White() {
    return Cached("White", 4, 4, Color::white(), nullptr);
}

std::shared_ptr<Texture> Textures::Outfit(const FighterShop::Look& look) {
    using P = FighterShop::Pattern;
    if (look.pattern == P::Own) return White();
    if (look.pattern == P::Weave) return Weave();
    constexpr int n = 64;
    // Copied because the painter may run after the caller's look is gone.
    const Color a = look.color, b = look.accent;
    const P pattern = look.pattern;
    return Cached("Outfit." + look.id, n, n, a, [a, b, pattern](Texture& t) {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
                Color c = a;
                switch (pattern) {
                case P::Stripes: {
                    // Wavy bands across the body, thick in the middle and tapering.
                    const float wave = v * 6 + 0.35f * std::sin(u * 6.2831853f * 2);
                    // Distance to the nearest band centre, 0 to 0.5. A wave of 3.15 gives 0.15,
                    // halfway through the soft edge, so an even mix.
                    const float band = std::fabs(wave - std::round(wave));
                    c = Mix(a, b, 1 - Smooth(0.12f, 0.18f, band));
                    break;
                }
                case P::Camo: {
                    const float f = Fbm(u, v, 41);
                    c = f < 0.42f ? b : f < 0.58f ? a : Mix(a, Color::white(), 0.25f);
                    break;
                }
                case P::Shine: {
                    // Diagonal glints over a polished gold.
                    const float d = std::fabs(std::sin((u + v) * 6.2831853f * 2));
                    c = Mix(a, b, Smooth(0.92f, 1.0f, d) * 0.8f);
                    break;
                }
                default:
                    break;
                }
                // Grain only darkens, by 5 percent at most.
                t.SetPixel(x, y, Shade(c, 0.95f + 0.05f * Hash01(x, y, 11)));
            }
    });
}

std::shared_ptr<Texture> Textures::ImpactBurst() {
    constexpr int n = 64;
    auto burst = Cached("ImpactBurst", n, n, Color::clear(), [](Texture& t) {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
                const float r = std::sqrt(u * u + v * v);
                const float a = std::atan2(v, u);
                // Eight points whose tips reach the edge, between them half as far.
                const float spike = 0.5f + 0.5f * std::pow(std::fabs(std::cos(a * 4)), 6.0f);
                // Along a tip the burst reaches radius 0.98, between tips 0.49; the factor 14
                // fades the rim over about 0.07.
                const float edge = std::clamp((spike * 0.98f - r) * 14, 0.0f, 1.0f);
                const float core = std::clamp(1 - r * 1.6f, 0.0f, 1.0f);
                // Rays stop at 0.9 opacity, while the core reaches full opacity at the centre and
                // ends at radius 0.625.
                t.SetPixel(x, y, Color(1, 1, 1, std::max(edge * 0.9f, core)));
            }
    });
    burst->wrapMode = engine::TextureWrapMode::Clamp;
    return burst;
}

std::shared_ptr<Texture> Textures::Weave() {
    return Cached("Weave", 64, 64, Color::white(), [](Texture& t) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Squares of 4 pixels alternate between a dark left column and a dark first row.
                // Sixteen squares fit across, an even number, so the pattern tiles.
                bool warp = ((x / 4) + (y / 4)) % 2 == 0;
                float line = warp ? (x % 4 == 0 ? 0.86f : 0.97f) : (y % 4 == 0 ? 0.86f : 0.97f);
                t.SetPixel(x, y, Shade(Color::white(), line + 0.03f * Hash01(x, y, 7)));
            }
    });
}

std::shared_ptr<Texture> Textures::Tiles(const std::string& name, Color tile, Color grout, int cells,
                                         float variation, uint32_t seed) {
    const int size = 256;
    return Cached(name, size, size, Color::white(), [=](Texture& t) {
        const float cell = float(size) / cells;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                int cx = static_cast<int>(x / cell), cy = static_cast<int>(y / cell);
                float fx = x - cx * cell, fy = y - cy * cell;
                // Distance to the nearest tile side. With 8 cells a tile is 32 pixels wide, and
                // both its first and last columns give 0, which is pure grout.
                float edge = std::min({fx, fy, cell - 1 - fx, cell - 1 - fy});
                // One hash per tile, so a whole tile shares a brightness within 1 plus or minus
                // the variation.
                float k = 1 + variation * (Hash01(cx, cy, seed) - 0.5f) * 2;
                Color c = Shade(tile, k * (0.94f + 0.12f * Fbm(float(x) / size, float(y) / size, seed)));
                c = Mix(grout, c, Smooth(0.6f, 2.2f, edge));
                t.SetPixel(x, y, c);
            }
    });
}

std::shared_ptr<Texture> Textures::Noise(const std::string& name, Color base, float variation, int size,
                                         uint32_t seed) {
    return Cached(name, size, size, Color::white(), [=](Texture& t) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float n = Fbm(float(x) / size, float(y) / size, seed);
                float grain = Hash01(x, y, seed + 9) - 0.5f;
                // Blotches contribute up to 0.8 and grain up to 0.175, so a variation of 0.2 keeps
                // the factor between 0.805 and 1.195.
                t.SetPixel(x, y, Shade(base, 1 + variation * ((n - 0.5f) * 1.6f + grain * 0.35f)));
            }
    });
}

std::shared_ptr<Texture> Textures::Planks(const std::string& name, Color wood, int planks, uint32_t seed) {
    const int size = 256;
    return Cached(name, size, size, Color::white(), [=](Texture& t) {
        const float w = float(size) / planks;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                int p = static_cast<int>(x / w);
                float fx = x - p * w;
                float tone = 0.85f + 0.25f * Hash01(p, 0, seed);
                // The plank index shifts the phase so that grain does not line up across seams,
                // and the noise bends the lines.
                float grain =
                    0.92f + 0.1f * std::sin((y * 0.09f + p * 3.1f) + 4 * Fbm(fx / w, float(y) / size, seed));
                Color c = Shade(wood, tone * grain);
                if (fx < 1.5f) c = Shade(wood, 0.45f);
                t.SetPixel(x, y, c);
            }
    });
}

std::shared_ptr<Texture> Textures::Windows(const std::string& name, Color wall, Color lit, uint32_t seed) {
    const int size = 128;
    return Cached(name, size, size, wall, [=](Texture& t) {
        for (int wy = 0; wy < 8; ++wy)
            for (int wx = 0; wx < 8; ++wx) {
                float h = Hash01(wx, wy, seed);
                // A separate seed keeps a lit window's brightness independent of the draw that lit
                // it.
                Color c = h > 0.55f ? Shade(lit, 0.7f + 0.3f * Hash01(wx, wy, seed + 3)) : Shade(wall, 1.6f);
                t.FillRect(wx * 16 + 4, wy * 16 + 4, wx * 16 + 12, wy * 16 + 12, c);
            }
    });
}

std::shared_ptr<Texture> Textures::Strata(const std::string& name, Color a, Color b, uint32_t seed) {
    const int size = 128;
    return Cached(name, size, size, Color::white(), [=](Texture& t) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float u = float(x) / size, v = float(y) / size;
                // Five whole cycles keep the bands tileable in v. The noise moves them by up to
                // 2.5 radians, about 0.4 of a band cycle.
                float band = 0.5f + 0.5f * std::sin(v * 6.2831853f * 5 + 2.5f * ValueNoise(u, v, 4, seed));
                Color c = Mix(a, b, band);
                t.SetPixel(x, y, Shade(c, 0.9f + 0.2f * Fbm(u, v, seed + 5)));
            }
    });
}

} // namespace rumbo::content
