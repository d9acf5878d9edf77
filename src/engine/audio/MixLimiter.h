#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

// The last stage of the mix: a peak limiter. The voices are summed with headroom (each at a
// fraction of its volume, so that several loud ones together stay inside 16 bits); the limiter
// gives that level back with its makeup gain and, where the sum would still pass the ceiling,
// turns the whole frame down at once and lets it come back over the release time. Loud moments
// (a punch over the music over a shield) then get quieter instead of clipping into a crackle.
// Runs on the sound device's thread; one instance per output stream.
class MixLimiter {
public:
    MixLimiter(int sampleRate, int channels);

    // Multiplies the mix before limiting: the inverse of the headroom the voices are mixed with.
    float makeupGain = 2.0f;
    // Highest output level, as a fraction of full scale (about -1 dBFS).
    float ceiling = 0.89f;

    // Interleaved samples of `frames` frames, in place.
    void Process(int16_t* samples, size_t frames);
    void Process(float* samples, size_t frames);

    // Frames the limiter had to turn down so far (each would have gone past the ceiling).
    uint64_t limitedFrames() const { return limited_; }
    float gain() const { return gain_; }

    static constexpr float kReleaseSeconds = 0.15f;

private:
    template <typename Sample> void Run(Sample* samples, size_t frames, float fullScale);

    int channels_ = 2;
    float release_ = 0; // per-frame fraction of the way back to unity gain
    float gain_ = 1;
    uint64_t limited_ = 0;
};

} // namespace engine
