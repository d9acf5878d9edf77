#pragma once
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Attack-decay-sustain-release, in seconds and a 0..1 level. The release is the last part of the
// tone's duration; when the stages do not fit in the duration they shrink in proportion.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
};

// One voice of a synthesized sound.
struct SynthTone {
    Waveform wave = Waveform::Sine;
    float frequency = 440;  // Hz; for noise, how often the value changes (0: every sample)
    float endFrequency = 0; // Hz at the end of the tone (a sweep); 0 keeps `frequency`
    float duration = 0.2f;  // seconds
    float start = 0;        // seconds from the start of the clip
    float volume = 0.5f;    // peak level, 0..1
    float duty = 0.5f;      // square wave: fraction of each period that is high
    Envelope envelope;
};

// Makes the game's sounds in code: sums tones (each with its own envelope and optional pitch
// sweep) into a mono clip. Noise comes from its own generator seeded by the caller, so making a
// sound never moves the game's random sequence and the same call always gives the same samples.
class Synth {
public:
    static constexpr int kDefaultRate = 22050;

    static std::shared_ptr<AudioClip> Render(std::string name, const std::vector<SynthTone>& tones,
                                             int sampleRate = kDefaultRate, uint32_t seed = 1);
    static std::shared_ptr<AudioClip> Tone(std::string name, Waveform wave, float frequency, float duration,
                                           float volume = 0.5f, Envelope envelope = {},
                                           int sampleRate = kDefaultRate);
    // Envelope level at `t` seconds into a tone of `duration` seconds.
    static float EnvelopeAt(const Envelope& e, float t, float duration);
};

} // namespace engine
