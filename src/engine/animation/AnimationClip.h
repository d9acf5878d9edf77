#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PositionKey {
    float time = 0; // seconds from the clip's start
    Vector3 value;
};

struct RotationKey {
    float time = 0;
    Quaternion value;
};

// Keyframes of one bone's local transform. A bone with no keys of a kind keeps its bind value
// of that kind while the clip plays.
struct BoneCurve {
    std::string bone;
    std::vector<PositionKey> positionKeys; // sorted by time
    std::vector<RotationKey> rotationKeys; // sorted by time
};

// A named message sent to the animated object's components when the playhead crosses `time`.
struct AnimationEvent {
    float time = 0; // seconds from the clip's start
    std::string functionName;
    std::optional<int> intParameter;
};

// Keyframed poses of a rig of named bones, plus the events along the way. Keys are interpolated
// linearly (positions) and spherically (rotations); before the first key and after the last the
// nearest key holds. Clips are immutable once handed to a controller and are shared by every
// animator that plays them.
class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop);

    std::string name;
    float length; // seconds, > 0
    bool loop;

    void AddPositionKey(std::string_view bone, float time, Vector3 localPosition);
    void AddRotationKey(std::string_view bone, float time, Quaternion localRotation);
    // Convenience for authoring: local Euler angles in degrees.
    void AddRotationKey(std::string_view bone, float time, Vector3 localEulerDegrees) {
        AddRotationKey(bone, time, Quaternion::Euler(localEulerDegrees));
    }
    void AddEvent(float time, std::string functionName, std::optional<int> intParameter = std::nullopt);

    const std::vector<BoneCurve>& curves() const { return curves_; }
    const std::vector<AnimationEvent>& events() const { return events_; } // sorted by time
    const BoneCurve* FindCurve(std::string_view bone) const;

    // Values of one curve at `time` (seconds, already wrapped or clamped into the clip).
    // These are inline (below): every animator samples every bone of its clips each frame, and
    // as out-of-line calls they cost about as much as the interpolation itself.
    static Vector3 SamplePosition(const BoneCurve& c, float time, Vector3 fallback);
    // With the key found last time for this curve: a playhead moves on by a frame at a time, so
    // the search nearly always ends where it starts, or one key on. `hint` is updated; any value
    // is safe, and the result is the same as without it.
    static Vector3 SamplePosition(const BoneCurve& c, float time, Vector3 fallback, uint32_t& hint);
    // A rotation in two halves, for a caller that locates every curve of a pose first and then
    // interpolates them in a loop of its own: the keys around `time` of a curve that has
    // rotation keys and the blend f between them; the value is
    // f > 0 ? InterpolateRotation(a, b, f) : a.
    static void LocateRotation(const BoneCurve& c, float time, Quaternion& a, Quaternion& b, float& f);
    static void LocateRotation(const BoneCurve& c, float time, Quaternion& a, Quaternion& b, float& f,
                               uint32_t& hint);
    // Spherical interpolation between two keys, 0 <= t <= 1 (a fast fitted form).
    static Quaternion InterpolateRotation(Quaternion a, Quaternion b, float t);

private:
    BoneCurve& CurveFor(std::string_view bone);
    float ClampTime(float time, const char* what) const;

    std::vector<BoneCurve> curves_;
    std::vector<AnimationEvent> events_;
};

namespace detail {
// Index of the last key at or before t, and the blend factor to the next one.
template <class K> void BlendFrom(const std::vector<K>& keys, float t, size_t i, float& f) {
    if (i + 1 >= keys.size()) {
        f = 0;
        return;
    }
    float span = keys[i + 1].time - keys[i].time;
    f = span > 0 ? (t - keys[i].time) / span : 0;
}
template <class K> void LocateKey(const std::vector<K>& keys, float t, size_t& i, float& f) {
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
// The same with a starting guess: the guess or the key after it when either is the last key at or
// before t (so exactly the search's answer), else the search.
template <class K> void LocateKey(const std::vector<K>& keys, float t, size_t& i, float& f, uint32_t& hint) {
    const size_t n = keys.size();
    for (size_t h : {size_t(hint), size_t(hint) + 1})
        if (h < n && keys[h].time <= t && (h + 1 == n || t < keys[h + 1].time)) {
            i = h;
            hint = static_cast<uint32_t>(h);
            BlendFrom(keys, t, i, f);
            return;
        }
    LocateKey(keys, t, i, f);
    hint = static_cast<uint32_t>(i);
}
} // namespace detail

inline Quaternion AnimationClip::InterpolateRotation(Quaternion a, Quaternion b, float t) {
    // Normalised lerp with its parameter bent by a fitted cubic, so that the angle advances
    // evenly as in a true slerp (within 0.005° for keys up to 120° apart, 0.05° at
    // worst) without the acos and sin of one; sampling keys is
    // most of an animator's cost. Exact at t = 0, 0.5 and 1.
    float d = Quaternion::Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Keys less than 2° apart (most of a held pose's): a plain normalised lerp is within 1e-4° of
    // the great arc there.
    constexpr float kNlerpDot = 0.99985f; // cos(1°): half the angle between the keys
    float u = t;
    if (d < kNlerpDot) {
        float A = 1.0904f + d * (-3.2452f + d * (3.55645f - d * 1.43519f));
        float B = 0.848013f + d * (-1.06021f + d * 0.215638f);
        float k = A * (t - 0.5f) * (t - 0.5f) + B;
        u = t + t * (t - 0.5f) * (t - 1) * k;
    }
    float v = 1 - u;
    Quaternion q{v * a.x + u * b.x, v * a.y + u * b.y, v * a.z + u * b.z, v * a.w + u * b.w};
    // Never near zero: the keys are unit length and in the same hemisphere.
    float inv = 1.0f / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

inline Vector3 AnimationClip::SamplePosition(const BoneCurve& c, float time, Vector3 fallback) {
    const auto& k = c.positionKeys;
    if (k.empty()) return fallback;
    size_t i;
    float f;
    detail::LocateKey(k, time, i, f);
    return f > 0 ? Vector3::LerpUnclamped(k[i].value, k[i + 1].value, f) : k[i].value;
}

inline Vector3 AnimationClip::SamplePosition(const BoneCurve& c, float time, Vector3 fallback,
                                             uint32_t& hint) {
    const auto& k = c.positionKeys;
    if (k.empty()) return fallback;
    size_t i;
    float f;
    detail::LocateKey(k, time, i, f, hint);
    return f > 0 ? Vector3::LerpUnclamped(k[i].value, k[i + 1].value, f) : k[i].value;
}

inline void AnimationClip::LocateRotation(const BoneCurve& c, float time, Quaternion& a, Quaternion& b,
                                          float& f, uint32_t& hint) {
    const auto& k = c.rotationKeys;
    size_t i;
    detail::LocateKey(k, time, i, f, hint);
    a = k[i].value;
    b = f > 0 ? k[i + 1].value : a;
}

inline void AnimationClip::LocateRotation(const BoneCurve& c, float time, Quaternion& a, Quaternion& b,
                                          float& f) {
    const auto& k = c.rotationKeys;
    size_t i;
    detail::LocateKey(k, time, i, f);
    a = k[i].value;
    b = f > 0 ? k[i + 1].value : a;
}

} // namespace engine
