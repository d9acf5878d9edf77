#pragma once
#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace engine {

class CameraBrain;
class Engine;
class VirtualCamera;

// Engine service of the camera rig: the candidate virtual cameras, the brains, and the shakes
// running. Its camera-phase hook updates every brain once per frame, after LateUpdate.
class CameraRig {
public:
    struct Impulse {
        double start;     // scaled seconds
        Vector3 velocity; // peak displacement, world units
        float duration;   // seconds
        float frequency;  // Hz
    };

    explicit CameraRig(Engine& engine);
    CameraRig(const CameraRig&) = delete;
    CameraRig& operator=(const CameraRig&) = delete;

    void AddCamera(VirtualCamera* c);
    void RemoveCamera(VirtualCamera* c);
    void AddBrain(CameraBrain* b);
    void RemoveBrain(CameraBrain* b);

    // Highest priority; of equals, the one enabled last. None without candidates.
    VirtualCamera* Best() const;
    bool IsLive(const VirtualCamera* c) const;

    void AddImpulse(Impulse i);
    // Sum of the running shakes at scaled time `now`; drops the finished ones.
    Vector3 ImpulseOffset(double now);
    size_t impulseCount() const { return impulses_.size(); }
    static Vector3 ImpulseAt(const Impulse& i, double now);

    // The camera phase (the engine's hook calls it).
    void Update(float scaledDt, float unscaledDt, double scaledTime);

private:
    Engine& engine_;
    std::vector<VirtualCamera*> cameras_;
    std::vector<CameraBrain*> brains_;
    std::vector<Impulse> impulses_;
    uint64_t nextStamp_ = 1;
};

} // namespace engine
