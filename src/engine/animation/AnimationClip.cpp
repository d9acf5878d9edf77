/*
 * Keeps the keys and events of a clip in lists that stay sorted by time as they are added, because
 * sampling finds its keys by binary search. Bad lengths and times are logged and corrected, so
 * playback meets a positive length and times inside it. A bone's curve comes into being with its
 * first key.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationClip::AnimationClip(std::string n, float len, bool lp) : name(std::move(n)), length(len), loop(lp) {
    if (!std::isfinite(length) || length <= 0) {
        Log::Errorf("Animation clip '{}' has length {}; using 1 s", name, length);
        length = 1;
    }
}

float AnimationClip::ClampTime(float time, const char* what) const {
    if (!std::isfinite(time) || time < 0 || time > length) {
        // Only a finite time goes to the nearer end: in a 2 s clip 2.5 becomes 2, while NaN and
        // both infinities become 0.
        float fixed = std::isfinite(time) ? std::clamp(time, 0.0f, length) : 0.0f;
        Log::Errorf("Animation clip '{}': {} at {} s lies outside 0..{} s; moved to {} s", name, what, time,
                    length, fixed);
        return fixed;
    }
    return time;
}

// The reference holds only until the next new bone, which may move the whole vector.
BoneCurve& AnimationClip::CurveFor(std::string_view bone) {
    for (auto& c : curves_)
        if (c.bone == bone) return c;
    curves_.push_back(BoneCurve{std::string(bone), {}, {}});
    return curves_.back();
}

const BoneCurve* AnimationClip::FindCurve(std::string_view bone) const {
    for (auto& c : curves_)
        if (c.bone == bone) return &c;
    return nullptr;
}

void AnimationClip::AddPositionKey(std::string_view bone, float time, Vector3 p) {
    time = ClampTime(time, "a key");
    auto& keys = CurveFor(bone).positionKeys;
    // A key at a time already present lands behind the earlier ones. Sampling takes the last key
    // at or before the playhead, so the newest wins from that time on.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const PositionKey& k) { return t < k.time; });
    keys.insert(it, PositionKey{time, p});
}

void AnimationClip::AddRotationKey(std::string_view bone, float time, Quaternion q) {
    time = ClampTime(time, "a key");
    auto& keys = CurveFor(bone).rotationKeys;
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const RotationKey& k) { return t < k.time; });
    // InterpolateRotation relies on keys of unit length.
    keys.insert(it, RotationKey{time, q.normalized()});
}

void AnimationClip::AddEvent(float time, std::string functionName, std::optional<int> intParameter) {
    if (functionName.empty()) {
        Log::Errorf("Animation clip '{}': an event without a function name was dropped", name);
        return;
    }
    time = ClampTime(time, "an event");
    auto it = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(it, AnimationEvent{time, std::move(functionName), intParameter});
}

} // namespace engine
