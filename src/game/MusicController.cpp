#include "game/MusicController.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"

namespace rumbo {

void MusicController::Awake() {
    engine::Engine::Current().DontDestroyOnLoad(sceneObject());
    _audioSource = GetComponent<engine::AudioSource>();
    PlayMusic();
}

void MusicController::PlayMusic() {
    if (_audioSource && !_audioSource->isPlaying()) _audioSource->Play();
}

void MusicController::StopMusic() {
    if (_audioSource) _audioSource->Stop();
}

} // namespace rumbo
