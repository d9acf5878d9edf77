/*
 * Describes the game's sounds as lists of tones, each with a waveform, a pitch that may glide, a
 * length, a start time, a volume and an envelope. Two helpers compute the longer lists for the
 * music and the menu pad; the other sounds spell theirs out or build them in place. Each accessor
 * passes its list to Synth::Render and keeps the clip in a function-local static, so the first
 * call creates it and later calls share it.
 */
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
    // About 0.536 s, so the sixteen beats of the loop last about 8.57 s.
    const float beat = 60.0f / 112.0f;
    const float roots[4] = {110.0f, 87.31f, 130.81f, 98.0f}; // A2 F2 C3 G2
    // Ratios of the third to the root: 1.2 makes the first chord minor, 1.26 makes the others
    // major.
    const float thirds[4] = {1.2f, 1.26f, 1.26f, 1.26f};
    std::vector<SynthTone> t;
    for (int bar = 0; bar < 4; ++bar) {
        float r = roots[bar];
        for (int b = 0; b < 4; ++b) {
            // Beats are counted from the start of the loop: bar 2, beat 1 is the ninth beat after
            // the start, at about 4.82 s.
            float at = (bar * 4 + b) * beat;
            t.push_back(
                {Waveform::Triangle, r, 0, beat * 0.9f, at, 0.32f, 0.5f, {0.005f, 0.08f, 0.6f, 0.1f}});
            // The third, an octave above the bass: 264 Hz over the first root of 110.
            t.push_back({Waveform::Square,
                         r * 2 * thirds[bar],
                         0,
                         beat * 0.35f,
                         at + beat * 0.5f,
                         0.07f,
                         0.3f,
                         {0.002f, 0.05f, 0.3f, 0.08f}});
            // Three times the root is its fifth an octave up, 330 Hz in the first bar, which
            // completes the chord.
            t.push_back({Waveform::Square,
                         r * 3,
                         0,
                         beat * 0.35f,
                         at + beat * 0.5f,
                         0.05f,
                         0.3f,
                         {0.002f, 0.05f, 0.3f, 0.08f}});
            t.push_back({Waveform::Noise, 0, 0, 0.04f, at, 0.06f, 0.5f, {0.001f, 0.02f, 0.1f, 0.015f}});
            // The off-beat hat is softer than the one on the beat, 0.04 against 0.06.
            t.push_back(
                {Waveform::Noise, 0, 0, 0.04f, at + beat * 0.5f, 0.04f, 0.5f, {0.001f, 0.02f, 0.1f, 0.015f}});
            // A drum-like sine dropping from 90 to 40 Hz on the first and third beats of each bar.
            if (b % 2 == 0)
                t.push_back({Waveform::Sine, 90, 40, 0.16f, at, 0.5f, 0.5f, {0.001f, 0.05f, 0.4f, 0.08f}});
        }
    }
    return t;
}

// A major, then G major, three seconds each: the second starts as the first ends, for six seconds
// in all. The slow attack and release soften the change and the loop's seam.
std::vector<SynthTone> PadTones() {
    std::vector<SynthTone> t;
    const float chord[2][3] = {{220.0f, 277.18f, 329.63f}, {196.0f, 246.94f, 293.66f}};
    for (int c = 0; c < 2; ++c)
        for (float f : chord[c])
            t.push_back({Waveform::Sine, f, 0, 3.0f, c * 3.0f, 0.09f, 0.5f, {0.6f, 0.3f, 0.8f, 0.8f}});
    return t;
}

} // namespace

// Calling this creates any clip not yet made. A new sound must be listed here too, or code that
// walks the whole set will miss it.
std::vector<std::shared_ptr<const engine::AudioClip>> Sounds::All() {
    return {Click(), MenuBackground(), Music(),  Hit(),      EnemyPunch(), Shield(), Counter(),
            Hurt(),  Whoosh(),         WindUp(), KnockOut(), Win(),        Loss()};
}

std::shared_ptr<const engine::AudioClip> Sounds::Click() {
    static auto c = Synth::Render(
        "click", {{Waveform::Square, 880, 660, 0.05f, 0, 0.25f, 0.5f, {0.001f, 0.02f, 0.3f, 0.02f}}});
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
    // Noise supplies the smack and the falling sine the thud; both start at once.
    static auto c =
        Synth::Render("hit", {{Waveform::Noise, 0, 0, 0.12f, 0, 0.5f, 0.5f, {0.001f, 0.04f, 0.3f, 0.06f}},
                              {Waveform::Sine, 160, 60, 0.14f, 0, 0.6f, 0.5f, {0.001f, 0.05f, 0.4f, 0.07f}}});
    return c;
}

std::shared_ptr<const engine::AudioClip> Sounds::EnemyPunch() {
    // Its sine is lower and quieter than that of the player's hit, 120 to 50 Hz at 0.5 against 160
    // to 60 at 0.6.
    static auto c = Synth::Render(
        "enemyPunch", {{Waveform::Noise, 1800, 0, 0.1f, 0, 0.4f, 0.5f, {0.001f, 0.03f, 0.3f, 0.05f}},
                       {Waveform::Sine, 120, 50, 0.12f, 0, 0.5f, 0.5f, {0.001f, 0.04f, 0.3f, 0.06f}}});
    return c;
}

std::shared_ptr<const engine::AudioClip> Sounds::Shield() {
    // The second tone enters 0.02 s late, an octave above the first one's starting pitch.
    static auto c = Synth::Render(
        "shield", {{Waveform::Triangle, 1320, 1760, 0.25f, 0, 0.3f, 0.5f, {0.002f, 0.05f, 0.5f, 0.15f}},
                   {Waveform::Sine, 2640, 0, 0.2f, 0.02f, 0.12f, 0.5f, {0.002f, 0.05f, 0.4f, 0.12f}}});
    return c;
}

// Two quick rising notes over a bright ring, above the shield's own: the counter paid off.
std::shared_ptr<const engine::AudioClip> Sounds::Counter() {
    // The second note starts at 0.07 s, just before the first ends at 0.08, so they join without a
    // gap. The ring starts with it, an octave higher.
    static auto c = Synth::Render(
        "counter", {{Waveform::Square, 987.77f, 0, 0.08f, 0, 0.16f, 0.5f, {0.002f, 0.03f, 0.6f, 0.03f}},
                    {Waveform::Square, 1318.5f, 0, 0.22f, 0.07f, 0.16f, 0.5f, {0.002f, 0.05f, 0.5f, 0.12f}},
                    {Waveform::Sine, 2637, 3520, 0.3f, 0.07f, 0.1f, 0.5f, {0.002f, 0.08f, 0.3f, 0.18f}}});
    return c;
}

std::shared_ptr<const engine::AudioClip> Sounds::Hurt() {
    static auto c =
        Synth::Render("hurt", {{Waveform::Saw, 330, 140, 0.22f, 0, 0.3f, 0.5f, {0.002f, 0.06f, 0.5f, 0.1f}}});
    return c;
}

std::shared_ptr<const engine::AudioClip> Sounds::Whoosh() {
    // The 0.06 s attack makes this swell, where the blows use 0.001 and strike.
    static auto c = Synth::Render(
        "whoosh", {{Waveform::Noise, 3000, 600, 0.25f, 0, 0.18f, 0.5f, {0.06f, 0.08f, 0.5f, 0.1f}}});
    return c;
}

// A rising, buzzing two-note swell that cuts through the music: the cue to counter.
std::shared_ptr<const engine::AudioClip> Sounds::WindUp() {
    // The square runs at twice the saw's pitch at both ends, 520 to 1240 over 260 to 620, for the
    // same time, so the two stay an octave apart.
    static auto c = Synth::Render(
        "windUp", {{Waveform::Saw, 260, 620, 0.24f, 0, 0.22f, 0.5f, {0.02f, 0.05f, 0.8f, 0.06f}},
                   {Waveform::Square, 520, 1240, 0.24f, 0, 0.08f, 0.3f, {0.02f, 0.05f, 0.7f, 0.06f}}});
    return c;
}

// A heavy thud with a falling tail.
std::shared_ptr<const engine::AudioClip> Sounds::KnockOut() {
    // The triangle starts at 0.05 s and lasts 0.45, ending together with the sine at 0.5.
    static auto c = Synth::Render(
        "knockOut", {{Waveform::Sine, 140, 38, 0.5f, 0, 0.6f, 0.5f, {0.002f, 0.12f, 0.4f, 0.25f}},
                     {Waveform::Noise, 900, 0, 0.2f, 0, 0.35f, 0.5f, {0.001f, 0.06f, 0.3f, 0.1f}},
                     {Waveform::Triangle, 440, 110, 0.45f, 0.05f, 0.15f, 0.5f, {0.01f, 0.1f, 0.5f, 0.2f}}});
    return c;
}

// A rising major arpeggio that lands on a held chord.
std::shared_ptr<const engine::AudioClip> Sounds::Win() {
    std::vector<SynthTone> t;
    const float notes[4] = {523.25f, 659.25f, 783.99f, 1046.5f}; // C5 E5 G5 C6
    // Notes start 0.11 s apart and last 0.14, so they overlap slightly; the last is held for 0.7.
    for (int i = 0; i < 4; ++i)
        t.push_back({Waveform::Square,
                     notes[i],
                     0,
                     i == 3 ? 0.7f : 0.14f,
                     i * 0.11f,
                     0.16f,
                     0.5f,
                     {0.004f, 0.05f, 0.6f, 0.12f}});
    // The chord's start, 0.33, is three steps of 0.11, which puts it under the top note. If the
    // spacing changes, this must change with it.
    for (float f : {523.25f, 659.25f, 783.99f})
        t.push_back({Waveform::Triangle, f, 0, 0.75f, 0.33f, 0.14f, 0.5f, {0.01f, 0.1f, 0.7f, 0.35f}});
    static auto c = Synth::Render("win", t);
    return c;
}

// Three falling notes, the last one drooping.
std::shared_ptr<const engine::AudioClip> Sounds::Loss() {
    // The first two notes last 0.22 s and start 0.24 apart, leaving a short gap; the third glides
    // down to 220 Hz and ends at 1.18 s.
    static auto c = Synth::Render(
        "loss", {{Waveform::Triangle, 392.0f, 0, 0.22f, 0, 0.3f, 0.5f, {0.005f, 0.05f, 0.7f, 0.08f}},
                 {Waveform::Triangle, 349.23f, 0, 0.22f, 0.24f, 0.3f, 0.5f, {0.005f, 0.05f, 0.7f, 0.08f}},
                 {Waveform::Saw, 293.66f, 220.0f, 0.7f, 0.48f, 0.22f, 0.5f, {0.01f, 0.1f, 0.6f, 0.3f}}});
    return c;
}

} // namespace rumbo::content
