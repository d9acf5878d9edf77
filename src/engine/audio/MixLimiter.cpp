/*
 * Applies makeup gain to interleaved audio and lowers the level wherever a frame would pass the
 * ceiling. Both Process overloads share Run and differ only in what counts as full scale. gain_
 * carries over between calls, so the blocks of a stream must pass through the same object in
 * order.
 */
#include "engine/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace engine {

MixLimiter::MixLimiter(int sampleRate, int channels) : channels_(std::max(1, channels)) {
    const float rate = static_cast<float>(std::max(1, sampleRate));
    // At 48000 Hz the release spans 7200 frames, so each frame closes about 1/7200 of the gap to
    // unity; after 0.15 s some 37% of it remains.
    release_ = 1.0f - std::exp(-1.0f / (kReleaseSeconds * rate));
}

template <typename Sample> void MixLimiter::Run(Sample* samples, size_t frames, float fullScale) {
    const float makeup = std::isfinite(makeupGain) && makeupGain > 0 ? makeupGain : 1.0f;
    const float limit = std::clamp(std::isfinite(ceiling) ? ceiling : 1.0f, 0.01f, 1.0f) * fullScale;
    const size_t n = static_cast<size_t>(channels_);
    for (size_t f = 0; f < frames; ++f) {
        Sample* frame = samples + f * n;
        // The loudest channel sets one gain for the whole frame, which keeps the balance between
        // channels. A float sample of 0.8 with makeup 2 peaks at 1.6; with ceiling 0.89 the gain
        // drops to about 0.556 and the output is 0.89.
        float peak = 0;
        for (size_t c = 0; c < n; ++c)
            peak = std::max(peak, std::fabs(static_cast<float>(frame[c])) * makeup);
        // Down at once (no sample passes the ceiling), back up smoothly.
        const float wanted = peak > limit ? limit / peak : 1.0f;
        if (wanted < gain_) {
            gain_ = wanted;
        } else {
            gain_ += (1.0f - gain_) * release_;
            // Recovery may not overshoot what this frame allows.
            gain_ = std::min(gain_, wanted);
        }
        if (peak > limit) ++limited_;
        const float g = makeup * gain_;
        for (size_t c = 0; c < n; ++c) {
            const float v = std::clamp(static_cast<float>(frame[c]) * g, -limit, limit);
            if constexpr (std::is_integral_v<Sample>)
                frame[c] = static_cast<Sample>(std::lround(v));
            else
                frame[c] = static_cast<Sample>(v);
        }
    }
}

void MixLimiter::Process(int16_t* samples, size_t frames) {
    Run(samples, frames, 32767.0f);
}

void MixLimiter::Process(float* samples, size_t frames) {
    Run(samples, frames, 1.0f);
}

} // namespace engine
