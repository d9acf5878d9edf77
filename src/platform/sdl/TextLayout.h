#pragma once
#include "platform/sdl/FontAtlas.h"

#include <string_view>
#include <vector>

namespace platform::sdl {

// Places the glyphs of a text in a rectangle of screen pixels (origin bottom left, y up). No GL.
class TextLayout {
public:
    enum class Align { Start, Centre, End }; // horizontal: left/centre/right; vertical: top/middle/bottom

    struct Style {
        float fontSize = 32; // pixels from the lowest descender to the highest ascender
        Align horizontal = Align::Centre;
        Align vertical = Align::Centre;
        bool wrap = true;      // break lines at spaces to fit the width
        float lineSpacing = 1; // multiple of the font's line height
        // Shrink the size, down to minFontSize, until the text fits the rectangle.
        bool bestFit = false;
        float minFontSize = 10;
    };

    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
    };

    struct Quad {
        float x0, y0, x1, y1; // screen pixels, (x0,y0) bottom left
        float u0, v0, u1, v1; // atlas coordinates of the top left and bottom right
    };

    struct Result {
        std::vector<Quad> quads;
        float fontSize = 0; // after best fit
        int lines = 0;
        Rect bounds; // the ink's advance box: lines and their widths
    };

    static Result Layout(const FontAtlas& font, std::string_view utf8, const Rect& rect, const Style& style);
    // Width in pixels of one line of text at fontSize (no wrapping; stops at a newline).
    static float MeasureLine(const FontAtlas& font, std::string_view utf8, float fontSize);

private:
    struct Line {
        std::vector<char32_t> text;
        float width = 0; // bake pixels
    };
    static std::vector<Line> BreakLines(const FontAtlas& font, std::string_view utf8, float maxWidthBake,
                                        bool wrap);
    static float Advance(const FontAtlas& font, const std::vector<char32_t>& text, size_t from, size_t to);
};

} // namespace platform::sdl
