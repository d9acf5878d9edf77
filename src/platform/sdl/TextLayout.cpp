/*
 * Turns UTF-8 text into positioned glyph quads, working in two units: bake pixels, the size the
 * font atlas was made at, and screen pixels, with a scale of font size over bake size between
 * them. Layout divides the rectangle's width by that scale, has the text broken into lines, and
 * with best fit repeats this at smaller sizes until the block fits. It then walks down the lines
 * placing glyphs from a rounded start. Nothing is kept between calls, so the result depends only
 * on the arguments.
 */
#include "platform/sdl/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

// Sums the half-open range from..to in bake pixels. Kerning counts only between pairs inside the
// range, so the last character adds none.
float TextLayout::Advance(const FontAtlas& font, const std::vector<char32_t>& text, size_t from, size_t to) {
    float w = 0;
    for (size_t i = from; i < to; ++i) {
        const FontAtlas::Glyph* g = font.Find(text[i]);
        if (g) w += g->advance;
        if (i + 1 < to) w += font.Kerning(text[i], text[i + 1]);
    }
    return w;
}

// Each newline closes a paragraph, which is then filled greedily line by line. maxWidth is in bake
// pixels, and zero or less turns wrapping off.
std::vector<TextLayout::Line> TextLayout::BreakLines(const FontAtlas& font, std::string_view utf8,
                                                     float maxWidth, bool wrap) {
    std::vector<Line> lines;
    std::vector<char32_t> para;
    auto flushParagraph = [&]() {
        if (!wrap || maxWidth <= 0) {
            lines.push_back({para, Advance(font, para, 0, para.size())});
            para.clear();
            return;
        }
        size_t start = 0;
        // The test includes equality so that an empty paragraph still passes once and yields its
        // blank line.
        while (start <= para.size()) {
            // Longest run from start that fits; prefer to end it at a space.
            size_t end = start, lastSpace = std::string::npos;
            float width = 0;
            while (end < para.size()) {
                const FontAtlas::Glyph* g = font.Find(para[end]);
                float adv = (g ? g->advance : 0) + (end > start ? font.Kerning(para[end - 1], para[end]) : 0);
                // A space never forces a break, and end > start lets at least one character
                // through, so a width narrower than a glyph cannot stall the loop.
                if (para[end] != U' ' && width + adv > maxWidth && end > start) break;
                if (para[end] == U' ') lastSpace = end;
                width += adv;
                ++end;
            }
            // Falls back to the last space, or splits the word if there is none. With 10-wide
            // glyphs and a limit of 50, "aaa bbb" stops at the second b, returns to the space and
            // gives "aaa" and "bbb".
            if (end < para.size() && lastSpace != std::string::npos && lastSpace > start) end = lastSpace;
            std::vector<char32_t> text(para.begin() + long(start), para.begin() + long(end));
            while (!text.empty() && text.back() == U' ')
                text.pop_back(); // trailing spaces take no room
            lines.push_back({text, Advance(font, text, 0, text.size())});
            start = end;
            // Spaces at the break are swallowed, so the next line starts on a word and trailing
            // spaces add no extra line.
            while (start < para.size() && para[start] == U' ')
                ++start;
            if (start >= para.size()) break;
        }
        para.clear();
    };
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = FontAtlas::NextCodepoint(utf8, i);
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            flushParagraph();
            continue;
        }
        if (cp == U'\t') cp = U' ';
        para.push_back(cp);
    }
    // Runs even with nothing pending, so empty text gives one line and a final newline gives a
    // blank one.
    flushParagraph();
    return lines;
}

float TextLayout::MeasureLine(const FontAtlas& font, std::string_view utf8, float fontSize) {
    if (font.bakeSize() <= 0) return 0;
    std::vector<char32_t> text;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = FontAtlas::NextCodepoint(utf8, i);
        if (cp == U'\n') break;
        text.push_back(cp);
    }
    return Advance(font, text, 0, text.size()) * fontSize / font.bakeSize();
}

TextLayout::Result TextLayout::Layout(const FontAtlas& font, std::string_view utf8, const Rect& rect,
                                      const Style& style) {
    Result r;
    // Written as a negated comparison so that a NaN size is rejected too.
    if (font.bakeSize() <= 0 || !(style.fontSize > 0)) return r;
    float size = style.fontSize;
    std::vector<Line> lines;
    // Each pass wraps again because a smaller size fits more characters on a line. Sizes step down
    // as 32, 28, 25, 22 and stop at minFontSize, even if the text still overflows there.
    for (;;) {
        float scale = size / font.bakeSize();
        lines = BreakLines(font, utf8, rect.width / scale, style.wrap);
        if (!style.bestFit || size <= style.minFontSize) break;
        float widest = 0;
        for (auto& l : lines)
            widest = std::max(widest, l.width * scale);
        float tall = float(lines.size()) * font.lineHeight() * scale * style.lineSpacing;
        if (widest <= rect.width + 0.5f && tall <= rect.height + 0.5f) break;
        size = std::max(style.minFontSize, std::floor(size * 0.9f));
    }
    r.fontSize = size;
    r.lines = int(lines.size());
    const float scale = size / font.bakeSize();
    const float lineH = font.lineHeight() * scale * style.lineSpacing;
    // The gap below the last line is left out: three lines of 20 with a gap of 2 make a block of
    // 58.
    const float blockH = float(lines.size()) * lineH - (font.lineGap() * scale * style.lineSpacing);
    float top;
    switch (style.vertical) {
    case Align::Start:
        top = rect.y + rect.height;
        break;
    case Align::End:
        top = rect.y + blockH;
        break;
    default:
        top = rect.y + rect.height * 0.5f + blockH * 0.5f;
        break;
    }
    float minX = rect.x + rect.width, maxX = rect.x;
    float baseline = top - font.ascent() * scale;
    for (const Line& line : lines) {
        float w = line.width * scale;
        float x;
        switch (style.horizontal) {
        case Align::Start:
            x = rect.x;
            break;
        case Align::End:
            x = rect.x + rect.width - w;
            break;
        default:
            x = rect.x + (rect.width - w) * 0.5f;
            break;
        }
        // Whole pixels keep small text from shimmering as it moves.
        x = std::round(x);
        // Only the drawn copy is rounded; baseline keeps its fraction so rounding errors do not
        // add up down the block.
        float by = std::round(baseline);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + w);
        for (size_t i = 0; i < line.text.size(); ++i) {
            const FontAtlas::Glyph* g = font.Find(line.text[i]);
            if (!g) continue;
            // Glyphs with an empty box, such as a space, make no quad but still move x on.
            if (g->x1 > g->x0 && g->y1 > g->y0)
                r.quads.push_back({x + g->x0 * scale, by + g->y0 * scale, x + g->x1 * scale,
                                   by + g->y1 * scale, g->u0, g->v0, g->u1, g->v1});
            x += g->advance * scale;
            if (i + 1 < line.text.size()) x += font.Kerning(line.text[i], line.text[i + 1]) * scale;
        }
        baseline -= lineH;
    }
    r.bounds = {minX, top - blockH, std::max(0.0f, maxX - minX), blockH};
    return r;
}

} // namespace platform::sdl
