#include "platform/sdl/QualityGovernor.h"

#include <algorithm>

namespace platform::sdl {

std::string_view QualityName(QualityTier t) {
    switch (t) {
    case QualityTier::Low:
        return "low";
    case QualityTier::Medium:
        return "medium";
    case QualityTier::High:
        return "high";
    }
    return "high";
}

std::optional<QualityTier> QualityFromName(std::string_view name) {
    for (QualityTier t : {QualityTier::Low, QualityTier::Medium, QualityTier::High})
        if (QualityName(t) == name) return t;
    return std::nullopt;
}

QualityGovernor::QualityGovernor(QualityTier start, bool fixed, double budgetSeconds)
    : tier_(start), fixed_(fixed), budget_(budgetSeconds > 0 ? budgetSeconds : 1.0 / 60.0) {
    window_.reserve(kWindow);
}

bool QualityGovernor::Observe(double frameSeconds) {
    if (fixed_ || !(frameSeconds >= 0)) return false;
    window_.push_back(frameSeconds);
    if (window_.size() < size_t(kWindow)) return false;
    // The median: a hitch (a level loading, the machine busy for a moment) does not count.
    std::nth_element(window_.begin(), window_.begin() + kWindow / 2, window_.end());
    const double median = window_[size_t(kWindow / 2)];
    window_.clear();
    // A display that paces at the budget shows frames at just about the budget: only a clear
    // miss is slow, and only a frame well inside it is fast.
    if (median > budget_ * 1.15) {
        fast_ = 0;
        if (++slow_ >= kSlowWindowsToDrop && tier_ != QualityTier::Low) {
            tier_ = QualityTier(int(tier_) - 1);
            slow_ = 0;
            return true;
        }
    } else if (median < budget_ * 0.55) {
        slow_ = 0;
        if (++fast_ >= kFastWindowsToRaise && tier_ != QualityTier::High) {
            tier_ = QualityTier(int(tier_) + 1);
            fast_ = 0;
            return true;
        }
    } else {
        slow_ = fast_ = 0;
    }
    return false;
}

void QualityGovernor::Apply(QualityTier tier, bool software, SceneRenderer::Settings& s) {
    const SceneRenderer::Settings defaults;
    s.screenSpaceOutlines = software;
    switch (tier) {
    case QualityTier::High:
        s.shadowMapSize = defaults.shadowMapSize;
        s.renderScale = 1;
        break;
    case QualityTier::Medium:
        s.shadowMapSize = defaults.shadowMapSize / 2;
        s.renderScale = 0.75f;
        break;
    case QualityTier::Low:
        s.shadowMapSize = 0; // no shadow pass at all
        s.renderScale = 0.5f;
        break;
    }
}

} // namespace platform::sdl
