// The music runs for the whole run: once started it goes on through scene loads and through every
// later ask to play, instead of starting its track over.
#include "game/MusicController.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Music {
    engine::Engine e;
    testsupport::FrameDriver frames{e};
    engine::AudioSource* source = nullptr;

    Music() {
        e.SetBuildList({{"First",
                         [this](engine::Scene& s) {
                             auto* o = s.CreateObject("MusicController");
                             source = o->AddComponent<engine::AudioSource>();
                             source->clip =
                                 engine::AudioClip::FromFloat("music", std::vector<float>(441000, 0.1f),
                                                              44100); // ten seconds
                             source->loop = true;
                             source->playOnAwake = false;
                             o->AddComponent<rumbo::MusicController>();
                         }},
                        {"Menu", [](engine::Scene& s) { s.CreateObject("Menu"); }}});
        e.LoadScene(0);
        frames.Step();
    }
    void Ask(const char* message) { e.Find("MusicController")->SendMessage(message); }
};

TEST(Music, StartsOnceAndAnotherAskToPlayGoesOnWhereItWas) {
    Music m;
    ASSERT_TRUE(m.source->isPlaying());
    m.frames.RunFor(2);
    const float before = m.source->time();
    ASSERT_GT(before, 1.5f);
    m.Ask("PlayMusic");
    EXPECT_GE(m.source->time(), before) << "the track started over";

    m.e.LoadScene("Menu"); // a new scene: the music object survives it and plays on
    m.frames.RunFor(1);
    ASSERT_NE(m.e.Find("MusicController"), nullptr);
    EXPECT_GT(m.source->time(), before + 0.9f);

    m.Ask("StopMusic");
    EXPECT_FALSE(m.source->isPlaying());
    m.Ask("PlayMusic"); // stopped, it starts from the beginning
    EXPECT_TRUE(m.source->isPlaying());
    EXPECT_LT(m.source->time(), 0.1f);
}

} // namespace
