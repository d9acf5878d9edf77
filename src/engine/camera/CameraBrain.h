#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/camera/CameraState.h"
#include "engine/camera/VirtualCamera.h"

namespace engine {

enum class CameraBlendStyle { Cut, EaseInOut, Linear };

struct CameraBlend {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 0.5f; // seconds of real time
};

// Sits on the main camera and places it every frame, after LateUpdate (the camera phase), from
// the live virtual camera: the candidate of highest priority. When the live camera changes, the
// view blends from where it last was to the new camera over `defaultBlend`, on real time, so a
// cut during slow motion or a pause still completes in the same half second; the first frame the
// brain shows anything is a cut. Damping inside a virtual camera follows scaled time. Shakes from
// ImpulseSources are added last. The main camera's forward and right, which movement reads, are
// those of this output. With no candidate the camera is left where it is.
class CameraBrain : public Component {
    RUMBO_COMPONENT(CameraBrain, Component)
public:
    CameraBlend defaultBlend;

    VirtualCamera* activeVirtualCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }
    // The view before shake.
    const CameraState& output() const { return output_; }

    // The camera phase (the rig calls it).
    void ManualUpdate(float scaledDt, float unscaledDt, double scaledTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<VirtualCamera> live_;
    CameraState output_;
    CameraState blendFrom_;
    bool hasOutput_ = false;
    bool blending_ = false;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    CameraBlendStyle blendStyle_ = CameraBlendStyle::EaseInOut;
};

} // namespace engine
