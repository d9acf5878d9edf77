/*
 * Sets the object's scale from a sine of unscaled time and puts it back to 1 when disabled.
 */
#include "feedback/PromptPulse.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace rumbo::feedback {

void PromptPulse::Update() {
    // A period of zero would divide by zero below.
    if (period <= 0) return;
    const double t = engine::Time::unscaledTime();
    // An amount of 0.06 swings the scale between 0.94 and 1.06.
    const float k = 1 + amount * static_cast<float>(std::sin(t * 2 * engine::Mathf::PI / period));
    transform().SetLocalScale({k, k, 1});
}

void PromptPulse::OnDisable() {
    transform().SetLocalScale({1, 1, 1});
}

} // namespace rumbo::feedback
