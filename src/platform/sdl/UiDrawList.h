#pragma once
#include "engine/math/Color.h"
#include "platform/sdl/TextLayout.h"

#include <cstdint>
#include <vector>

namespace platform::sdl {

// The interface of one frame as triangles, in screen pixels (origin bottom left, y up), built
// without GL so that layout can be tested; the UI renderer uploads it and draws each command.
// Rounded corners, soft shadows and text edges are shaped in the fragment shader from the
// per-vertex shape data, so a panel is four vertices whatever its radius.
class UiDrawList {
public:
    enum class Mode : uint8_t { Shape = 0, Image = 1, Text = 2, BoldText = 3 };

    struct Vertex {
        float x, y;   // screen pixels
        float u, v;   // texture coordinates (image, or font atlas for text)
        float lx, ly; // position relative to the shape's centre, pixels
        float hw, hh; // half size of the shape, pixels
        float radius; // corner radius, pixels
        float soft;   // edge softness in pixels (1 for a crisp anti-aliased edge); text: edge threshold
        float mode;
        float ring;     // ring thickness in pixels; 0 fills the shape
        uint32_t color; // RGBA8, straight alpha
    };

    // One draw: a run of indices sharing one image texture (nullptr: none).
    struct Command {
        const void* texture = nullptr;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    using Rect = TextLayout::Rect; // screen pixels, (x, y) the bottom left
    struct UvRect {
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1; // (u0,v0) at the rect's bottom left
    };

    // How an image shows only part of itself (a loading bar, a cooldown).
    enum class FillMethod { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };
    struct Fill {
        FillMethod method = FillMethod::None;
        float amount = 1; // 0..1
        // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90 (the corner it turns
        // about): 0 bottom left, 1 top left, 2 top right, 3 bottom right. Radial180 (the side):
        // 0 bottom, 1 left, 2 top, 3 right. Radial360 (where it starts): 0 bottom, 1 right, 2 top, 3 left.
        int origin = 0;
        bool clockwise = true; // radial only
    };

    void Clear();

    // A filled rectangle with rounded corners; softness > 1 blurs the edge (drop shadows), and the
    // geometry grows to hold the blur.
    void AddRoundedRect(const Rect& r, engine::Color color, float radius, float softness = 1);
    // An image (or a plain colour with texture nullptr) with optional rounded corners and fill.
    // `rotation` turns it counter-clockwise (degrees) about the rect's centre.
    void AddImage(const Rect& r, const void* texture, const UvRect& uv, engine::Color tint, float radius,
                  const Fill& fill, float ring = 0, float rotation = 0);
    // Laid-out text. An outline (pixels) is drawn under the glyphs in its own colour.
    void AddText(const TextLayout::Result& text, float bakeSize, engine::Color color, float outline = 0,
                 engine::Color outlineColor = engine::Color::black(), float offsetX = 0, float offsetY = 0,
                 bool bold = false);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Command>& commands() const { return commands_; }

    // The polygon (counter-clockwise on screen) that a fill leaves of a rectangle; empty when
    // nothing shows. Exposed for tests.
    static std::vector<std::pair<float, float>> FillPolygon(const Rect& r, const Fill& fill);

private:
    void Use(const void* texture);
    uint32_t Push(const Vertex& v);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);

    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Command> commands_;
};

} // namespace platform::sdl
