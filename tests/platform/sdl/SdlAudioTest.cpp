#include "platform/sdl/SdlAudio.h"

#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>

using platform::sdl::SdlAudio;

namespace {

// SDL's dummy driver mixes in real time into nothing: the mixer's bookkeeping runs as on a sound card.
std::unique_ptr<SdlAudio> OpenDummy() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    auto a = SdlAudio::Open(why);
    EXPECT_TRUE(a) << why;
    return a;
}

} // namespace

TEST(SdlAudio, PlaysStopsAndLoopsVoices) {
    auto audio = OpenDummy();
    ASSERT_TRUE(audio);
    auto beep = engine::Synth::Tone("beep", engine::Waveform::Square, 440, 0.05f);
    auto music = engine::Synth::Tone("music", engine::Waveform::Sine, 220, 0.05f);
    audio->Play(1, beep, 0.8f, false);
    audio->Play(2, music, 0.5f, true);
    EXPECT_TRUE(audio->IsSounding(1));
    EXPECT_TRUE(audio->IsSounding(2));
    SDL_Delay(300); // several times the clip's length
    EXPECT_FALSE(audio->IsSounding(1));
    EXPECT_TRUE(audio->IsSounding(2)); // the loop goes on
    audio->Stop(2);
    EXPECT_FALSE(audio->IsSounding(2));
    audio->Stop(99); // an unknown voice is no fault
    audio->SetVolume(99, 1);
    EXPECT_EQ(audio->soundingVoices(), 0);
}

TEST(SdlAudio, ConvertsEachClipOnceToTheDeviceAndLetsItGoWithTheClip) {
    auto audio = OpenDummy();
    ASSERT_TRUE(audio);
    auto clip = engine::Synth::Tone("hit", engine::Waveform::Noise, 0, 0.5f, 0.5f, {}, 22050);
    const engine::AudioClip* raw = clip.get();
    audio->Play(1, clip, 1, false);
    audio->Play(2, clip, 1, false);
    EXPECT_EQ(audio->cachedClips(), 1u);
    // Half a second of 16-bit samples on every device channel, at the device's rate.
    double expect = 0.5 * audio->deviceFrequency() * audio->deviceChannels() * 2;
    EXPECT_NEAR(double(audio->ConvertedBytes(raw)), expect, expect * 0.02);
    audio->Stop(1);
    audio->Stop(2);
    clip.reset();
    auto other = engine::Synth::Tone("other", engine::Waveform::Sine, 300, 0.05f);
    audio->Play(3, other, 1, false);
    // Only the clip that still lives keeps its converted sound (the new clip may even have the
    // old one's address, so the count is what tells).
    EXPECT_EQ(audio->cachedClips(), 1u);
    EXPECT_NEAR(double(audio->ConvertedBytes(other.get())), expect / 10, expect * 0.01);
    (void)raw;
}

TEST(SdlAudio, MoreVoicesThanChannelsSendTheOldestOneShotAway) {
    auto audio = OpenDummy();
    ASSERT_TRUE(audio);
    auto music = engine::Synth::Tone("music", engine::Waveform::Sine, 220, 0.5f);
    auto shot = engine::Synth::Tone("shot", engine::Waveform::Square, 880, 2.0f);
    audio->Play(1, music, 1, true);
    for (int v = 2; v < 2 + SdlAudio::kMaxChannels + 5; ++v)
        audio->Play(v, shot, 1, false);
    EXPECT_TRUE(audio->IsSounding(1));  // the music keeps its channel
    EXPECT_FALSE(audio->IsSounding(2)); // the oldest one-shot gave way
    EXPECT_TRUE(audio->IsSounding(2 + SdlAudio::kMaxChannels + 4));
    EXPECT_EQ(audio->soundingVoices(), SdlAudio::kMaxChannels);
}
