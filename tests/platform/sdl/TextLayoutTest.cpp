/*
 * Checks where laid-out text lands, how it wraps and shrinks, and what broken input gives, using a
 * real font. The tests share one atlas, built on first use, and compare the returned quads, bounds
 * and line counts with rectangles whose y grows upward. Expected widths are measured from the font
 * or given slack, so the checks do not hang on exact glyph sizes.
 */
#include "platform/sdl/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::sdl::FontAtlas;
using platform::sdl::TextLayout;

namespace {

// Built once, by whichever test asks first. If the font cannot be loaded, that test reports the
// reason; later ones get the same unbuilt atlas without the message.
const FontAtlas& Font() {
    static FontAtlas font = [] {
        FontAtlas f;
        std::string why;
        EXPECT_TRUE(f.BuildFromFile(FontAtlas::kDefaultFontFile, 48, why)) << why;
        return f;
    }();
    return font;
}

// The box starts inside out, so the first quad sets all four sides. With no quads it stays that
// way, x0 greater than x1.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Box Ink(const TextLayout::Result& r) {
    Box b;
    for (auto& q : r.quads) {
        b.x0 = std::min(b.x0, q.x0);
        b.y0 = std::min(b.y0, q.y0);
        b.x1 = std::max(b.x1, q.x1);
        b.y1 = std::max(b.y1, q.y1);
    }
    return b;
}

} // namespace

TEST(TextLayout, PlacesTheTextByItsAlignment) {
    using A = TextLayout::Align;
    // Spans 100 to 500 across and 200 to 300 up.
    const TextLayout::Rect rect{100, 200, 400, 100};
    struct Case {
        A h, v;
        float cx, cy; // where the middle of the line's box should be
    };
    const float w = TextLayout::MeasureLine(Font(), "LEVEL 12", 32);
    // Stops the test if measuring yields next to nothing, because the expected centres below are
    // worked out from this width.
    ASSERT_GT(w, 100);
    // Start means left and top, End right and bottom. The line is taken to be about as tall as its
    // font size of 32, so its middle lies 16 in from the edge: 284 at the top, 216 at the bottom.
    const Case cases[] = {
        {A::Centre, A::Centre, 300, 250},
        {A::Start, A::Start, 100 + w / 2, 300 - 16},
        {A::End, A::End, 500 - w / 2, 200 + 16},
    };
    for (const auto& c : cases) {
        TextLayout::Style s;
        s.fontSize = 32;
        s.horizontal = c.h;
        s.vertical = c.v;
        auto r = TextLayout::Layout(Font(), "LEVEL 12", rect, s);
        ASSERT_EQ(r.quads.size(), 7u); // the space has no quad
        EXPECT_EQ(r.lines, 1);
        EXPECT_NEAR(r.bounds.x + r.bounds.width / 2, c.cx, 1.5f);
        EXPECT_NEAR(r.bounds.y + r.bounds.height / 2, c.cy, 1.5f);
        // The ink stays inside the line box, give or take the glyph padding.
        Box ink = Ink(r);
        EXPECT_GE(ink.x0, r.bounds.x - 8);
        EXPECT_LE(ink.x1, r.bounds.x + r.bounds.width + 8);
    }
}

TEST(TextLayout, WrapsAtSpacesAndKeepsNewlines) {
    TextLayout::Style s;
    s.fontSize = 30;
    const float oneWord = TextLayout::MeasureLine(Font(), "Counter", 30);
    // Room for "Counter" but not for "the warned": one word a line.
    auto r = TextLayout::Layout(Font(), "Counter the warned attack", {0, 0, oneWord * 1.05f, 400}, s);
    EXPECT_EQ(r.lines, 4);
    for (auto& q : r.quads)
        EXPECT_LE(q.x1, oneWord * 1.05f + 8);

    // Two newlines in a row keep the blank line between them: "one", "two", nothing, "four".
    auto nl = TextLayout::Layout(Font(), "one\ntwo\n\nfour", {0, 0, 1000, 400}, s);
    EXPECT_EQ(nl.lines, 4);
    // Lines go down the screen.
    Box first = Ink(TextLayout::Layout(Font(), "one", {0, 0, 1000, 400}, [&] {
        // Works on a copy, so the style used further down keeps its own vertical alignment.
        auto t = s;
        t.vertical = TextLayout::Align::Start;
        return t;
    }()));
    // The rectangle reaches up to 400 and the font size is 30, so a line at the top has its ink
    // well above 300.
    EXPECT_GT(first.y0, 300);

    s.wrap = false;
    // The width holds only one word, yet with wrapping off the text runs past it instead of
    // breaking.
    auto one = TextLayout::Layout(Font(), "Counter the warned attack", {0, 0, oneWord, 400}, s);
    EXPECT_EQ(one.lines, 1);
}

TEST(TextLayout, BestFitShrinksUntilTheTextFits) {
    TextLayout::Style s;
    s.fontSize = 80;
    s.bestFit = true;
    // Without wrapping, a smaller size is the only way left to fit the text.
    s.wrap = false;
    s.minFontSize = 8;
    auto r = TextLayout::Layout(Font(), "100%", {0, 0, 60, 40}, s);
    // The size used must be below the rectangle's height of 40, although 80 was asked for, and not
    // under the minimum of 8.
    EXPECT_LT(r.fontSize, 40);
    EXPECT_GE(r.fontSize, 8);
    EXPECT_LE(r.bounds.width, 61);
}

TEST(TextLayout, EmptyAndBrokenInputGiveNothingOrMarks) {
    TextLayout::Style s;
    EXPECT_TRUE(TextLayout::Layout(Font(), "", {0, 0, 100, 100}, s).quads.empty());
    s.fontSize = 0;
    EXPECT_TRUE(TextLayout::Layout(Font(), "abc", {0, 0, 100, 100}, s).quads.empty());
    s.fontSize = 20;
    // The literal is split because `b` is a hex digit: written in one piece, the escape would take
    // it in as part of its number.
    auto r = TextLayout::Layout(Font(),
                                "a\xFF"
                                "b",
                                {0, 0, 300, 100}, s);
    EXPECT_EQ(r.quads.size(), 3u); // the bad byte shows as a replacement mark
    // An atlas that was never built has no glyphs, so the layout comes back empty.
    EXPECT_EQ(TextLayout::Layout(FontAtlas{}, "abc", {0, 0, 100, 100}, s).quads.size(), 0u);
}
