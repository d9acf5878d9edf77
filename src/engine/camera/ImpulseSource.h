#pragma once
#include "engine/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

// Makes the main camera shake. Each GenerateImpulse adds one shake to the camera brain's output:
//   offset(t) = velocity × signalAmplitude × amplitudeGain × (1 − t/d)² × cos(2π × f × t)
// for t in [0, d), d = impulseDuration, f = signalFrequency × frequencyGain, and exactly zero
// from d on. Shakes add up and run on scaled time (slow motion slows them; a pause holds them).
class ImpulseSource : public Component {
    RUMBO_COMPONENT(ImpulseSource, Component)
public:
    float amplitudeGain = 1;
    float frequencyGain = 1;
    float impulseDuration = 0.25f; // seconds
    Vector3 defaultVelocity{0, -1, 0};
    float signalAmplitude = 0.02f; // world units of displacement at gain 1 and a unit velocity
    float signalFrequency = 15;    // Hz at frequency gain 1

    void GenerateImpulse() { GenerateImpulse(defaultVelocity); }
    void GenerateImpulse(Vector3 velocity);
};

} // namespace engine
