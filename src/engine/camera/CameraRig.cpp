/*
 * Feeds the camera phase: virtual cameras and brains register here by raw pointer, which the rig
 * never deletes, and the hook passes the engine's clocks to each enabled brain in turn. The lists
 * are the state that brains and impulse sources share. Impulses are stored as start time and
 * settings only, so a shake is computed afresh from the clock, and expired entries go when the
 * offset is read.
 */
#include "engine/camera/CameraRig.h"

#include "engine/Engine.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

CameraRig::CameraRig(Engine& engine) : engine_(engine) {
    // The lambda keeps `this`, so the rig must outlive the hook.
    engine_.AddHook(Phase::Camera, [this] {
        Update(engine_.time.deltaTime, engine_.time.unscaledDeltaTime, engine_.time.time);
    });
}

void CameraRig::AddCamera(VirtualCamera* c) {
    // Stamped even if already listed, so enabling again makes this camera the newest among equal
    // priorities.
    c->enableStamp_ = nextStamp_++;
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}

void CameraRig::RemoveCamera(VirtualCamera* c) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end());
}

void CameraRig::AddBrain(CameraBrain* b) {
    if (std::find(brains_.begin(), brains_.end(), b) == brains_.end()) brains_.push_back(b);
}

void CameraRig::RemoveBrain(CameraBrain* b) {
    brains_.erase(std::remove(brains_.begin(), brains_.end(), b), brains_.end());
}

VirtualCamera* CameraRig::Best() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras_) {
        if (!c->isActiveAndEnabled() || c->sceneObject()->destroyPending()) continue;
        // With (priority, stamp) of (10, 1), (10, 3) and (20, 2), the last wins; without it, (10,
        // 3) does.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->enableStamp() > best->enableStamp()))
            best = c;
    }
    return best;
}

bool CameraRig::IsLive(const VirtualCamera* c) const {
    return std::any_of(brains_.begin(), brains_.end(),
                       [c](CameraBrain* b) { return b->activeVirtualCamera() == c; });
}

void CameraRig::AddImpulse(Impulse i) {
    impulses_.push_back(i);
}

Vector3 CameraRig::ImpulseAt(const Impulse& i, double now) {
    double t = now - i.start;
    // Returning at t >= duration also keeps a zero duration out of the division below. Halfway
    // through, left is 0.5, so the wave is scaled by 0.25.
    if (t < 0 || t >= i.duration) return Vector3::zero();
    double left = 1 - t / i.duration;
    double wave = std::cos(2 * std::numbers::pi * i.frequency * t);
    return i.velocity * static_cast<float>(left * left * wave);
}

Vector3 CameraRig::ImpulseOffset(double now) {
    Vector3 sum;
    for (auto& i : impulses_)
        sum += ImpulseAt(i, now);
    impulses_.erase(std::remove_if(impulses_.begin(), impulses_.end(),
                                   [now](const Impulse& i) { return now - i.start >= i.duration; }),
                    impulses_.end());
    return sum;
}

void CameraRig::Update(float scaledDt, float unscaledDt, double scaledTime) {
    // Iterates over a copy, so a brain added or removed during an update cannot invalidate the
    // loop.
    auto brains = brains_;
    for (CameraBrain* b : brains)
        if (b->isActiveAndEnabled()) b->ManualUpdate(scaledDt, unscaledDt, scaledTime);
    if (brains.empty()) ImpulseOffset(scaledTime); // nobody shakes: still let them expire
}

} // namespace engine
