/*
 * Takes a banner from load to teardown. LoadAd registers it with the network and requests an ad;
 * the answer sets the loaded flag and raises the events. Show and Hide only trace and flip a flag,
 * which IsVisible combines with the loaded and destroyed ones, so either may be called before the
 * answer arrives.
 */
#include "sdk/BannerView.h"

#include "sdk/AdMobNetwork.h"
#include "sdk/SdkRuntime.h"

namespace sdk {

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : unit_(std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest&) {
    auto& rt = SdkRuntime::Get();
    if (destroyed_) return;
    // shared_from_this() throws unless a shared_ptr already owns the banner, so one built on the
    // stack cannot be loaded.
    rt.admob().Track(shared_from_this());
    // The callback holds only a weak reference: a request in flight does not keep the banner
    // alive, and its answer is dropped if the banner is gone or destroyed by then.
    std::weak_ptr<BannerView> weak = weak_from_this();
    rt.admob().Load("loadBanner", unit_, [weak](std::optional<AdError> error) {
        auto self = weak.lock();
        if (!self || self->destroyed_) return;
        if (error) {
            self->OnBannerAdLoadFailed.Raise(*error);
            return;
        }
        self->loaded_ = true;
        self->OnBannerAdLoaded.Raise();
        // Loaded banners are on screen, so the impression and its earnings follow at once.
        auto& net = SdkRuntime::Get().admob();
        // From here the lambdas hold a strong reference, so the banner lasts until its events have
        // been raised.
        net.Raise("impression", self->unit_, [self] { self->OnAdImpressionRecorded.Raise(); });
        auto micros = static_cast<int64_t>(SdkRuntime::Get().Uniform(100, 5000));
        net.Raise("paid", self->unit_, [self, micros] { self->OnAdPaid.Raise(AdValue{"USD", micros, 1}); });
    });
}

void BannerView::Show() {
    SdkRuntime::Get().TraceAd(AdMobNetwork::kName, "showBanner", unit_);
    hidden_ = false;
}

void BannerView::Hide() {
    SdkRuntime::Get().TraceAd(AdMobNetwork::kName, "hideBanner", unit_);
    hidden_ = true;
}

void BannerView::Destroy() {
    SdkRuntime::Get().TraceAd(AdMobNetwork::kName, "destroyBanner", unit_);
    // Set before the handlers are cleared, so a load answer that comes later stops at its
    // destroyed check.
    destroyed_ = true;
    OnBannerAdLoaded.Clear();
    OnBannerAdLoadFailed.Clear();
    OnAdFullScreenContentOpened.Clear();
    OnAdFullScreenContentClosed.Clear();
    OnAdImpressionRecorded.Clear();
    OnAdClicked.Clear();
    OnAdPaid.Clear();
}

void BannerView::Click() {
    if (!IsVisible()) return;
    auto self = shared_from_this();
    auto& net = SdkRuntime::Get().admob();
    net.Raise("clicked", unit_, [self] { self->OnAdClicked.Raise(); });
    net.Raise("opened", unit_, [self] { self->OnAdFullScreenContentOpened.Raise(); });
    net.Raise("closed", unit_, [self] { self->OnAdFullScreenContentClosed.Raise(); });
}

} // namespace sdk
