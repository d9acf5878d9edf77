#pragma once
#include "engine/audio/AudioBackend.h"

#include <map>

namespace engine {

// Plays nothing; remembers what would be sounding so that tests can look.
class NullAudioBackend : public AudioBackend {
public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volume = 0;
        bool loop = false;
    };

    void Play(int voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) override {
        voices_[voice] = {std::move(clip), volume, loop};
        ++playCount_;
    }
    void Stop(int voice) override { voices_.erase(voice); }
    void SetVolume(int voice, float volume) override {
        if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
    }

    // Voices started and not stopped (a finished one-shot stays here until the system stops it).
    const std::map<int, Voice>& voices() const { return voices_; }
    int playCount() const { return playCount_; }

private:
    std::map<int, Voice> voices_;
    int playCount_ = 0;
};

} // namespace engine
