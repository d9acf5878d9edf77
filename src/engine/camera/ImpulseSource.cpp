/*
 * Multiplies the gains into one impulse stamped with the current scaled time and hands it to the
 * rig, so later changes to the settings leave a running shake alone.
 */
#include "engine/camera/ImpulseSource.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/camera/CameraRig.h"

#include <cmath>

namespace engine {

void ImpulseSource::GenerateImpulse(Vector3 velocity) {
    float amp = amplitudeGain * signalAmplitude;
    float freq = signalFrequency * frequencyGain;
    // The squared length turns non-finite if any component is, so one test covers the whole
    // vector.
    if (!std::isfinite(amp) || !std::isfinite(freq) || !std::isfinite(impulseDuration) ||
        !std::isfinite(velocity.sqrMagnitude())) {
        Log::Warningf("Impulse source on {}: bad settings (gain {}, frequency {}, duration {}); no shake",
                      name(), amplitudeGain, freq, impulseDuration);
        return;
    }
    if (impulseDuration <= 0 || amp == 0) return;
    Engine& e = Engine::Current();
    e.GetService<CameraRig>().AddImpulse({e.time.time, velocity * amp, impulseDuration, freq});
}

} // namespace engine
