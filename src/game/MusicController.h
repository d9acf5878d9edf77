#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class AudioSource;
}

namespace rumbo {

// Background music that keeps playing across every scene change. It makes no check for another
// music object, so it belongs in a scene that is loaded once per run (the first scene).
class MusicController : public engine::Component {
    RUMBO_COMPONENT(MusicController, engine::Component)
public:
    void Awake() override;
    // Starts the music unless it already plays: a running track is never restarted.
    void PlayMusic();
    void StopMusic();

    RUMBO_MESSAGES(RUMBO_MESSAGE(MusicController, PlayMusic), RUMBO_MESSAGE(MusicController, StopMusic))

private:
    engine::Ref<engine::AudioSource> _audioSource;
};

} // namespace rumbo
