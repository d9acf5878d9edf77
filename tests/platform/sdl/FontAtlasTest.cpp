/*
 * Follows a font atlas of distance-field glyphs from baking, through lookup, kerning and text
 * decoding, to saving and loading. Tests that need a good atlas read the one Font() bakes on first
 * use, while those that provoke failures work on objects of their own. Saving a loaded atlas must
 * give the same bytes again; the last test relies on this to compare the font baked at build time
 * with a fresh bake.
 */
#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/BakedFonts.h"

#include <gtest/gtest.h>

#include <string_view>

using platform::sdl::FontAtlas;

namespace {

// Baked once per process and then only read. A failed bake is reported by the first test that
// calls this; later callers get the same unusable atlas and fail on their own checks. The lambda
// returns a value, so it cannot use ASSERT_TRUE.
const FontAtlas& Font() {
    static FontAtlas font = [] {
        FontAtlas f;
        std::string why;
        EXPECT_TRUE(f.BuildFromFile(FontAtlas::kDefaultFontFile, 48, why)) << why;
        return f;
    }();
    return font;
}

} // namespace

TEST(FontAtlas, BakesTheGameCharactersIntoOneAtlasWithoutOverlaps) {
    const FontAtlas& f = Font();
    ASSERT_GT(f.glyphCount(), 180u);
    EXPECT_TRUE(f.Has(U'A') && f.Has(U'%') && f.Has(U'$') && f.Has(U'\u2190') && f.Has(U'\u2715'));
    EXPECT_GT(f.ascent(), 0);
    EXPECT_LT(f.descent(), 0);
    // The descent is negative, so this difference is the full height, which must match the bake
    // size of 48.
    EXPECT_NEAR(f.ascent() - f.descent(), 48, 1);
    // One byte per texel, with no row padding.
    EXPECT_EQ(f.pixels().size(), size_t(f.width()) * size_t(f.height()));

    // Every glyph inside the atlas, none sharing a texel with another.
    std::vector<const FontAtlas::Glyph*> boxes;
    for (auto& [cp, g] : f.glyphs()) {
        EXPECT_GE(g.u0, 0);
        EXPECT_LE(g.u1, 1);
        EXPECT_GE(g.v0, 0);
        EXPECT_LE(g.v1, 1);
        // Glyphs without a picture, such as a space, have a box of no width and cannot overlap
        // anything.
        if (g.u1 > g.u0) boxes.push_back(&g);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const auto *a = boxes[i], *b = boxes[j];
            // Two boxes are apart if one ends before the other begins on either axis. Touching
            // counts as apart: a box ending at u = 0.25 may have a neighbour starting there.
            bool apart = a->u1 <= b->u0 || b->u1 <= a->u0 || a->v1 <= b->v0 || b->v1 <= a->v0;
            ASSERT_TRUE(apart) << "glyphs " << uint32_t(a->codepoint) << " and " << uint32_t(b->codepoint);
        }
}

TEST(FontAtlas, GlyphsAreDistanceFieldsWithTheEdgeAtHalf) {
    const FontAtlas& f = Font();
    const FontAtlas::Glyph* o = f.Find(U'O');
    ASSERT_NE(o, nullptr);
    // Inside the ring of the O: well above 0.5 (255 = deep inside); the centre hole and the
    // padding are below it.
    int x0 = int(o->u0 * float(f.width())), x1 = int(o->u1 * float(f.width()));
    int y0 = int(o->v0 * float(f.height())), y1 = int(o->v1 * float(f.height()));
    // The middle row crosses the O as padding, left stroke, hole, right stroke, padding.
    int mid = (y0 + y1) / 2;
    auto at = [&](int x, int y) { return int(f.pixels()[size_t(y) * size_t(f.width()) + size_t(x)]); };
    EXPECT_LT(at(x0, mid), 60);             // padding, outside the edge
    EXPECT_LT(at((x0 + x1) / 2, mid), 128); // the hole of the O
    // Only the left half is scanned, for the highest value in the stroke. The outline lies near
    // 128, half of 255, so a peak above 160 is clearly inside it.
    int peak = 0;
    for (int x = x0; x < (x0 + x1) / 2; ++x)
        peak = std::max(peak, at(x, mid));
    EXPECT_GT(peak, 160); // the stroke
}

TEST(FontAtlas, UnknownCharactersFallBackToTheQuestionMark) {
    const FontAtlas& f = Font();
    // Find returns a pointer to the stored glyph, so equal pointers mean the very same glyph. The
    // check on 'a' shows that the fallback is not taken for everything.
    EXPECT_EQ(f.Find(U'\U0001F600'), f.Find(U'?'));
    EXPECT_NE(f.Find(U'a'), f.Find(U'?'));
    // Kerning of a classic pair tightens it.
    EXPECT_LT(f.Kerning(U'A', U'V'), 0);
    // A pair with a character outside the atlas has no kerning.
    EXPECT_EQ(f.Kerning(U'\U0001F600', U'A'), 0);
}

TEST(FontAtlas, RejectsWhatIsNotAFont) {
    FontAtlas f;
    std::string why;
    EXPECT_FALSE(f.Build({1, 2, 3}, 32, FontAtlas::DefaultCharset(), why));
    EXPECT_FALSE(why.empty());
    // Long enough that the length alone does not give it away, unlike the three bytes above.
    std::vector<uint8_t> junk(4096, 0x5a);
    EXPECT_FALSE(f.Build(junk, 32, FontAtlas::DefaultCharset(), why));
    EXPECT_FALSE(f.BuildFromFile("/nonexistent/font.ttf", 32, why));
    EXPECT_NE(why.find("/nonexistent/font.ttf"), std::string::npos);
    // The same object went through all three failed builds and must still be empty.
    EXPECT_EQ(f.glyphCount(), 0u);
}

TEST(FontAtlas, DecodesUtf8AndTurnsBadBytesIntoReplacementCharacters) {
    struct Case {
        std::string_view text;
        std::u32string expect;
    };
    // A bad sequence gives one mark and advances a single byte. For E2 86, the lead byte lacks its
    // third byte and is marked, then 86 is read afresh as a stray continuation and marked too. In
    // new cases, mind that a hex escape swallows any hex digits after it; the x after \x80 is not
    // one.
    const Case cases[] = {
        {"A$", U"A$"},
        {"\xC3\xA9", U"\u00E9"},                 // é
        {"\xE2\x86\x90", U"\u2190"},             // ←
        {"\xF0\x9F\x98\x80", U"\U0001F600"},     // four bytes
        {"\xC3", U"\uFFFD"},                     // cut short
        {"\xE2\x86", U"\uFFFD\uFFFD"},           // cut short, one mark a byte
        {"\x80x", U"\uFFFDx"},                   // stray continuation byte
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"\xFF", U"\uFFFD"},
    };
    for (const auto& c : cases) {
        std::u32string got;
        // NextCodepoint moves i on itself, by at least one byte, or this loop would not end.
        for (size_t i = 0; i < c.text.size();)
            got += FontAtlas::NextCodepoint(c.text, i);
        EXPECT_EQ(got, c.expect) << "input of " << c.text.size() << " bytes";
    }
}

TEST(FontAtlas, SavedAtlasLoadsBackWholeAndDamagedBytesAreRefused) {
    const FontAtlas& f = Font();
    const std::vector<uint8_t> bytes = f.Save();
    FontAtlas back;
    std::string why;
    ASSERT_TRUE(back.Load(bytes.data(), bytes.size(), why)) << why;
    EXPECT_EQ(back.Save(), bytes);
    EXPECT_EQ(back.pixels(), f.pixels());
    EXPECT_EQ(back.glyphCount(), f.glyphCount());
    EXPECT_EQ(back.Kerning(U'A', U'V'), f.Kerning(U'A', U'V'));
    EXPECT_FLOAT_EQ(back.lineHeight(), f.lineHeight());
    // The cuts run from no bytes at all to just one missing. Each goes into a fresh atlas, which a
    // refused load must leave empty.
    for (size_t cut : {size_t(0), size_t(3), size_t(40), bytes.size() - 1}) {
        FontAtlas bad;
        EXPECT_FALSE(bad.Load(bytes.data(), cut, why)) << cut;
        EXPECT_EQ(bad.glyphCount(), 0u);
    }
    std::vector<uint8_t> longer = bytes;
    // A surplus byte is refused as well, since the size must match exactly; it is reported as a
    // wrong texel count.
    longer.push_back(0);
    EXPECT_FALSE(back.Load(longer.data(), longer.size(), why));
    EXPECT_EQ(why, "the saved font atlas has the wrong number of texels");
}

TEST(FontAtlas, TheBuildBakedTheGameFontsAsALaunchWouldBakeThem) {
    std::string_view baked = platform::sdl::BakedFont(FontAtlas::kDefaultFontFile, 48);
    ASSERT_FALSE(baked.empty());
    FontAtlas f;
    std::string why;
    ASSERT_TRUE(f.Load(reinterpret_cast<const uint8_t*>(baked.data()), baked.size(), why)) << why;
    // Equality here needs baking to be deterministic: the same font and size must give identical
    // bytes in the build and in this process.
    EXPECT_EQ(f.Save(), Font().Save());
    EXPECT_FALSE(platform::sdl::BakedFont(FontAtlas::kBoldFontFile, 48).empty());
    // An empty view means that nothing was baked for that file and size; 12 is such a size.
    EXPECT_TRUE(platform::sdl::BakedFont(FontAtlas::kDefaultFontFile, 12).empty());
}
