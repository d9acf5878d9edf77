#pragma once
#include "engine/Component.h"

namespace rumbo::feedback {

// Breathes its object's size so a prompt catches the eye; runs on real time, so it keeps going
// whatever the game's time scale.
class PromptPulse : public engine::Component {
    RUMBO_COMPONENT(PromptPulse, engine::Component)
public:
    float amount = 0.06f; // fraction of the size
    float period = 1.3f;  // s

    void Update() override;
    void OnDisable() override;
};

} // namespace rumbo::feedback
