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
        float fixed = std::isfinite(time) ? std::clamp(time, 0.0f, length) : 0.0f;
        Log::Errorf("Animation clip '{}': {} at {} s lies outside 0..{} s; moved to {} s", name, what, time,
                    length, fixed);
        return fixed;
    }
    return time;
}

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
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const PositionKey& k) { return t < k.time; });
    keys.insert(it, PositionKey{time, p});
}

void AnimationClip::AddRotationKey(std::string_view bone, float time, Quaternion q) {
    time = ClampTime(time, "a key");
    auto& keys = CurveFor(bone).rotationKeys;
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const RotationKey& k) { return t < k.time; });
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

namespace {
// Index of the last key at or before t, and the blend factor to the next one.
template <class K> void Locate(const std::vector<K>& keys, float t, size_t& i, float& f) {
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const K& k) { return x < k.time; });
    if (it == keys.begin()) {
        i = 0;
        f = 0;
        return;
    }
    i = static_cast<size_t>(it - keys.begin()) - 1;
    if (i + 1 >= keys.size()) {
        f = 0;
        return;
    }
    float span = keys[i + 1].time - keys[i].time;
    f = span > 0 ? (t - keys[i].time) / span : 0;
}
} // namespace

Quaternion AnimationClip::InterpolateRotation(Quaternion a, Quaternion b, float t) {
    // Normalised lerp with its parameter bent by a fitted cubic, so that the angle advances
    // evenly as in a true slerp (within 0.005° for keys up to 120° apart, 0.05° at
    // worst) without the acos and sin of one; sampling keys is
    // most of an animator's cost. Exact at t = 0, 0.5 and 1.
    float d = Quaternion::Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float A = 1.0904f + d * (-3.2452f + d * (3.55645f - d * 1.43519f));
    float B = 0.848013f + d * (-1.06021f + d * 0.215638f);
    float k = A * (t - 0.5f) * (t - 0.5f) + B;
    float u = t + t * (t - 0.5f) * (t - 1) * k;
    float v = 1 - u;
    Quaternion q{v * a.x + u * b.x, v * a.y + u * b.y, v * a.z + u * b.z, v * a.w + u * b.w};
    // Never near zero: the keys are unit length and in the same hemisphere.
    float inv = 1.0f / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

Vector3 AnimationClip::SamplePosition(const BoneCurve& c, float time, Vector3 fallback) {
    const auto& k = c.positionKeys;
    if (k.empty()) return fallback;
    size_t i;
    float f;
    Locate(k, time, i, f);
    return f > 0 ? Vector3::LerpUnclamped(k[i].value, k[i + 1].value, f) : k[i].value;
}

Quaternion AnimationClip::SampleRotation(const BoneCurve& c, float time, Quaternion fallback) {
    const auto& k = c.rotationKeys;
    if (k.empty()) return fallback;
    size_t i;
    float f;
    Locate(k, time, i, f);
    return f > 0 ? InterpolateRotation(k[i].value, k[i + 1].value, f) : k[i].value;
}

} // namespace engine
