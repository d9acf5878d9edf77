/*
 * Keeps one banner view at a time, with two flags that let Show and Hide act only on a real change
 * of a loaded banner.
 */
#include "monetisation/BannerAdSlot.h"

#include "monetisation/AdPaidLine.h"

#include "engine/Log.h"
#include "sdk/BannerView.h"

namespace rumbo {

using engine::Log;

BannerAdSlot::~BannerAdSlot() = default;

void BannerAdSlot::Request(const sdk::Lifeline& life, const std::string& unit, sdk::AdSize size,
                           sdk::AdPosition position, const sdk::AdRequest& request,
                           std::function<void()> onLoaded) {
    if (view_) {
        view_->Destroy();
        view_ = nullptr;
    }
    // The handlers own a copy of the name; those that only log use nothing of the slot and need no
    // guard.
    const std::string kind = kind_;
    view_ = std::make_shared<sdk::BannerView>(unit, size, position);
    view_->OnBannerAdLoaded.Add(life.Guard([this, kind, onLoaded = std::move(onLoaded)] {
        Log::Info(kind + " loaded.");
        loaded_ = true;
        // Loading counts as showing, so a Show straight afterwards does nothing, while a Hide
        // takes effect.
        showing_ = true;
        // Called without a test, so Request needs a non-empty function.
        onLoaded();
    }));
    view_->OnBannerAdLoadFailed.Add(
        [kind](const sdk::AdError& e) { Log::Info(kind + " failed to load with error: " + e.GetMessage()); });
    view_->OnAdFullScreenContentOpened.Add([kind] { Log::Info(kind + " opening."); });
    view_->OnAdFullScreenContentClosed.Add([kind] { Log::Info(kind + " closed."); });
    view_->OnAdPaid.Add(
        [label = kind + " received a paid event."](const sdk::AdValue& v) { LogAdPaid(label, v); });
    // Comes last, so the handlers are in place before any load event.
    view_->LoadAd(request);
}

void BannerAdSlot::Show() {
    if (view_ && loaded_ && !showing_) {
        showing_ = true;
        view_->Show();
    }
}

void BannerAdSlot::Hide() {
    if (view_ && loaded_ && showing_) {
        showing_ = false;
        view_->Hide();
    }
}

} // namespace rumbo
