/*
 * Drives the camera's transform and field of view from the rig's best virtual camera, blending
 * when that choice changes. ManualUpdate picks the camera, computes its state, mixes in the blend
 * and adds shake last. Enabling and disabling add the brain to the rig and remove it.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/Engine.h"
#include "engine/camera/CameraRig.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace engine {

void CameraBrain::OnEnable() {
    Engine::Current().GetService<CameraRig>().AddBrain(this);
}

void CameraBrain::OnDisable() {
    if (auto* rig = Engine::Current().FindService<CameraRig>()) rig->RemoveBrain(this);
}

void CameraBrain::ManualUpdate(float scaledDt, float unscaledDt, double scaledTime) {
    CameraRig& rig = Engine::Current().GetService<CameraRig>();
    VirtualCamera* best = rig.Best();
    if (!best) {
        // output_ is kept, so a camera that turns up later blends from the last view.
        live_ = nullptr;
        return;
    }
    if (live_.get() != best) {
        blending_ = hasOutput_ && defaultBlend.style != CameraBlendStyle::Cut && defaultBlend.time > 0;
        if (blending_) {
            // output_ may itself be partway through a blend, so an interrupted blend continues
            // without a jump.
            blendFrom_ = output_;
            blendElapsed_ = 0;
            blendDuration_ = defaultBlend.time;
            blendStyle_ = defaultBlend.style;
        }
        live_ = best;
        best->OnBecameLive();
    }
    CameraState s = best->ComputeState(scaledDt);
    if (blending_) {
        blendElapsed_ += unscaledDt > 0 ? unscaledDt : 0;
        float u = Mathf::Clamp01(blendElapsed_ / blendDuration_);
        // Smoothstep starts and ends gently: u = 0.25 gives a weight of about 0.156.
        float w = blendStyle_ == CameraBlendStyle::EaseInOut ? u * u * (3 - 2 * u) : u;
        s = CameraState::Lerp(blendFrom_, s, w);
        if (u >= 1) blending_ = false;
    }
    // Stored before shake is added, so a later blend does not start from a shaken position.
    output_ = s;
    hasOutput_ = true;
    Vector3 shake = rig.ImpulseOffset(scaledTime);
    transform().SetPositionAndRotation(s.position + shake, s.rotation);
    if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = s.fieldOfView;
}

} // namespace engine
