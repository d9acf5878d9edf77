/*
 * Turns a TrueType font into a distance-field atlas with metrics and kerning, and stores or
 * restores the finished result as bytes. Build and Load are two ways to fill the same maps and
 * pixels: Build rasterises with stb, packs and copies glyphs, while Load reads back what Save
 * wrote. Find and Kerning then serve lookups from those maps. NextCodepoint uses no atlas state;
 * it splits UTF-8 text into the code points that those lookups take.
 */
#include "platform/sdl/FontAtlas.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace platform::sdl {
namespace {

// Order matters: 'A' then 'V' gives 0x0000004100000056, a different key from 'V' then 'A'. The
// cast comes first because shifting a 32-bit value by 32 is undefined.
uint64_t PairKey(char32_t a, char32_t b) {
    return uint64_t(a) << 32 | uint64_t(b);
}

struct Bitmap {
    char32_t cp;
    // The font's own glyph index, kept because the kerning lookup takes indices, not code points.
    int glyph;
    unsigned char* data = nullptr; // stb's allocation, may be null for blank glyphs
    int w = 0, h = 0, xoff = 0, yoff = 0;
    float advance = 0;
};

} // namespace

std::vector<char32_t> FontAtlas::DefaultCharset() {
    std::vector<char32_t> cs;
    // Control codes are left out: 95 characters here, 96 in the next range and 18 symbols make
    // 209.
    for (char32_t c = 32; c < 127; ++c)
        cs.push_back(c);
    for (char32_t c = 160; c < 256; ++c)
        cs.push_back(c);
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191,
                       0x2192, 0x2193, 0x2605, 0x2665, 0x2713, 0x2715, 0xFFFD})
        cs.push_back(c);
    return cs;
}

bool FontAtlas::BuildFromFile(const std::filesystem::path& file, float pixelHeight, std::string& why) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        why = "cannot read font " + file.string();
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!Build(bytes, pixelHeight, DefaultCharset(), why)) {
        why = file.string() + ": " + why;
        return false;
    }
    return true;
}

bool FontAtlas::Build(const std::vector<uint8_t>& ttf, float pixelHeight,
                      const std::vector<char32_t>& charset, std::string& why) {
    // Cleared before any check, so a failed build leaves no glyphs or pixels of an earlier font.
    glyphs_.clear();
    kerning_.clear();
    pixels_.clear();
    width_ = height_ = 0;
    // The size test is negated so that NaN fails too. The stb calls below are given no length, so
    // data shorter than the 12-byte font header is turned away first.
    if (ttf.size() < 12 || !(pixelHeight >= 4 && pixelHeight <= 256)) {
        why = ttf.size() < 12 ? "not a TrueType font" : "font size out of range";
        return false;
    }
    int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    stbtt_fontinfo info;
    if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) {
        why = "not a TrueType font";
        return false;
    }
    // Maps ascent minus descent to pixelHeight: 1900 and -500 units at 48 pixels give a scale of
    // 0.02, so ascent_ is 38 and descent_ -10.
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    bakeSize_ = pixelHeight;
    ascent_ = float(asc) * scale;
    descent_ = float(desc) * scale;
    lineGap_ = float(gap) * scale;

    // Distances run from 0 (kPadding outside the edge) through 128 (the edge) to 255 inside.
    const unsigned char onEdge = 128;
    // 128 / 6 is about 21.3 steps a pixel, so 3 pixels outside the edge store 64 and 3 inside
    // store 192.
    const float distScale = float(onEdge) / float(kPadding);
    std::vector<Bitmap> bitmaps;
    for (char32_t cp : charset) {
        int g = stbtt_FindGlyphIndex(&info, int(cp));
        if (g == 0 && cp != U' ') continue; // the font has no such glyph; Find falls back to '?'
        Bitmap b{cp, g};
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, g, &adv, &lsb);
        b.advance = float(adv) * scale;
        b.data =
            stbtt_GetGlyphSDF(&info, scale, g, kPadding, onEdge, distScale, &b.w, &b.h, &b.xoff, &b.yoff);
        // A blank glyph still gets an entry for its advance; zero size makes the copy loop skip
        // it.
        if (!b.data) b.w = b.h = 0;
        bitmaps.push_back(b);
    }
    if (bitmaps.empty()) {
        why = "the font has none of the game's characters";
        return false;
    }

    // Smallest power-of-two atlas that holds every glyph, with one empty texel between glyphs so
    // bilinear filtering never bleeds a neighbour in.
    std::vector<stbrp_rect> rects(bitmaps.size());
    bool packed = false;
    // Doubles width and height in turn: 256x256, 512x256, 512x512, up to 4096x4096.
    for (int w = 256, h = 256; w <= 4096 && !packed; (w == h ? w *= 2 : h *= 2)) {
        for (size_t i = 0; i < bitmaps.size(); ++i) {
            rects[i] = {};
            rects[i].id = int(i);
            rects[i].w = bitmaps[i].w + 1;
            rects[i].h = bitmaps[i].h + 1;
        }
        std::vector<stbrp_node> nodes(static_cast<size_t>(w));
        stbrp_context ctx;
        stbrp_init_target(&ctx, w, h, nodes.data(), int(nodes.size()));
        if (stbrp_pack_rects(&ctx, rects.data(), int(rects.size()))) {
            packed = true;
            // Recorded here because the loop's step still doubles w or h once after a successful
            // try.
            width_ = w;
            height_ = h;
        }
    }
    if (!packed) {
        for (auto& b : bitmaps)
            stbtt_FreeSDF(b.data, nullptr);
        why = "the glyphs do not fit a 4096x4096 atlas";
        return false;
    }

    pixels_.assign(size_t(width_) * size_t(height_), 0);
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        // The packer hands the rectangles back in their input order, so index i is the same glyph
        // in both arrays.
        const stbrp_rect& r = rects[i];
        for (int y = 0; y < b.h; ++y)
            std::memcpy(&pixels_[size_t(r.y + y) * size_t(width_) + size_t(r.x)],
                        b.data + size_t(y) * size_t(b.w), size_t(b.w));
        Glyph g;
        g.codepoint = b.cp;
        g.advance = b.advance;
        g.x0 = float(b.xoff);
        g.x1 = float(b.xoff + b.w);
        // stb counts y downwards from the baseline and the quad upwards: yoff -30 with height 36
        // gives y1 30 and y0 -6.
        g.y1 = float(-b.yoff);
        g.y0 = float(-b.yoff - b.h);
        g.u0 = float(r.x) / float(width_);
        g.v0 = float(r.y) / float(height_);
        // Uses the bitmap's width, not the rectangle's, which includes the spare texel.
        g.u1 = float(r.x + b.w) / float(width_);
        g.v1 = float(r.y + b.h) / float(height_);
        glyphs_[b.cp] = g;
        stbtt_FreeSDF(b.data, nullptr);
    }

    // Tries every ordered pair, so the cost grows with the square of the set: 209 glyphs mean
    // 43681 lookups. Zeros are not stored, since Kerning returns 0 for an absent pair.
    for (const Bitmap& a : bitmaps)
        for (const Bitmap& b : bitmaps) {
            int k = stbtt_GetGlyphKernAdvance(&info, a.glyph, b.glyph);
            if (k != 0) kerning_[PairKey(a.cp, b.cp)] = float(k) * scale;
        }
    return true;
}

namespace {

constexpr uint32_t kSavedMagic = 0x31444653; // "SFD1"

struct Writer {
    std::vector<uint8_t>& out;
    // Grows the buffer, then copies into it: GCC 12 at -O3 took the range insert of a small array
    // into a vector that had just reallocated for an overflow of the old storage and warned.
    template <class T> void Put(T v) {
        size_t at = out.size();
        out.resize(at + sizeof(T));
        // Copies the machine's own byte order; a reader of the opposite order sees a different
        // magic and refuses the data.
        std::memcpy(out.data() + at, &v, sizeof(T));
    }
};

struct Reader {
    const uint8_t* at;
    const uint8_t* end;
    template <class T> bool Get(T& v) {
        // Compares the bytes left, so a short read changes neither v nor the position.
        if (size_t(end - at) < sizeof(T)) return false;
        std::memcpy(&v, at, sizeof(T));
        at += sizeof(T);
        return true;
    }
};

} // namespace

// Writes a 28-byte header, a count with 40 bytes a glyph, a count with 12 bytes a kerning pair,
// then bare pixels. Load reads the same order, so a layout change has to be made in both.
std::vector<uint8_t> FontAtlas::Save() const {
    std::vector<uint8_t> out;
    Writer w{out};
    w.Put(kSavedMagic);
    w.Put(bakeSize_), w.Put(ascent_), w.Put(descent_), w.Put(lineGap_);
    w.Put(int32_t(width_)), w.Put(int32_t(height_));
    // Sorted, so that one font always saves to the same bytes.
    std::vector<const Glyph*> glyphs;
    for (const auto& [cp, g] : glyphs_)
        glyphs.push_back(&g);
    std::sort(glyphs.begin(), glyphs.end(), [](auto* a, auto* b) { return a->codepoint < b->codepoint; });
    w.Put(uint32_t(glyphs.size()));
    for (const Glyph* g : glyphs) {
        w.Put(uint32_t(g->codepoint));
        for (float f : {g->x0, g->y0, g->x1, g->y1, g->u0, g->v0, g->u1, g->v1, g->advance})
            w.Put(f);
    }
    std::vector<std::pair<uint64_t, float>> kerning(kerning_.begin(), kerning_.end());
    std::sort(kerning.begin(), kerning.end());
    w.Put(uint32_t(kerning.size()));
    for (const auto& [pair, k] : kerning)
        w.Put(pair), w.Put(k);
    out.insert(out.end(), pixels_.begin(), pixels_.end());
    return out;
}

bool FontAtlas::Load(const uint8_t* data, size_t size, std::string& why) {
    *this = FontAtlas();
    // Filled on the side and moved in only at the end, so a refusal at any step leaves this atlas
    // empty.
    FontAtlas f;
    Reader r{data, data + size};
    uint32_t magic = 0, glyphs = 0, pairs = 0;
    int32_t w = 0, h = 0;
    auto fail = [&](const char* reason) {
        why = reason;
        return false;
    };
    if (!data || !r.Get(magic) || magic != kSavedMagic) return fail("not a saved font atlas");
    if (!r.Get(f.bakeSize_) || !r.Get(f.ascent_) || !r.Get(f.descent_) || !r.Get(f.lineGap_) || !r.Get(w) ||
        !r.Get(h) || !r.Get(glyphs))
        return fail("the saved font atlas is cut short");
    // Bounds the sizes before they are multiplied or looped over; 4096 is also the largest side
    // Build makes.
    if (w < 1 || h < 1 || w > 4096 || h > 4096 || glyphs == 0 || glyphs > 65536)
        return fail("the saved font atlas has impossible sizes");
    for (uint32_t i = 0; i < glyphs; ++i) {
        Glyph g;
        uint32_t cp = 0;
        if (!r.Get(cp)) return fail("the saved font atlas is cut short");
        g.codepoint = char32_t(cp);
        for (float* v : {&g.x0, &g.y0, &g.x1, &g.y1, &g.u0, &g.v0, &g.u1, &g.v1, &g.advance})
            if (!r.Get(*v)) return fail("the saved font atlas is cut short");
        f.glyphs_[g.codepoint] = g;
    }
    if (!r.Get(pairs) || pairs > 65536 * 16) return fail("the saved font atlas is cut short");
    for (uint32_t i = 0; i < pairs; ++i) {
        uint64_t pair = 0;
        float k = 0;
        if (!r.Get(pair) || !r.Get(k)) return fail("the saved font atlas is cut short");
        f.kerning_[pair] = k;
    }
    const size_t texels = size_t(w) * size_t(h);
    // The pixels carry no length of their own, so the rest must match exactly: missing and surplus
    // bytes are both refused.
    if (size_t(r.end - r.at) != texels) return fail("the saved font atlas has the wrong number of texels");
    f.width_ = w;
    f.height_ = h;
    f.pixels_.assign(r.at, r.end);
    *this = std::move(f);
    return true;
}

// The pointer refers into the map, so it lasts only until the next Build or Load.
const FontAtlas::Glyph* FontAtlas::Find(char32_t cp) const {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find(U'?');
    return it != glyphs_.end() ? &it->second : nullptr;
}

float FontAtlas::Kerning(char32_t a, char32_t b) const {
    auto it = kerning_.find(PairKey(a, b));
    return it == kerning_.end() ? 0.0f : it->second;
}

// Needs i < s.size(), as the first byte is read unchecked.
char32_t FontAtlas::NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte tells how many bytes follow; a stray continuation byte gives -1.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead byte's 5, 4 or 3 payload bits. For E2 82 AC it starts at 2, then becomes 0x82
    // and 0x20AC, the euro sign.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(i + size_t(k));
        // Skips only the lead byte, so the byte that broke the sequence is read afresh: C3 41
        // gives U+FFFD, then 'A'.
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = cp << 6 | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are malformed too.
    static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin holds the smallest value that needs each length: C0 80 decodes to 0, below 0x80, and is
    // refused.
    if (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        ++i;
        return 0xFFFD;
    }
    i += size_t(extra) + 1;
    return cp;
}

} // namespace platform::sdl
