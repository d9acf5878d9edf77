/*
 * Renders lists of tones into clips. Render only works out the length and hands AudioClip a
 * function holding its own copies of the tones, rate and seed; Samples does the work when that
 * function runs. There each tone is generated with its sweep and envelope and added to a shared
 * buffer, which is clamped at the end. Both steps must clamp and round times in the same way, or
 * tones would not fit the length already announced.
 */
#include "engine/audio/Synth.h"

#include "engine/Log.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

float Synth::EnvelopeAt(const Envelope& e, float t, float duration) {
    if (t < 0 || t >= duration || duration <= 0) return 0;
    float a = std::max(0.0f, e.attack), d = std::max(0.0f, e.decay), r = std::max(0.0f, e.release);
    float sustain = Mathf::Clamp01(e.sustain);
    float total = a + d + r;
    // With attack 0.2, decay 0.2 and release 0.4 in a 0.4 s tone, k is 0.5 and the stages become
    // 0.1, 0.1 and 0.2.
    if (total > duration) {
        float k = duration / total;
        a *= k, d *= k, r *= k;
    }
    float level;
    // A stage of zero length fails its test, so neither division below can be by zero.
    if (t < a)
        level = t / a;
    else if (t < a + d)
        level = 1 + (sustain - 1) * ((t - a) / d);
    else
        level = sustain;
    float releaseStart = duration - r;
    // With duration 0.2, release 0.05 and sustain 0.7, the release starts at 0.15, and at 0.175
    // the level is half of 0.7, 0.35.
    if (t >= releaseStart && r > 0) {
        // Release from wherever the earlier stages stand.
        float atRelease = releaseStart < a ? releaseStart / std::max(a, 1e-9f)
                          : releaseStart < a + d
                              ? 1 + (sustain - 1) * ((releaseStart - a) / std::max(d, 1e-9f))
                              : sustain;
        level = atRelease * (1 - (t - releaseStart) / r);
    }
    return std::clamp(level, 0.0f, 1.0f);
}

namespace {
constexpr float kMaxSeconds = 60;

// Whole samples, rounded to the nearest: 0.1 s at 1000 Hz is 100 samples, not 101.
size_t SamplesOf(float seconds, int rate) {
    return static_cast<size_t>(std::llround(static_cast<double>(seconds) * rate));
}

std::vector<float> Samples(const std::vector<SynthTone>& tones, int rate, uint32_t seed, size_t total) {
    auto samplesOf = [rate](float seconds) { return SamplesOf(seconds, rate); };
    std::vector<float> out(total, 0.0f);
    // A zero state would stay zero through the shifts and xors below, so seed 0 is replaced.
    uint32_t state = seed ? seed : 0x9E3779B9u;
    auto noise = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    };
    for (auto& tone : tones) {
        // Written as a negation so that a NaN duration is skipped as well.
        if (!(tone.duration > 0) || !std::isfinite(tone.start) || !std::isfinite(tone.frequency)) continue;
        size_t first = samplesOf(std::clamp(tone.start, 0.0f, kMaxSeconds));
        size_t count = samplesOf(std::min(tone.duration, kMaxSeconds));
        double f0 = std::max(0.0f, tone.frequency);
        double f1 = tone.endFrequency > 0 ? tone.endFrequency : f0;
        double phase = 0; // in periods
        // Drawn for every tone that is rendered, whatever its waveform, from one shared generator.
        // Adding or reordering tones therefore changes the noise of those after them.
        float held = noise();
        float vol = Mathf::Clamp01(tone.volume);
        float duty = std::clamp(tone.duty, 0.01f, 0.99f);
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            float t = static_cast<float>(i) / rate;
            // Runs from 0 on the first sample to 1 on the last. Halfway through a sweep from 440
            // to 880 Hz the frequency is about 622 Hz, not 660. If the start is 0 the ratio is
            // undefined, so the sweep is linear instead.
            double u = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
            // Exponential sweep: equal pitch steps per unit of time, as the ear hears them.
            double f = (f0 > 0 && f1 > 0) ? f0 * std::pow(f1 / f0, u) : f0 + (f1 - f0) * u;
            double frac = phase - std::floor(phase);
            float s = 0;
            switch (tone.wave) {
            case Waveform::Sine:
                s = static_cast<float>(std::sin(2 * std::numbers::pi * frac));
                break;
            case Waveform::Square:
                s = frac < duty ? 1.0f : -1.0f;
                break;
            case Waveform::Triangle:
                s = static_cast<float>(frac < 0.5 ? 4 * frac - 1 : 3 - 4 * frac);
                break;
            case Waveform::Saw:
                s = static_cast<float>(2 * frac - 1);
                break;
            case Waveform::Noise: {
                double before = phase;
                // A new value is drawn when the phase enters a new period: at 1000 Hz and a rate
                // of 22050, each is held for about 22 samples.
                if (f <= 0 || std::floor(before + f / rate) != std::floor(before)) held = noise();
                s = held;
                break;
            }
            }
            // Adding up the phase step by step keeps the wave continuous while the frequency
            // sweeps.
            phase += f / rate;
            out[first + i] += s * vol * Synth::EnvelopeAt(tone.envelope, t, tone.duration);
        }
    }
    for (float& s : out)
        s = std::clamp(s, -1.0f, 1.0f);
    return out;
}
} // namespace

std::shared_ptr<AudioClip> Synth::Render(std::string name, const std::vector<SynthTone>& tones, int rate,
                                         uint32_t seed) {
    // Returning here also keeps a negative rate out of SamplesOf, whose result is unsigned.
    if (rate <= 0) return AudioClip::FromFloat(std::move(name), {}, rate); // logs the bad rate
    auto samplesOf = [rate](float seconds) { return SamplesOf(seconds, rate); };
    // The length is the latest end of any tone: one over 0 to 0.2 s and one starting at 0.1 s for
    // 0.3 s give 8820 samples at 22050 Hz.
    size_t total = 0;
    for (auto& t : tones)
        if (std::isfinite(t.start) && std::isfinite(t.duration) && t.duration > 0)
            total = std::max(total, samplesOf(std::clamp(t.start, 0.0f, kMaxSeconds)) +
                                        samplesOf(std::min(t.duration, kMaxSeconds)));
    // Start and duration are each limited to 60 s, so their sum can still reach 120 s.
    if (total > samplesOf(kMaxSeconds)) {
        Log::Errorf("Synth: sound '{}' would last {} s; cut to {} s", name, static_cast<double>(total) / rate,
                    kMaxSeconds);
        total = samplesOf(kMaxSeconds);
    }
    // The samples wait until the clip is first played (or prepared on a worker): a run without a
    // sound device never makes them.
    return AudioClip::Deferred(std::move(name), total, rate,
                               [tones, rate, seed, total] { return Samples(tones, rate, seed, total); });
}

// Uses Render's default seed, so repeated noise tones with the same settings get identical
// samples.
std::shared_ptr<AudioClip> Synth::Tone(std::string name, Waveform wave, float frequency, float duration,
                                       float volume, Envelope envelope, int rate) {
    SynthTone t;
    t.wave = wave;
    t.frequency = frequency;
    t.duration = duration;
    t.volume = volume;
    t.envelope = envelope;
    return Render(std::move(name), {t}, rate);
}

} // namespace engine
