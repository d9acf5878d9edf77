/*
 * Turns a banner's size and position into a pixel rectangle with y growing upwards, shrinking a
 * banner that would overflow the window.
 */
#include "sdk/BannerLayout.h"

#include <algorithm>

namespace sdk {

float BannerLayout::DpScale(int width, int height) {
    // A 1080 x 1920 screen has a short side of 1080, which gives a scale of 3; short sides under
    // 180 stay at 0.5.
    float shortSide = float(std::max(1, std::min(width, height)));
    return std::max(0.5f, shortSide / 360.0f);
}

BannerLayout::Rect BannerLayout::Place(const BannerState& b, int width, int height) {
    float s = DpScale(width, height);
    // At 1080 x 1920 a 320 x 50 banner becomes 960 x 150, and Top puts it at x 60, y 1770. Each
    // side is clamped on its own, so a clamped banner can lose its proportions.
    float w = std::min(float(b.size.width) * s, float(width)),
          h = std::min(float(b.size.height) * s, float(height));
    float W = float(width), H = float(height);
    switch (b.position) {
    case AdPosition::Top:
        return {(W - w) * 0.5f, H - h, w, h};
    case AdPosition::Bottom:
        return {(W - w) * 0.5f, 0, w, h};
    case AdPosition::TopLeft:
        return {0, H - h, w, h};
    case AdPosition::TopRight:
        return {W - w, H - h, w, h};
    case AdPosition::BottomLeft:
        return {0, 0, w, h};
    case AdPosition::BottomRight:
        return {W - w, 0, w, h};
    case AdPosition::Center:
        return {(W - w) * 0.5f, (H - h) * 0.5f, w, h};
    }
    // Reached only by a value outside the listed cases, which is placed like Top.
    return {(W - w) * 0.5f, H - h, w, h};
}

bool BannerLayout::AtTop(AdPosition p) {
    return p == AdPosition::Top || p == AdPosition::TopLeft || p == AdPosition::TopRight;
}

bool BannerLayout::AtBottom(AdPosition p) {
    return p == AdPosition::Bottom || p == AdPosition::BottomLeft || p == AdPosition::BottomRight;
}

} // namespace sdk
