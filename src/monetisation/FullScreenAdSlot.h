#pragma once
#include "engine/SharedSlot.h"
#include "sdk/AdMobTypes.h"
#include "sdk/FullScreenAd.h"
#include "sdk/Lifeline.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rumbo {

// The log lines of one AdMob full-screen kind. Most are its name and a fixed ending ("Interstitial
// ad" + " closed."); the load and open lines are worded differently from kind to kind.
struct FullScreenAdTexts {
    const char* kind;   // "Interstitial ad"
    const char* loaded; // "Interstitial ad loaded."
    const char* opened; // "Interstitial ad opening."
};

// The kind-independent half of FullScreenAdSlot, compiled once.
class FullScreenAdWiring {
protected:
    explicit FullScreenAdWiring(FullScreenAdTexts texts) : texts_(texts) {}
    // Logs a load's answer; true when an ad came.
    bool Loaded(bool gotAd, const std::optional<sdk::AdError>& error) const;
    // Logs the events of a loaded ad; `reload` runs after it closes or fails to show.
    void Watch(sdk::FullScreenAd& ad, const sdk::Lifeline& life, const std::function<void()>& reload) const;

    FullScreenAdTexts texts_;
};

// One AdMob full-screen slot (interstitial, rewarded or app-open ad): asks for an ad, logs what
// comes back, keeps the loaded ad, and after it closes or fails to show has the next one asked
// for. Requests come from the main thread; the load answer and the ad's events come on the
// network's thread, and run only while the owner's lifeline is uncut.
template <class Ad> class FullScreenAdSlot : private FullScreenAdWiring {
public:
    using Loader = std::function<void(typename Ad::LoadCallback)>;

    explicit FullScreenAdSlot(FullScreenAdTexts texts) : FullScreenAdWiring(texts) {}

    // Destroys the ad held, then hands `load` the callback of the next. A loaded ad is stored,
    // then `onLoaded` runs (network's thread); `reload` should bring the next request to the main
    // thread.
    void Request(const sdk::Lifeline& life, const Loader& load, std::function<void()> reload,
                 std::function<void()> onLoaded = {}) {
        Destroy();
        load(life.Guard([this, &life, reload = std::move(reload), onLoaded = std::move(onLoaded)](
                            std::shared_ptr<Ad> ad, std::optional<sdk::AdError> error) {
            if (!Loaded(ad != nullptr, error)) return;
            ad_ = ad;
            if (onLoaded) onLoaded();
            Watch(*ad, life, reload);
        }));
    }

    // The ad held, if the network says it can be shown.
    std::shared_ptr<Ad> Showable() const {
        auto ad = ad_.load();
        return ad && ad->CanShowAd() ? ad : nullptr;
    }

    void Destroy() {
        if (auto ad = ad_.exchange(nullptr)) ad->Destroy();
    }

private:
    engine::SharedSlot<Ad> ad_;
};

} // namespace rumbo
