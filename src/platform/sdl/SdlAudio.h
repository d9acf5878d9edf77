#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixLimiter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace platform::sdl {

// The engine's sound device on SDL2_mixer: each voice plays on a mixer channel; clips (mono PCM
// made in code) are converted once to the device's format and kept while the clip lives. Music is
// a looping voice like any other, so it plays on across scene loads as long as its source lives.
// Main thread only, like the rest of the audio system; clips to be prepared are synthesized by a
// worker of its own meanwhile.
class SdlAudio : public engine::AudioBackend {
public:
    // Opens the default sound device; nothing, with a reason, when there is none.
    static std::unique_ptr<SdlAudio> Open(std::string& why);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void Play(int voice, std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void Prepare(const std::shared_ptr<const engine::AudioClip>& clip) override;

    // Holds every voice where it is (the window was minimised) and lets them go on.
    void Pause(bool paused);
    bool IsSounding(int voice) const;
    int soundingVoices() const;
    int deviceFrequency() const { return frequency_; }
    int deviceChannels() const { return channels_; }
    size_t cachedClips() const { return chunks_.size(); }
    // Bytes of device-format audio made for a clip (tests check the conversion by its length).
    size_t ConvertedBytes(const engine::AudioClip* clip) const;

    // Frames the mix limiter has turned down so far.
    uint64_t limitedFrames() const;

    static constexpr int kMaxChannels = 64;
    // Each voice is mixed at this fraction of its volume; the limiter's makeup gain gives it back.
    static constexpr float kHeadroom = 0.5f;

private:
    SdlAudio() = default;
    struct Converted {
        std::weak_ptr<const engine::AudioClip> owner;
        std::vector<uint8_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    struct Channel {
        int voice = 0;
        std::shared_ptr<const engine::AudioClip> clip; // kept alive while it plays
        uint64_t startedAt = 0;
        bool loop = false;
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<const engine::AudioClip>& clip);
    int FreeChannel();
    void Purge();
    int ChannelOf(int voice) const;
    void Work();
    static int MixerVolume(float volume);
    static void PostMix(void* self, uint8_t* stream, int bytes);

    int frequency_ = 0, channels_ = 0;
    uint16_t format_ = 0;
    uint64_t started_ = 0;
    bool warnedFull_ = false;
    std::unordered_map<const engine::AudioClip*, Converted> chunks_;
    std::vector<Channel> channelState_;
    std::unordered_map<int, int> voiceChannel_;
    std::unique_ptr<engine::MixLimiter> limiter_; // touched by the device thread only, once set
    std::atomic<uint64_t> limitedFrames_{0};

    std::thread worker_; // started by the first Prepare
    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<const engine::AudioClip>> queue_;
    bool stopping_ = false;
};

} // namespace platform::sdl
