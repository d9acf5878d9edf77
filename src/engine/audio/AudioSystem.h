#pragma once
#include "engine/audio/AudioBackend.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource;
class Engine;

// Engine service: the sound device (a silent one until the front-end installs its own), the
// listener volume, and the sources of every loaded scene. Once per frame, in the draw phase, it
// hands volume changes to the device and stops voices whose clip has run out.
class AudioSystem {
public:
    explicit AudioSystem(Engine& engine);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Voices already sounding stay with the old device (they are not moved).
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    // Master volume of everything heard, 0..1.
    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float v);
    // The player's two volume settings: music sources and every other sound, each 0..1 on top of
    // the master volume.
    float busVolume(bool music) const { return music ? musicVolume_ : soundVolume_; }
    void SetBusVolumes(float music, float sound);

    int NextVoice() { return nextVoice_++; }
    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    // The per-frame hand-over to the device (the engine's hook calls it).
    void Sync();

private:
    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    float listenerVolume_ = 1;
    float musicVolume_ = 1;
    float soundVolume_ = 1;
    int nextVoice_ = 1;
};

} // namespace engine
