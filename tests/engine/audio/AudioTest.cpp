#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include "TestNames.h"
#include <cmath>

using namespace engine;

namespace {
constexpr double kStep = 1.0 / 60.0;

// 1000 samples at 8000 Hz: 0.125 s, which ends between frames 7 and 8 at 60 fps.
std::shared_ptr<AudioClip> EighthSecond() {
    return AudioClip::FromFloat("blip", std::vector<float>(1000, 0.25f), 8000);
}

struct Fixture {
    Engine e;
    NullAudioBackend* backend;
    AudioSource* source;
    Fixture() {
        auto b = std::make_unique<NullAudioBackend>();
        backend = b.get();
        e.GetService<AudioSystem>().SetBackend(std::move(b));
        source = e.CreateObject("Speaker")->AddComponent<AudioSource>();
    }
};
} // namespace

TEST(AudioClipTest, LengthComesFromSamplesAndRateAndBadRatesAreSilent) {
    auto c = EighthSecond();
    EXPECT_FLOAT_EQ(c->length(), 0.125f);
    auto i = AudioClip::FromInt16("i", {0, 16384, -32768}, 3);
    EXPECT_FLOAT_EQ(i->length(), 1.0f);
    EXPECT_FLOAT_EQ(i->Sample(1), 0.5f);
    EXPECT_FLOAT_EQ(i->Sample(2), -1.0f);
    EXPECT_EQ(AudioClip::FromFloat("f", {1.0f, -0.5f}, 10)->ToInt16(), (std::vector<int16_t>{32767, -16384}));
    LogCapture log;
    auto bad = AudioClip::FromFloat("broken", {0.1f, 0.2f}, 0);
    EXPECT_EQ(bad->length(), 0);
    EXPECT_TRUE(log.Contains("Audio clip 'broken' has sample rate 0"));
}

// Sound runs on real time: pausing the game or slowing it does not stretch a clip.
class AudioTiming : public ::testing::TestWithParam<float> {};

TEST_P(AudioTiming, IsPlayingEndsAtTheClipLength) {
    Fixture f;
    f.e.SetTimeScale(GetParam());
    f.source->clip = EighthSecond();
    f.source->Play(); // at real time 0
    EXPECT_TRUE(f.source->isPlaying());
    for (int frame = 1; frame <= 7; ++frame) {
        f.e.Step(kStep);
        EXPECT_TRUE(f.source->isPlaying()) << "frame " << frame; // 7/60 = 0.117 s
    }
    f.e.Step(kStep); // 8/60 = 0.133 s
    EXPECT_FALSE(f.source->isPlaying());
    EXPECT_TRUE(f.backend->voices().empty()); // the finished voice was handed back
}

INSTANTIATE_TEST_SUITE_P(TimeScales, AudioTiming, ::testing::Values(1.0f, 0.5f, 0.0f), testnames::ByNumber{});

TEST(AudioSourceTest, LoopPlayStopAndOneShots) {
    Fixture f;
    f.source->clip = EighthSecond();
    f.source->loop = true;
    f.source->Play();
    for (int i = 0; i < 60; ++i)
        f.e.Step(kStep);
    EXPECT_TRUE(f.source->isPlaying());
    EXPECT_NEAR(f.source->time(), std::fmod(1.0, 0.125), 1e-6);
    f.source->Stop();
    EXPECT_FALSE(f.source->isPlaying());
    EXPECT_TRUE(f.backend->voices().empty());

    // A one-shot counts as playing; Play on top restarts only the clip.
    f.source->loop = false;
    f.source->PlayOneShot(AudioClip::FromFloat("long", std::vector<float>(8000, 0.1f), 8000), 0.5f);
    EXPECT_TRUE(f.source->isPlaying());
    f.source->Play();
    EXPECT_EQ(f.backend->voices().size(), 2u);
    for (int i = 0; i < 10; ++i)
        f.e.Step(kStep);
    EXPECT_TRUE(f.source->isPlaying()); // the 1 s one-shot goes on after the clip ended
    EXPECT_EQ(f.backend->voices().size(), 1u);
    EXPECT_FLOAT_EQ(f.backend->voices().begin()->second.volume, 0.5f);
}

TEST(AudioSourceTest, VolumesReachTheDeviceAndDisabledSourcesStaySilent) {
    Fixture f;
    f.source->clip = EighthSecond();
    f.source->loop = true;
    f.source->volume = 0.8f;
    f.source->Play();
    ASSERT_EQ(f.backend->voices().size(), 1u);
    EXPECT_FLOAT_EQ(f.backend->voices().begin()->second.volume, 0.8f);
    AudioListener::SetVolume(0.5f);
    f.e.Step(kStep);
    EXPECT_FLOAT_EQ(f.backend->voices().begin()->second.volume, 0.4f);
    f.source->mute = true;
    f.e.Step(kStep);
    EXPECT_FLOAT_EQ(f.backend->voices().begin()->second.volume, 0.0f);

    // Disabling stops it; a disabled source refuses to play.
    LogCapture log;
    f.source->SetEnabled(false);
    EXPECT_FALSE(f.source->isPlaying());
    f.source->Play();
    EXPECT_FALSE(f.source->isPlaying());
    EXPECT_TRUE(log.Contains("Cannot play on a disabled audio source (Speaker)"));
}

TEST(AudioSourceTest, PlayOnAwakeStartsTheClipWhenEnabled) {
    Engine e;
    SceneObject* o = e.CreateObject("Music");
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = EighthSecond();
    EXPECT_FALSE(s->isPlaying());
    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    s->playOnAwake = false;
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_FALSE(s->isPlaying());
}

TEST(SynthTest, ToneHasItsLengthAndEnvelope) {
    Envelope env{0.01f, 0.0f, 1.0f, 0.01f};
    auto c = Synth::Tone("beep", Waveform::Square, 100, 0.1f, 0.5f, env, 1000);
    EXPECT_EQ(c->samples(), 100u);
    EXPECT_FLOAT_EQ(c->length(), 0.1f);
    EXPECT_FLOAT_EQ(c->Sample(0), 0.0f);       // attack starts from silence
    EXPECT_FLOAT_EQ(c->Sample(20), 0.5f);      // sustain at full level, high half of the period
    EXPECT_FLOAT_EQ(c->Sample(60), -0.5f);     // low half (period 10 samples, duty 0.5)
    EXPECT_NEAR(c->Sample(99), -0.05f, 1e-6f); // low half, 1 sample before the end of a 10-sample release
    EXPECT_FLOAT_EQ(Synth::EnvelopeAt(env, 0.005f, 0.1f), 0.5f);
    // Stages longer than the tone shrink to fit it.
    EXPECT_FLOAT_EQ(Synth::EnvelopeAt({1, 0, 1, 1}, 0.25f, 1.0f), 0.5f);
}

TEST(SynthTest, NoiseIsRepeatableAndLeavesTheGameGeneratorAlone) {
    Engine e;
    e.random.InitState(7);
    float expected = Random::value();
    e.random.InitState(7);
    SynthTone t;
    t.wave = Waveform::Noise;
    t.frequency = 0;
    t.duration = 0.05f;
    auto a = Synth::Render("hit", {t}, 8000, 42);
    auto b = Synth::Render("hit", {t}, 8000, 42);
    auto c = Synth::Render("hit", {t}, 8000, 43);
    EXPECT_EQ(a->floatData(), b->floatData());
    EXPECT_NE(a->floatData(), c->floatData());
    EXPECT_EQ(Random::value(), expected);
}

TEST(SynthTest, TonesMixAtTheirStartTimes) {
    SynthTone low, high;
    low.duration = high.duration = 0.1f;
    low.envelope = high.envelope = {0, 0, 1, 0};
    low.frequency = high.frequency = 250; // a quarter period = 1 sample at 1000 Hz
    high.start = 0.2f;
    auto c = Synth::Render("two", {low, high}, 1000);
    EXPECT_EQ(c->samples(), 300u);
    EXPECT_NEAR(c->Sample(1), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(c->Sample(150), 0.0f); // the gap
    EXPECT_NEAR(c->Sample(201), 0.5f, 1e-5f);
}

TEST(AudioSystemTest, OnlySoundingSourcesAreListedAndFinishedOnesLeave) {
    Fixture f;
    auto& sys = f.e.GetService<AudioSystem>();
    for (int i = 0; i < 5; ++i)
        f.e.CreateObject("Quiet")->AddComponent<AudioSource>()->clip = EighthSecond();
    EXPECT_EQ(sys.soundingSources(), 0u);
    f.source->clip = EighthSecond();
    f.source->Play();
    EXPECT_EQ(sys.soundingSources(), 1u);
    for (int i = 0; i < 7; ++i)
        f.e.Step(kStep);
    EXPECT_EQ(sys.soundingSources(), 1u); // 0.117 s: still sounding
    f.e.Step(kStep);
    EXPECT_EQ(sys.soundingSources(), 0u);
    EXPECT_TRUE(f.backend->voices().empty()); // the device was told it ended
    f.source->Play();
    f.source->sceneObject()->SetActive(false);
    EXPECT_EQ(sys.soundingSources(), 0u);
}

// Synthesis is most of a launch: a clip made in code knows its length at once and makes its
// samples only when something reads them.
TEST(SynthTest, SamplesAreMadeOnFirstReadAndMatchWhatTheToneSays) {
    SynthTone t;
    t.wave = Waveform::Sine;
    t.frequency = 250;
    t.duration = 0.2f;
    t.envelope = {0, 0, 1, 0};
    auto c = Synth::Render("sine", {t}, 1000);
    EXPECT_FALSE(c->loaded());
    EXPECT_EQ(c->samples(), 200u);
    EXPECT_FLOAT_EQ(c->length(), 0.2f);
    c->LoadAudioData();
    EXPECT_TRUE(c->loaded());
    EXPECT_EQ(c->floatData().size(), 200u);
    EXPECT_NEAR(c->Sample(1), 0.5f, 1e-5f);
    EXPECT_EQ(c->ToInt16().size(), 200u);

    // A source plays it on the silent device without ever making it.
    Fixture f;
    auto lazy = Synth::Render("never", {t}, 1000);
    f.source->clip = lazy;
    f.source->Play();
    f.e.GetService<AudioSystem>().Prepare(lazy);
    EXPECT_TRUE(f.source->isPlaying());
    EXPECT_FALSE(lazy->loaded());
}

namespace {
// Remembers what it was asked to prepare.
class PreparingBackend : public NullAudioBackend {
public:
    std::vector<std::string> prepared;
    void Prepare(const std::shared_ptr<const AudioClip>& clip) override { prepared.push_back(clip->name()); }
};
} // namespace

TEST(AudioSystemTest, ClipsToPrepareReachADeviceInstalledLater) {
    Engine e;
    auto& sys = e.GetService<AudioSystem>();
    auto kept = Synth::Tone("kept", Waveform::Sine, 440, 0.1f);
    sys.Prepare(kept);
    sys.Prepare(Synth::Tone("gone", Waveform::Sine, 440, 0.1f)); // nobody holds it any more
    auto b = std::make_unique<PreparingBackend>();
    PreparingBackend* device = b.get();
    sys.SetBackend(std::move(b));
    EXPECT_EQ(device->prepared, (std::vector<std::string>{"kept"}));
}
