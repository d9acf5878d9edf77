#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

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
    static Vector3 SamplePosition(const BoneCurve& c, float time, Vector3 fallback);
    static Quaternion SampleRotation(const BoneCurve& c, float time, Quaternion fallback);
    // Spherical interpolation between two keys, 0 <= t <= 1 (a fast fitted form; see the source).
    static Quaternion InterpolateRotation(Quaternion a, Quaternion b, float t);

private:
    BoneCurve& CurveFor(std::string_view bone);
    float ClampTime(float time, const char* what) const;

    std::vector<BoneCurve> curves_;
    std::vector<AnimationEvent> events_;
};

} // namespace engine
