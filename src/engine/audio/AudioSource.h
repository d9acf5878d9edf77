#pragma once
#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class AudioBackend;

// Plays clips on this object. Sound runs on real time: the game's time scale (pause, slow
// motion) neither stops nor slows it, so a clip of length L started at real time t is playing
// until t + L. A looping clip plays until stopped. Disabling the source (or its object) stops it.
class AudioSource : public Component {
    RUMBO_COMPONENT(AudioSource, Component)
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1; // 0..1
    bool loop = false;
    bool playOnAwake = true; // play `clip` whenever the source is enabled
    bool mute = false;
    bool isMusic = false; // follows the music volume setting rather than the sound one

    // Starts `clip` from its beginning (restarting it if it plays). One-shots go on.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays `oneShot` once on top of whatever plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    // True while the clip or a one-shot is sounding.
    bool isPlaying() const;
    // Seconds into the clip (0 when it is not playing).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The audio system's per-frame hand-over (volumes, finished voices).
    void Sync(AudioBackend& backend, double now, float listenerVolume);
    bool hasVoices() const { return main_ || !shots_.empty(); }

private:
    friend class AudioSystem;
    struct Voice {
        int id = 0;
        std::shared_ptr<const AudioClip> clip;
        double start = 0; // real seconds
        bool loop = false;
        float volumeScale = 1;
        float sentVolume = 0;
    };
    bool CanPlay(const char* what, const std::shared_ptr<const AudioClip>& c) const;
    float Effective(const Voice& v, float listenerVolume) const;
    static bool Sounding(const Voice& v, double now);
    void StartVoice(Voice& v);

    std::optional<Voice> main_;
    std::vector<Voice> shots_;
    bool listed_ = false; // in the audio system's list of sounding sources
};

} // namespace engine
