#pragma once
#include "sdk/AdMobTypes.h"
#include "sdk/Event.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace sdk {

// What AdMob's interstitial, rewarded and app-open ads share: the events, the one-time show as a
// full-screen overlay, and Destroy. Events come back on the network's callback thread.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<AdError> OnAdFullScreenContentFailed;
    Event<AdValue> OnAdPaid;

    // Loaded, not shown yet and not destroyed: an ad shows once.
    bool CanShowAd() const { return !shown_ && !destroyed_; }
    // Drops every handler; a destroyed ad never shows.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }
    const std::string& adUnitId() const { return unit_; }
    const char* format() const { return format_; }

protected:
    FullScreenAd(std::string unit, const char* format) : unit_(std::move(unit)), format_(format) {}
    // Puts the ad up as an overlay, or reports why it cannot. `onWatched` runs on the callback
    // thread just before "closed" when the viewer stayed to the end.
    void ShowAd(std::function<void()> onWatched);

private:
    const std::string unit_;
    const char* format_;
    std::atomic<bool> shown_{false};
    std::atomic<bool> destroyed_{false};
};

} // namespace sdk
