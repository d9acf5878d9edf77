#pragma once
#include "engine/audio/AudioBackend.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource;
class Engine;

// Engine service: the sound device (a silent one until the front-end installs its own), the
// listener volume, and the sources that are sounding. Once per frame, in the draw phase, it
// hands their volume changes to the device and stops voices whose clip has run out; a source
// joins when it starts a voice and leaves when its last one ends.
class AudioSystem {
public:
    explicit AudioSystem(Engine& engine);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Voices already sounding stay with the old device (they are not moved); the clips asked to
    // be prepared are handed to the new one.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    // Clips the game will play soon (AudioBackend::Prepare), on this device and any later one.
    void Prepare(const std::shared_ptr<const AudioClip>& clip);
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
    size_t soundingSources() const { return sources_.size(); }
    // The per-frame hand-over to the device (the engine's hook calls it).
    void Sync();

private:
    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<std::weak_ptr<const AudioClip>> prepared_;
    std::vector<AudioSource*> sources_; // sounding, in the order they started
    float listenerVolume_ = 1;
    float musicVolume_ = 1;
    float soundVolume_ = 1;
    int nextVoice_ = 1;
};

} // namespace engine
