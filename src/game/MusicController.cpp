/*
 * Marks its object to survive scene loads, then starts the track on the AudioSource beside it,
 * which must be present.
 */
#include "game/MusicController.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"

#include <cassert>

namespace rumbo {

void MusicController::Awake() {
    engine::Engine::Current().DontDestroyOnLoad(sceneObject());
    _audioSource = GetComponent<engine::AudioSource>();
    assert(_audioSource);
    PlayMusic();
}

void MusicController::PlayMusic() {
    if (!_audioSource->isPlaying()) _audioSource->Play();
}

void MusicController::StopMusic() {
    _audioSource->Stop();
}

} // namespace rumbo
