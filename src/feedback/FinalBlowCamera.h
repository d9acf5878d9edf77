#pragma once
#include "engine/Ref.h"
#include "engine/camera/VirtualCamera.h"

namespace rumbo::feedback {

// The final blow seen from the side: while live it stands beside the line from the player to the
// enemy being finished (the focus point the combat moves onto it), a little above the feet, and
// looks at the middle of the two, so both fighters are in the shot wherever the blow is struck.
// It takes the side nearer the camera that was live before, so the view turns rather than flips.
class FinalBlowCamera : public engine::VirtualCamera {
    RUMBO_COMPONENT(FinalBlowCamera, engine::VirtualCamera)
public:
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> focus;
    float side = 3.4f;     // units beside the player-enemy line
    float height = 1.1f;   // units above the feet, for both the camera and where it looks
    float pullBack = 1.2f; // units towards the player's side of the line

    engine::CameraState ComputeState(float dt) override;
    void OnBecameLive() override { sideSign_ = 0; }

private:
    float sideSign_ = 0; // chosen when the camera goes live: +1 or -1
};

} // namespace rumbo::feedback
