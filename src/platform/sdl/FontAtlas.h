#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

// Glyphs of one TrueType font baked once into a single-channel atlas of signed distances, so that
// one bake draws crisp text at every size and can draw outlines. No GL: the renderer uploads
// pixels() as it is.
class FontAtlas {
public:
    struct Glyph {
        char32_t codepoint = 0;
        // Quad relative to the pen on the baseline, in bake pixels, y up (x0,y0 bottom left).
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Atlas coordinates, v down from the atlas's first row (u0,v0 is the quad's top left).
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0; // bake pixels
    };

    // Default face of the game's text.
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Printable ASCII, Latin-1 and the few symbols game texts use (dashes, quotes, arrows, star...).
    static std::vector<char32_t> DefaultCharset();

    // Bakes `charset` at `pixelHeight` (ascent minus descent). False with a reason for a file that is
    // not a font, or a charset the font has none of.
    bool Build(const std::vector<uint8_t>& ttf, float pixelHeight, const std::vector<char32_t>& charset,
               std::string& why);
    bool BuildFromFile(const std::filesystem::path& file, float pixelHeight, std::string& why);

    // A finished atlas as bytes (metrics, glyphs, kerning, pixels) and back: the build bakes the
    // game's fonts once (tools/FontBake) so that a launch only reads them. Load refuses anything
    // that is not a whole atlas of this format, with a reason, and then leaves this one empty.
    std::vector<uint8_t> Save() const;
    bool Load(const uint8_t* data, size_t size, std::string& why);

    // The glyph for cp, else the font's '?', else nothing.
    const Glyph* Find(char32_t cp) const;
    bool Has(char32_t cp) const { return glyphs_.count(cp) != 0; }
    // Extra advance between two glyphs, in bake pixels (usually negative or 0).
    float Kerning(char32_t a, char32_t b) const;

    float bakeSize() const { return bakeSize_; }
    float ascent() const { return ascent_; }   // bake pixels above the baseline
    float descent() const { return descent_; } // bake pixels below it (negative)
    float lineGap() const { return lineGap_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    // Bake pixels of distance from the 0.5 edge value to 0 or 1.
    float spread() const { return float(kPadding); }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    size_t glyphCount() const { return glyphs_.size(); }
    const std::unordered_map<char32_t, Glyph>& glyphs() const { return glyphs_; }

    // Reads the next code point of UTF-8 text at i and moves i past it; malformed bytes give
    // U+FFFD one byte at a time, so bad text still shows and never loops.
    static char32_t NextCodepoint(std::string_view text, size_t& i);

    static constexpr int kPadding = 6;

private:
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> kerning_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    float bakeSize_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

} // namespace platform::sdl
