#pragma once
#include "engine/audio/AudioClip.h"

#include <memory>

namespace engine {

// What the game's audio needs from a sound device. Voices are numbered by the caller (the audio
// system), never reused within a run. The backend mixes on its own clock; the engine decides
// when a voice counts as finished, from the clip's length. The windowed front-end implements
// this with a mixer; headless runs use NullAudioBackend.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts `clip` at `volume` (0..1, already multiplied by the listener volume).
    virtual void Play(int voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // The clip will be played soon: a device may make and convert its samples now, off the main
    // thread, so that the first play does not wait for them. A silent device does nothing.
    virtual void Prepare(const std::shared_ptr<const AudioClip>& clip) { (void)clip; }
};

} // namespace engine
