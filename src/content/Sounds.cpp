#include "content/Sounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

#include <vector>

namespace rumbo::content {

using engine::Envelope;
using engine::Synth;
using engine::SynthTone;
using engine::Waveform;

namespace {

// A bar of a four-chord loop at 112 beats per minute: bass on the beat, a plucked chord on the
// off-beats, a hat on every eighth.
std::vector<SynthTone> MusicTones() {
    const float beat = 60.0f / 112.0f;
    const float roots[4] = {110.0f, 87.31f, 130.81f, 98.0f}; // A2 F2 C3 G2
    const float thirds[4] = {1.2f, 1.26f, 1.26f, 1.26f};
    std::vector<SynthTone> t;
    for (int bar = 0; bar < 4; ++bar) {
        float r = roots[bar];
        for (int b = 0; b < 4; ++b) {
            float at = (bar * 4 + b) * beat;
            t.push_back({Waveform::Triangle, r, 0, beat * 0.9f, at, 0.32f, 0.5f, {0.005f, 0.08f, 0.6f, 0.1f}});
            t.push_back({Waveform::Square, r * 2 * thirds[bar], 0, beat * 0.35f, at + beat * 0.5f, 0.07f, 0.3f,
                         {0.002f, 0.05f, 0.3f, 0.08f}});
            t.push_back({Waveform::Square, r * 3, 0, beat * 0.35f, at + beat * 0.5f, 0.05f, 0.3f,
                         {0.002f, 0.05f, 0.3f, 0.08f}});
            t.push_back({Waveform::Noise, 0, 0, 0.04f, at, 0.06f, 0.5f, {0.001f, 0.02f, 0.1f, 0.015f}});
            t.push_back({Waveform::Noise, 0, 0, 0.04f, at + beat * 0.5f, 0.04f, 0.5f, {0.001f, 0.02f, 0.1f, 0.015f}});
            if (b % 2 == 0)
                t.push_back({Waveform::Sine, 90, 40, 0.16f, at, 0.5f, 0.5f, {0.001f, 0.05f, 0.4f, 0.08f}});
        }
    }
    return t;
}

std::vector<SynthTone> PadTones() {
    std::vector<SynthTone> t;
    const float chord[2][3] = {{220.0f, 277.18f, 329.63f}, {196.0f, 246.94f, 293.66f}};
    for (int c = 0; c < 2; ++c)
        for (float f : chord[c]) t.push_back({Waveform::Sine, f, 0, 3.0f, c * 3.0f, 0.09f, 0.5f, {0.6f, 0.3f, 0.8f, 0.8f}});
    return t;
}

} // namespace

std::shared_ptr<const engine::AudioClip> Sounds::Click() {
    static auto c = Synth::Render("click", {{Waveform::Square, 880, 660, 0.05f, 0, 0.25f, 0.5f, {0.001f, 0.02f, 0.3f, 0.02f}}});
    return c;
}

std::shared_ptr<const engine::AudioClip> Sounds::MenuBackground() {
    static auto c = Synth::Render("menuBackground", PadTones());
    return c;
}

std::shared_ptr<const engine::AudioClip> Sounds::Music() {
    static auto c = Synth::Render("music", MusicTones());
    return c;
}

std::shared_ptr<const engine::AudioClip> Sounds::Hit() {
    static auto c = Synth::Render("hit", {{Waveform::Noise, 0, 0, 0.12f, 0, 0.5f, 0.5f, {0.001f, 0.04f, 0.3f, 0.06f}},
                                          {Waveform::Sine, 160, 60, 0.14f, 0, 0.6f, 0.5f, {0.001f, 0.05f, 0.4f, 0.07f}}});
    return c;
}

std::shared_ptr<const engine::AudioClip> Sounds::EnemyPunch() {
    static auto c = Synth::Render("enemyPunch", {{Waveform::Noise, 1800, 0, 0.1f, 0, 0.4f, 0.5f, {0.001f, 0.03f, 0.3f, 0.05f}},
                                                 {Waveform::Sine, 120, 50, 0.12f, 0, 0.5f, 0.5f, {0.001f, 0.04f, 0.3f, 0.06f}}});
    return c;
}

std::shared_ptr<const engine::AudioClip> Sounds::Shield() {
    static auto c = Synth::Render("shield", {{Waveform::Triangle, 1320, 1760, 0.25f, 0, 0.3f, 0.5f, {0.002f, 0.05f, 0.5f, 0.15f}},
                                             {Waveform::Sine, 2640, 0, 0.2f, 0.02f, 0.12f, 0.5f, {0.002f, 0.05f, 0.4f, 0.12f}}});
    return c;
}

std::shared_ptr<const engine::AudioClip> Sounds::Hurt() {
    static auto c = Synth::Render("hurt", {{Waveform::Saw, 330, 140, 0.22f, 0, 0.3f, 0.5f, {0.002f, 0.06f, 0.5f, 0.1f}}});
    return c;
}

std::shared_ptr<const engine::AudioClip> Sounds::Whoosh() {
    static auto c = Synth::Render("whoosh", {{Waveform::Noise, 3000, 600, 0.25f, 0, 0.18f, 0.5f, {0.06f, 0.08f, 0.5f, 0.1f}}});
    return c;
}

} // namespace rumbo::content
