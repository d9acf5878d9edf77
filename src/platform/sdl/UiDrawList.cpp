/*
 * Collects shapes, images and text into one vertex array, one index array and a list of commands
 * that are runs of those indices. Each adding method first drops input that would show nothing,
 * then selects a texture, pushes vertices and joins them into triangles, in that order, because
 * triangles are counted on the latest command. Draw order is call order, so later shapes cover
 * earlier ones. Partial images go through FillPolygon, which yields an outline that AddImage maps
 * to texture coordinates and splits into a fan.
 */
#include "platform/sdl/UiDrawList.h"

#include "platform/sdl/ColorPacking.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {
namespace {

constexpr float kPi = 3.14159265358979f;

// NaN and both infinities become 0, so a broken fill amount shows nothing instead of spreading
// into the vertices.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Callers divide by width and height, so zero, negative and non-finite sizes must be stopped here.
bool Usable(const UiDrawList::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
           r.width > 0 && r.height > 0;
}

} // namespace

void UiDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

// Merges only with the latest command. Going back to an older one with the same texture would
// break its contiguous index run and change what covers what.
void UiDrawList::Use(const void* texture) {
    if (commands_.empty() || commands_.back().texture != texture) {
        // An empty command left behind by a shape that produced no triangles is reused.
        if (!commands_.empty() && commands_.back().indexCount == 0) {
            commands_.back().texture = texture;
            commands_.back().firstIndex = uint32_t(indices_.size());
            return;
        }
        commands_.push_back({texture, uint32_t(indices_.size()), 0});
    }
}

uint32_t UiDrawList::Push(const Vertex& v) {
    vertices_.push_back(v);
    return uint32_t(vertices_.size() - 1);
}

// Needs an earlier Use, since it counts on the last command. The indices are absolute positions in
// vertices_.
void UiDrawList::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    indices_.insert(indices_.end(), {a, b, c});
    commands_.back().indexCount += 3;
}

// Emits one quad larger than the rectangle and gives every corner the true half size, so the
// shader can find the edge from the interpolated lx and ly. A 100 by 40 panel with softness 8 gets
// a 116 by 56 quad.
void UiDrawList::AddRoundedRect(const Rect& r, engine::Color color, float radius, float softness) {
    if (!Usable(r) || color.a <= 0) return;
    Use(nullptr);
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // Corners may not overlap, so the radius stops at half the shorter side: 50 on a 100 by 40
    // rectangle becomes 20.
    radius = std::clamp(std::isfinite(radius) ? radius : 0.0f, 0.0f, std::min(hw, hh));
    softness = std::isfinite(softness) ? std::max(1.0f, softness) : 1.0f;
    float grow = softness; // room for the blur and the anti-aliased edge
    float cx = r.x + hw, cy = r.y + hh;
    uint32_t col = ColorPacking::Rgba8(color);
    uint32_t base = 0;
    const float xs[2] = {-hw - grow, hw + grow};
    const float ys[2] = {-hh - grow, hh + grow};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            uint32_t id = Push({cx + xs[i], cy + ys[j], 0, 0, xs[i], ys[j], hw, hh, radius, softness,
                                float(Mode::Shape), 0, col});
            if (i == 0 && j == 0) base = id;
        }
    // Vertices were pushed row by row: bottom left, bottom right, top left, top right. Both
    // triangles therefore run counter-clockwise and share the diagonal from base to base + 3.
    Triangle(base, base + 1, base + 3);
    Triangle(base, base + 3, base + 2);
}

namespace {

// The part of a rectangle swept by a ray turning about a pivot. Worked in the rectangle's own
// square (-1..1 both ways), so the corners sit where the sweep expects them whatever the aspect.
void RadialFill(const UiDrawList::Rect& r, const UiDrawList::Fill& fill, float amount,
                std::vector<std::pair<float, float>>& pts) {
    using M = UiDrawList::FillMethod;
    // Wraps any origin into 0..3, negatives included: -1 becomes 3.
    const int o = ((fill.origin % 4) + 4) % 4;
    float px = 0, py = 0, range = 2 * kPi, cwStart = 0;
    if (fill.method == M::Radial90) {
        static const float kPivot[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        // Angles at which a clockwise sweep begins. For origin 0 the ray starts straight up from
        // the bottom left corner and turns down to the right.
        static const float kStart[4] = {kPi / 2, 0, -kPi / 2, kPi};
        px = kPivot[o][0];
        py = kPivot[o][1];
        range = kPi / 2;
        cwStart = kStart[o];
    } else if (fill.method == M::Radial180) {
        static const float kPivot[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
        static const float kStart[4] = {kPi, kPi / 2, 0, -kPi / 2};
        px = kPivot[o][0];
        py = kPivot[o][1];
        range = kPi;
        cwStart = kStart[o];
    } else {
        static const float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};
        cwStart = kStart[o];
    }
    // Clockwise on screen (y up) turns the angle down. A half or quarter sweep counter-clockwise
    // starts from the other end of its range; a full turn starts from its origin either way.
    const float dir = fill.clockwise ? -1.0f : 1.0f;
    float start = cwStart;
    if (!fill.clockwise && fill.method != M::Radial360) start = cwStart - range;
    const float sweep = amount * range;
    auto toRect = [&](float sx, float sy) {
        return std::pair<float, float>{r.x + (sx + 1) * 0.5f * r.width, r.y + (sy + 1) * 0.5f * r.height};
    };
    // Where a ray from the pivot leaves the square.
    auto exitPoint = [&](float ang) {
        // The nearest wall in the ray's direction wins. Near-zero components are skipped because a
        // ray running along a wall from a corner pivot, such as cos(kPi / 2), has a tiny rounding
        // residue that would otherwise give t = 0 and collapse the point onto the pivot.
        float dx = std::cos(ang), dy = std::sin(ang);
        float t = 1e9f;
        if (dx > 1e-6f) t = std::min(t, (1 - px) / dx);
        if (dx < -1e-6f) t = std::min(t, (-1 - px) / dx);
        if (dy > 1e-6f) t = std::min(t, (1 - py) / dy);
        if (dy < -1e-6f) t = std::min(t, (-1 - py) / dy);
        if (t > 1e8f) t = 0;
        return std::pair<float, float>{px + dx * t, py + dy * t};
    };
    std::vector<float> rel;
    static const float kCorners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (auto& c : kCorners) {
        float cx = c[0] - px, cy = c[1] - py;
        if (std::fabs(cx) < 1e-6f && std::fabs(cy) < 1e-6f) continue; // the pivot itself
        float a = std::atan2(cy, cx);
        // Angle from the start to this corner, measured in the turning direction. Adding 6 * kPi
        // keeps the value positive before fmod, whose result takes the sign of its first argument.
        float d = std::fmod((a - start) * dir + 6 * kPi, 2 * kPi);
        // Corners inside the sweep become extra points, or the outline would cut across them.
        // Those at either end are left to the end rays. A full clockwise Radial90 from origin 0
        // keeps only the top right corner, between the top left and bottom right end points.
        if (d > 1e-5f && d < sweep - 1e-5f) rel.push_back(d);
    }
    std::sort(rel.begin(), rel.end());
    std::vector<std::pair<float, float>> arc;
    auto push = [&](float ang) {
        auto [sx, sy] = exitPoint(ang);
        arc.push_back(toRect(sx, sy));
    };
    push(start);
    for (float d : rel)
        push(start + dir * d);
    push(start + dir * sweep);
    // The pivot must come first, because AddImage builds its fan around the first point.
    pts.push_back(toRect(px, py));
    // Counter-clockwise on screen, whichever way the fill turns.
    if (fill.clockwise)
        pts.insert(pts.end(), arc.rbegin(), arc.rend());
    else
        pts.insert(pts.end(), arc.begin(), arc.end());
}

} // namespace

std::vector<std::pair<float, float>> UiDrawList::FillPolygon(const Rect& r, const Fill& fill) {
    std::vector<std::pair<float, float>> pts;
    if (!Usable(r)) return pts;
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    const float amount = fill.method == FillMethod::None ? 1.0f : Clamp01(fill.amount);
    if (amount <= 0) return pts;
    switch (fill.method) {
    case FillMethod::None:
        pts = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        break;
    case FillMethod::Horizontal: {
        float w = r.width * amount;
        // Origin 1 anchors the strip to the right edge and any other value to the left. A 200-wide
        // rectangle at x = 0 filled to 0.25 covers 150..200 or 0..50.
        float a = fill.origin == 1 ? x1 - w : x0, b = fill.origin == 1 ? x1 : x0 + w;
        pts = {{a, y0}, {b, y0}, {b, y1}, {a, y1}};
        break;
    }
    case FillMethod::Vertical: {
        float h = r.height * amount;
        float a = fill.origin == 1 ? y1 - h : y0, b = fill.origin == 1 ? y1 : y0 + h;
        pts = {{x0, a}, {x1, a}, {x1, b}, {x0, b}};
        break;
    }
    case FillMethod::Radial90:
    case FillMethod::Radial180:
    case FillMethod::Radial360:
        RadialFill(r, fill, amount, pts);
        break;
    }
    return pts;
}

void UiDrawList::AddImage(const Rect& r, const void* texture, const UvRect& uv, engine::Color tint,
                          float radius, const Fill& fill, float ring, float rotation) {
    if (!Usable(r) || tint.a <= 0) return;
    auto poly = FillPolygon(r, fill);
    // Checked before Use, so an empty fill does not open a command.
    if (poly.size() < 3) return;
    Use(texture);
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    float cx = r.x + hw, cy = r.y + hh;
    // The radius and half sizes come from the whole rectangle, so a partly filled bar keeps the
    // rounding of its full shape.
    radius = std::clamp(std::isfinite(radius) ? radius : 0.0f, 0.0f, std::min(hw, hh));
    uint32_t col = ColorPacking::Rgba8(tint);
    float mode = float(texture ? Mode::Image : Mode::Shape);
    uint32_t first = uint32_t(vertices_.size());
    const float turn = std::isfinite(rotation) ? rotation * 0.0174532925f : 0.0f;
    const float cs = std::cos(turn), sn = std::sin(turn);
    for (auto [px, py] : poly) {
        // Fractions of the full rectangle, so a partial fill crops the image instead of squeezing
        // it: a quarter fill from the left ends a quarter of the way from u0 to u1.
        float s = (px - r.x) / r.width, t = (py - r.y) / r.height;
        // The shape data stays in the rect's own frame; only where it lands on screen turns.
        float lx = px - cx, ly = py - cy;
        Push({cx + lx * cs - ly * sn, cy + lx * sn + ly * cs, uv.u0 + (uv.u1 - uv.u0) * s,
              uv.v0 + (uv.v1 - uv.v0) * t, lx, ly, hw, hh, radius, 1.0f, mode,
              ring > 0 && std::isfinite(ring) ? ring : 0.0f, col});
    }
    // Every fill polygon is convex or star-shaped around its first point, so a fan covers it.
    for (uint32_t i = 1; i + 1 < poly.size(); ++i)
        Triangle(first, first + i, first + i + 1);
}

// Both passes reuse the same quads, moved by the offset, and differ only in colour and edge
// threshold. A transparent text colour drops the outline as well.
void UiDrawList::AddText(const TextLayout::Result& text, float bakeSize, engine::Color color, float outline,
                         engine::Color outlineColor, float offsetX, float offsetY, bool bold) {
    if (text.quads.empty() || color.a <= 0 || bakeSize <= 0) return;
    Use(nullptr);
    const float scale = text.fontSize / bakeSize;
    const float mode = float(bold ? Mode::BoldText : Mode::Text);
    auto emit = [&](engine::Color c, float threshold) {
        uint32_t col = ColorPacking::Rgba8(c);
        for (const TextLayout::Quad& q : text.quads) {
            float x0 = q.x0 + offsetX, x1 = q.x1 + offsetX, y0 = q.y0 + offsetY, y1 = q.y1 + offsetY;
            // Atlas v runs down, screen y runs up: the quad's top takes v0.
            uint32_t a = Push({x0, y0, q.u0, q.v1, 0, 0, 0, 0, 0, threshold, mode, 0, col});
            Push({x1, y0, q.u1, q.v1, 0, 0, 0, 0, 0, threshold, mode, 0, col});
            Push({x1, y1, q.u1, q.v0, 0, 0, 0, 0, 0, threshold, mode, 0, col});
            Push({x0, y1, q.u0, q.v0, 0, 0, 0, 0, 0, threshold, mode, 0, col});
            Triangle(a, a + 1, a + 2);
            Triangle(a, a + 2, a + 3);
        }
    };
    if (outline > 0 && outlineColor.a > 0 && scale > 0) {
        // The atlas holds FontAtlas::kPadding bake pixels of distance each side of the 0.5 edge.
        float bakePx = outline / scale;
        // Lowering the threshold moves the edge outwards. An outline of half kPadding bake pixels
        // gives 0.5 - 0.25 = 0.25. The floor of 0.04 is reached at 0.92 of kPadding, and wider
        // outlines grow no further.
        float threshold = std::max(0.04f, 0.5f - bakePx / (2.0f * FontAtlas::kPadding));
        emit(outlineColor, threshold);
    }
    // The face goes last so that it covers the inner part of the outline.
    emit(color, 0.5f);
}

} // namespace platform::sdl
