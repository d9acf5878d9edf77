/*
 * Draws the visible banners and then, when there is one, a full-screen ad over them, as rounded
 * rectangles and single-line labels in pixels with y growing upwards. Design sizes are multiplied
 * by one screen scale, so the proportions hold on any density. Paint returns the rectangles it
 * drew with, and Contains can test a point against them. Nothing is kept between calls: the
 * progress bar and the countdown are worked out from the time passed in.
 */
#include "platform/sdl/AdPainter.h"

#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/TextLayout.h"
#include "sdk/BannerLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform::sdl {
namespace {

using Rect = UiDrawList::Rect;
using engine::Color;

// Keeps the text on one line and lets it shrink to fit the rectangle, down to 40% of the asked
// size but not under 6 pixels: size 30 may fall to 12, size 10 only to 6.
void Label(UiDrawList& list, const FontAtlas& font, const std::string& text, const Rect& r, float size,
           Color c, TextLayout::Align h = TextLayout::Align::Centre, float outline = 0) {
    TextLayout::Style s;
    s.fontSize = size;
    s.horizontal = h;
    s.wrap = false;
    s.bestFit = true;
    s.minFontSize = std::max(6.0f, size * 0.4f);
    list.AddText(TextLayout::Layout(font, text, {r.x, r.y, r.width, r.height}, s), font.bakeSize(), c,
                 outline, Color(0, 0, 0, 0.6f));
}

// An unknown format is shown under its raw name instead of being left blank.
std::string FormatName(const std::string& format) {
    if (format == "interstitial") return "Interstitial";
    if (format == "rewarded") return "Rewarded video";
    if (format == "appOpen") return "App open";
    if (format == "video") return "Video";
    return format;
}

} // namespace

float AdPainter::DpScale(int width, int height) {
    return sdk::BannerLayout::DpScale(width, height);
}

Rect AdPainter::BannerRect(const sdk::BannerState& b, int width, int height) {
    const sdk::BannerLayout::Rect r = sdk::BannerLayout::Place(b, width, height);
    return {r.x, r.y, r.width, r.height};
}

// With y upwards this is the top-right corner. At a scale of 2 on a 1080 x 1920 screen it is a 72
// pixel square at x 984, y 1824.
Rect AdPainter::CloseButtonRect(int width, int height) {
    float s = DpScale(width, height);
    float size = 36 * s, margin = 12 * s;
    return {float(width) - size - margin, float(height) - size - margin, size, size};
}

// All four edges count as inside, so two touching rectangles both claim a point on their shared
// edge.
bool AdPainter::Contains(const Rect& r, float x, float y) {
    return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

AdPainter::Layout AdPainter::Paint(UiDrawList& list, const FontAtlas& font, int width, int height,
                                   const std::vector<sdk::BannerState>& banners,
                                   const std::optional<sdk::AdOverlay>& overlay, double now) {
    Layout layout;
    const float s = DpScale(width, height);
    for (const auto& b : banners) {
        if (!b.visible) continue;
        Rect r = BannerRect(b, width, height);
        // Hidden banners are skipped, so an index into this list need not match one into the
        // input.
        layout.banners.push_back(r);
        list.AddRoundedRect({r.x, r.y - 2 * s, r.width, r.height}, Color(0, 0, 0, 0.35f), 4 * s, 6 * s);
        list.AddRoundedRect(r, Color(0.98f, 0.98f, 0.96f, 1), 3 * s);
        // The badge is a square as high as the banner less a 2 unit border, which is why the text
        // below starts from r.height and not from a width of its own.
        list.AddRoundedRect({r.x + 2 * s, r.y + 2 * s, r.height - 4 * s, r.height - 4 * s},
                            Color(0.26f, 0.52f, 0.96f, 1), 4 * s);
        Label(list, font, "Ad", {r.x + 2 * s, r.y + 2 * s, r.height - 4 * s, r.height - 4 * s}, 16 * s,
              Color::white());
        // A 320 x 50 banner at scale 1 has its text from x 54 to 316: past the badge, with 4 units
        // free at the right.
        Rect text{r.x + r.height + 4 * s, r.y + r.height * 0.45f, r.width - r.height - 8 * s,
                  r.height * 0.5f};
        Label(list, font, "Test banner", text, 15 * s, Color(0.15f, 0.15f, 0.18f, 1),
              TextLayout::Align::Start);
        Rect unit{r.x + r.height + 4 * s, r.y + 3 * s, r.width - r.height - 8 * s, r.height * 0.4f};
        Label(list, font, b.unit, unit, 10 * s, Color(0.4f, 0.4f, 0.45f, 1), TextLayout::Align::Start);
    }
    // Without a full-screen ad the close button's rectangle is left as it was default-made; check
    // layout.overlay before using it.
    if (!overlay) return layout;

    const float W = float(width), H = float(height);
    layout.overlay = true;
    list.AddRoundedRect({0, 0, W, H}, Color(0.04f, 0.05f, 0.09f, 0.94f), 0);
    // A share of the screen, capped in scaled units. At scale 2 on 1080 x 1920 the width is 80% of
    // the screen, 864, as the cap is 1040, while the height stops at its cap of 600 instead of
    // 1344.
    const float cw = std::min(W * 0.8f, 520 * s), ch = std::min(H * 0.7f, 300 * s);
    Rect card{(W - cw) * 0.5f, (H - ch) * 0.5f, cw, ch};
    list.AddRoundedRect({card.x, card.y - 6 * s, card.width, card.height}, Color(0, 0, 0, 0.5f), 16 * s,
                        18 * s);
    const bool vela = overlay->network == "VelaAds";
    Color accent = vela ? Color(0.95f, 0.45f, 0.2f, 1) : Color(0.26f, 0.52f, 0.96f, 1);
    list.AddRoundedRect(card, Color(0.97f, 0.97f, 0.99f, 1), 16 * s);
    list.AddRoundedRect({card.x, card.y + card.height - 64 * s, card.width, 64 * s}, accent, 16 * s);
    // Squares off the lower half of the strip, so only its top corners stay rounded, in line with
    // the card's.
    list.AddRoundedRect({card.x, card.y + card.height - 64 * s, card.width, 32 * s}, accent, 0);
    Label(list, font, vela ? "Vela Ads" : "AdMob",
          {card.x, card.y + card.height - 60 * s, card.width, 56 * s}, 30 * s, Color::white(),
          TextLayout::Align::Centre, 1.5f * s);
    Label(list, font, FormatName(overlay->format) + " \u2022 test ad",
          {card.x, card.y + card.height * 0.45f, card.width, 40 * s}, 24 * s, Color(0.15f, 0.15f, 0.2f, 1));
    Label(list, font, overlay->unit,
          {card.x + 12 * s, card.y + card.height * 0.3f, card.width - 24 * s, 24 * s}, 13 * s,
          Color(0.45f, 0.45f, 0.5f, 1));

    // How much of the ad has played: a rewarded ad closed before the end is skipped.
    float played =
        overlay->duration > 0 ? float(std::clamp((now - overlay->shownAt) / overlay->duration, 0.0, 1.0)) : 1;
    Rect bar{card.x + 24 * s, card.y + 24 * s, card.width - 48 * s, 10 * s};
    list.AddRoundedRect(bar, Color(0.85f, 0.86f, 0.9f, 1), 5 * s);
    UiDrawList::Fill fill;
    fill.method = UiDrawList::FillMethod::Horizontal;
    // A 30 second ad shown 12 seconds ago fills 0.4 of the bar; a duration of zero or less counts
    // as fully played.
    fill.amount = played;
    list.AddImage(bar, nullptr, {}, accent, 5 * s, fill);
    std::string hint;
    if (overlay->format == "rewarded" || overlay->format == "video") {
        double left = std::max(0.0, overlay->shownAt + overlay->duration - now);
        // Rounded up, so 4.2 seconds left reads as 5 and the countdown never shows 0 before the
        // reward text takes over.
        hint = left > 0 ? "Reward in " + std::to_string(int(std::ceil(left))) + " s" : "Reward earned \u2713";
    } else {
        hint = "Close the ad to go back to the game";
    }
    Label(list, font, hint, {card.x, card.y + 40 * s, card.width, 28 * s}, 16 * s,
          Color(0.3f, 0.3f, 0.35f, 1));

    // Placed from the screen and not the card, and drawn last so that nothing of the ad covers it.
    Rect close = CloseButtonRect(width, height);
    layout.closeButton = close;
    list.AddRoundedRect(close, Color(1, 1, 1, 0.92f), close.width * 0.5f);
    Label(list, font, "\u2715", close, close.height * 0.6f, Color(0.1f, 0.1f, 0.12f, 1));
    return layout;
}

} // namespace platform::sdl
