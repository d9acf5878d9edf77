#pragma once
#include "sdk/AdMobTypes.h"
#include "sdk/Event.h"

#include <atomic>
#include <memory>
#include <string>

namespace sdk {

// An AdMob banner. Make one with std::make_shared, load it, and it appears at its position once
// it has loaded (unless hidden). Events come back on the network's callback thread.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    Event<> OnBannerAdLoaded;
    Event<AdError> OnBannerAdLoadFailed;
    Event<> OnAdFullScreenContentOpened; // the player tapped it and its page opened
    Event<> OnAdFullScreenContentClosed; // ... and the player came back
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<AdValue> OnAdPaid;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Takes the banner down for good and drops every handler.
    void Destroy();
    // The player tapped the banner (front-end).
    void Click();

    const std::string& adUnitId() const { return unit_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool IsLoaded() const { return loaded_; }
    bool IsVisible() const { return loaded_ && !hidden_ && !destroyed_; }
    bool IsDestroyed() const { return destroyed_; }

private:
    const std::string unit_;
    const AdSize size_;
    const AdPosition position_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> hidden_{false};
    std::atomic<bool> destroyed_{false};
};

} // namespace sdk
