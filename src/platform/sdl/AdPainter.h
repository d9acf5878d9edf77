#pragma once
#include "platform/sdl/UiDrawList.h"

#include "sdk/AdMobNetwork.h"
#include "sdk/AdOverlay.h"

#include <optional>
#include <vector>

namespace platform::sdl {

class FontAtlas;

// Draws what the ad-network stand-ins put on screen over the game: loaded banners at their anchors
// and the one full-screen ad with its close button. No GL; the front-end hit-tests the close
// button with the layout it returns.
class AdPainter {
public:
    struct Layout {
        bool overlay = false;
        UiDrawList::Rect closeButton;
        std::vector<UiDrawList::Rect> banners;
    };

    // Pixels per density-independent pixel for a screen, and a banner's place (sdk::BannerLayout).
    static float DpScale(int width, int height);
    static UiDrawList::Rect BannerRect(const sdk::BannerState& banner, int width, int height);
    static UiDrawList::Rect CloseButtonRect(int width, int height);
    static bool Contains(const UiDrawList::Rect& r, float x, float y);

    static Layout Paint(UiDrawList& list, const FontAtlas& font, int width, int height,
                        const std::vector<sdk::BannerState>& banners,
                        const std::optional<sdk::AdOverlay>& overlay, double now);
};

} // namespace platform::sdl
