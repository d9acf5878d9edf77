/*
 * Handles what full-screen ads have in common: Loaded judges and logs a load result, and Watch
 * attaches the event handlers that log and ask for a reload.
 */
#include "monetisation/FullScreenAdSlot.h"

#include "monetisation/AdPaidLine.h"

#include "engine/Log.h"

namespace rumbo {

using engine::Log;

bool FullScreenAdWiring::Loaded(bool gotAd, const std::optional<sdk::AdError>& error) const {
    const std::string kind = texts_.kind;
    // The error is tested first because it carries a message; a missing ad without one gets the
    // plain line.
    if (error) {
        Log::Info(kind + " failed to load with error: " + error->GetMessage());
        return false;
    }
    if (!gotAd) {
        Log::Info(kind + " failed to load.");
        return false;
    }
    Log::Info(texts_.loaded);
    return true;
}

// Both ways a showing can end, closed or failed, call `reload`, which must not be empty. Only
// these two are guarded by `life`; the others just log text they own.
void FullScreenAdWiring::Watch(sdk::FullScreenAd& ad, const sdk::Lifeline& life,
                               const std::function<void()>& reload) const {
    const std::string kind = texts_.kind;
    ad.OnAdFullScreenContentOpened.Add([opened = std::string(texts_.opened)] { Log::Info(opened); });
    ad.OnAdFullScreenContentClosed.Add(life.Guard([kind, reload] {
        Log::Info(kind + " closed.");
        reload();
    }));
    ad.OnAdImpressionRecorded.Add([kind] { Log::Info(kind + " recorded an impression."); });
    ad.OnAdClicked.Add([kind] { Log::Info(kind + " recorded a click."); });
    ad.OnAdFullScreenContentFailed.Add(life.Guard([kind, reload](const sdk::AdError& e) {
        Log::Info(kind + " failed to show with error: " + e.GetMessage());
        reload();
    }));
    ad.OnAdPaid.Add(
        [label = kind + " received a paid event."](const sdk::AdValue& v) { LogAdPaid(label, v); });
}

} // namespace rumbo
