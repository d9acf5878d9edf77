/*
 * Starts from the device's safe-area insets, raises the top and bottom ones to clear visible
 * banners, converts them to canvas units and shrinks the stretched element by the result.
 */
#include "hud/ScreenFrame.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "sdk/BannerLayout.h"
#include "sdk/SdkRuntime.h"

#include <algorithm>

namespace rumbo::hud {

void ScreenFrame::Fit() {
    auto* rt = GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return;
    const engine::Device& d = engine::Engine::Current().device;
    engine::ScreenInsets in = d.safeAreaInsets;
    if (sdk::SdkRuntime* ads = sdk::SdkRuntime::Current()) {
        for (const sdk::BannerState& b : ads->admob().Banners()) {
            if (!b.visible) continue;
            const auto r = sdk::BannerLayout::Place(b, d.screenWidth, d.screenHeight);
            // The larger inset wins, they are not added. y counts from the bottom: on a screen
            // 1280 high, a top banner with y 1180 needs 100.
            if (sdk::BannerLayout::AtTop(b.position)) in.top = std::max(in.top, float(d.screenHeight) - r.y);
            if (sdk::BannerLayout::AtBottom(b.position)) in.bottom = std::max(in.bottom, r.y + r.height);
        }
    }
    const float k = canvas->scaleFactor();
    const float l = in.left / k, r = in.right / k, t = in.top / k, b = in.bottom / k;
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {-(l + r), -(t + b)};
    // Unequal insets move the centre by half their difference: t 100 and b 20 take 120 off the
    // height and shift it by -40.
    rt->anchoredPosition = {(l - r) / 2, (b - t) / 2};
}

} // namespace rumbo::hud
