/*
 * Shows a full-screen ad at most once and reports the outcome through its events. ShowAd checks
 * the ad, describes an overlay and hands it to the runtime. The opened, impression, paid and
 * perhaps clicked events are raised straight away, while the reward and closed wait for the
 * overlay's close callback.
 */
#include "sdk/FullScreenAd.h"

#include "sdk/AdMobNetwork.h"
#include "sdk/SdkRuntime.h"

namespace sdk {

void FullScreenAd::Destroy() {
    SdkRuntime::Get().TraceAd(AdMobNetwork::kName, "destroy", unit_);
    destroyed_ = true;
    OnAdFullScreenContentOpened.Clear();
    OnAdFullScreenContentClosed.Clear();
    OnAdImpressionRecorded.Clear();
    OnAdClicked.Clear();
    OnAdFullScreenContentFailed.Clear();
    OnAdPaid.Clear();
}

void FullScreenAd::ShowAd(std::function<void()> onWatched) {
    auto& rt = SdkRuntime::Get();
    auto& net = rt.admob();
    rt.TraceAd(AdMobNetwork::kName, "show", unit_);
    // No failure event here: Destroy has already cleared the handlers that would receive it.
    if (destroyed_) return;
    auto self = shared_from_this();
    auto fail = [&](const std::string& message) {
        AdError e;
        e.code = 0;
        e.message = message;
        net.Raise("showFailed", unit_, [self, e] { self->OnAdFullScreenContentFailed.Raise(e); });
    };
    if (shown_) return fail("The ad has already been shown.");
    auto s = rt.settings().admob;
    if (rt.Chance(s.showFailRate)) return fail("The ad failed to show: internal error.");
    AdOverlay overlay;
    overlay.network = AdMobNetwork::kName;
    overlay.format = format_;
    overlay.unit = unit_;
    overlay.shownAt = rt.Now();
    overlay.duration = s.adDuration;
    // Shown at 10 with a duration of 30, the ad is due to close at 40, or at 25 for a viewer who
    // gives up halfway. The runtime compares the actual closing time with the full 40 to set
    // `watched`.
    overlay.closeAt = overlay.shownAt + (rt.Chance(s.completionRate) ? s.adDuration : s.adDuration * 0.5);
    bool clicked = rt.Chance(s.clickRate);
    auto micros = static_cast<int64_t>(rt.Uniform(1000, 50000));
    // The closure's strong reference keeps the ad alive while its overlay is up, even if the
    // caller lets go of it.
    bool up = rt.ShowOverlay(overlay, [self, onWatched = std::move(onWatched)](bool watched) {
        auto& network = SdkRuntime::Get().admob();
        if (watched && onWatched) network.Raise("reward", self->unit_, onWatched);
        network.Raise("closed", self->unit_, [self] { self->OnAdFullScreenContentClosed.Raise(); });
    });
    if (!up) return fail("An ad is already being shown.");
    // Set only once the overlay is accepted, so an ad that failed to show, or found another one
    // up, can still be tried again.
    shown_ = true;
    net.Raise("opened", unit_, [self] { self->OnAdFullScreenContentOpened.Raise(); });
    net.Raise("impression", unit_, [self] { self->OnAdImpressionRecorded.Raise(); });
    net.Raise("paid", unit_, [self, micros] { self->OnAdPaid.Raise(AdValue{"USD", micros, 1}); });
    if (clicked) net.Raise("clicked", unit_, [self] { self->OnAdClicked.Raise(); });
}

} // namespace sdk
