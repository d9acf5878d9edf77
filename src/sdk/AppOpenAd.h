#pragma once
#include "sdk/FullScreenAd.h"

#include "engine/Device.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sdk {

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;

    // The ad is laid out for `orientation`, the screen's at the time of the load.
    static void Load(const std::string& adUnitId, engine::ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback callback);
    void Show();

    AppOpenAd(std::string adUnitId, engine::ScreenOrientation orientation)
        : FullScreenAd(std::move(adUnitId), "appOpen"), orientation_(orientation) {}
    engine::ScreenOrientation orientation() const { return orientation_; }

private:
    engine::ScreenOrientation orientation_;
};

} // namespace sdk
