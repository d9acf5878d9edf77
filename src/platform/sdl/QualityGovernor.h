#pragma once
#include "platform/sdl/SceneRenderer.h"

#include <optional>
#include <string_view>
#include <vector>

namespace platform::sdl {

// How much the renderer spends on a frame. High is the full picture (the reference screenshots
// are of it); the lower tiers give up shadow detail, then shadows, and draw the 3D scene at a
// lower resolution, scaled up under the interface (which stays sharp).
enum class QualityTier { Low, Medium, High };

std::string_view QualityName(QualityTier t);
std::optional<QualityTier> QualityFromName(std::string_view name); // "low", "medium", "high"

// Picks the tier from the measured frame times, or holds a fixed one. A tier goes down when most
// frames of a second miss the budget, and up again only after several seconds with a lot of room,
// so that it neither flickers between tiers nor stays low after a passing load on the machine.
class QualityGovernor {
public:
    // Automatic from `start`, or pinned at `start` when `fixed`.
    QualityGovernor(QualityTier start, bool fixed, double budgetSeconds = 1.0 / 60.0);

    // The time from the start of one frame to the start of the next, less any pacing wait.
    // True when the tier changed.
    bool Observe(double frameSeconds);

    QualityTier tier() const { return tier_; }
    bool fixed() const { return fixed_; }
    double budget() const { return budget_; }

    // The renderer's settings for a tier. `software`: a rasteriser on the CPU (outlines from the
    // picture's depth instead of a second pass over the meshes).
    static void Apply(QualityTier tier, bool software, SceneRenderer::Settings& s);

    // Frames per judgement, and the judgements in a row that move the tier.
    static constexpr int kWindow = 60;
    static constexpr int kSlowWindowsToDrop = 2;
    static constexpr int kFastWindowsToRaise = 5;

private:
    QualityTier tier_;
    bool fixed_;
    double budget_;
    std::vector<double> window_;
    int slow_ = 0, fast_ = 0;
};

} // namespace platform::sdl
