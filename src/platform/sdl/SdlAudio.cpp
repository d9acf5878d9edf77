/*
 * Plays voices on SDL2_mixer channels. Play stops the voice's old sound, clears out finished ones,
 * gets a converted chunk and a channel, then records the pairing in channelState_ and
 * voiceChannel_, which have to agree. Those tables belong to the calling thread; the worker shares
 * just the queue, under queueMutex_, and the mixer's callback uses the limiter and an atomic
 * counter. Prepare gets samples made early, but conversion to the device's format waits for the
 * first play.
 */
#include "platform/sdl/SdlAudio.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform::sdl {

namespace {

// A Linux machine with no sound card and no sound server: opening a device would only fill the
// console with the sound library's complaints.
bool NoSoundHere() {
#if defined(__linux__) && !defined(__ANDROID__)
    // A driver chosen by hand is tried even on a machine without a card.
    if (std::getenv("SDL_AUDIODRIVER")) return false;
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return false;
    const char* rt = std::getenv("XDG_RUNTIME_DIR");
    if (rt && *rt) {
        std::filesystem::path dir(rt);
        // Sockets that PulseAudio and PipeWire keep in the user's runtime directory: either one
        // can play without a local card.
        for (const char* s : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(dir / s, ec)) return false;
    }
    if (std::getenv("PULSE_SERVER")) return false;
    return true;
#else
    return false;
#endif
}

} // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string& why) {
    if (NoSoundHere()) {
        why = "no sound card or sound server";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no sound device (") + SDL_GetError() + ")";
        return nullptr;
    }
    // 1024 frames at 48 kHz: about 21 ms, short enough that a punch sounds with its hit.
    if (Mix_OpenAudioDevice(48000, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        why = std::string("no sound device (") + Mix_GetError() + ")";
        // Undoes the SDL_InitSubSystem above, since no SdlAudio exists yet whose destructor would.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto a = std::unique_ptr<SdlAudio>(new SdlAudio());
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may have been opened with another rate or channel count than asked for, so
    // conversion and limiter go by what it reports.
    Mix_QuerySpec(&freq, &format, &channels);
    a->frequency_ = freq;
    a->format_ = format;
    a->channels_ = channels;
    Mix_AllocateChannels(16);
    a->channelState_.resize(16);
    if (format == AUDIO_S16SYS) {
        a->limiter_ = std::make_unique<engine::MixLimiter>(freq, channels);
        // 1 / 0.5 = 2: doubles the mix to undo the halving in MixerVolume.
        a->limiter_->makeupGain = 1.0f / kHeadroom;
        // Hooked up last, because the audio thread may call PostMix at once and needs the limiter
        // complete.
        Mix_SetPostMix(&SdlAudio::PostMix, a.get());
    } else {
        engine::Log::Warning("audio: the sound device took another sample format; the mix is not limited");
    }
    return a;
}

// The order matters: the worker is joined while the queue still exists, the callback is unhooked
// before the limiter goes, and the channels are halted before the chunks they read are freed.
// Joining waits for a clip the worker has already begun.
SdlAudio::~SdlAudio() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        stopping_ = true;
        queue_.clear();
    }
    queued_.notify_all();
    if (worker_.joinable()) worker_.join();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_)
        Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Prepare(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (!clip || clip->loaded()) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // The browser build has no threads: the samples are made now, while the scene loads, rather
    // than at the clip's first play in the middle of a fight.
    clip->LoadAudioData();
    return;
#endif
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(clip);
    }
    // A notify sent before the new thread waits is not lost, because the wait checks the queue
    // first.
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    queued_.notify_one();
}

void SdlAudio::Work() {
    for (;;) {
        // Declared inside the loop so the worker lets go of the clip before it sleeps again.
        std::shared_ptr<const engine::AudioClip> clip;
        {
            // The lock covers the queue only; samples are made after it is released, so Prepare
            // does not wait for them.
            std::unique_lock<std::mutex> lock(queueMutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            clip = std::move(queue_.front());
            queue_.pop_front();
        }
        // A play that comes first waits for this one rather than making the samples twice.
        clip->LoadAudioData();
    }
}

// Entries are keyed by the clip's address. An expired owner means the clip is gone and its address
// may now belong to another, so the old chunk is dropped and a new one made. Returns null for a
// clip with no samples or one that cannot be converted.
Mix_Chunk* SdlAudio::ChunkFor(const std::shared_ptr<const engine::AudioClip>& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end() && !it->second.owner.expired()) return it->second.chunk;
    if (it != chunks_.end()) {
        Mix_FreeChunk(it->second.chunk);
        chunks_.erase(it);
    }
    std::vector<int16_t> mono = clip->ToInt16();
    if (mono.empty() || clip->frequency() <= 0) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->frequency(), format_, Uint8(channels_), frequency_) <
        0) {
        engine::Log::Warningf("audio: cannot convert clip '{}' ({})", clip->name(), SDL_GetError());
        return nullptr;
    }
    Converted c;
    c.owner = clip;
    const size_t bytes = mono.size() * sizeof(int16_t);
    // SDL converts in place and needs len_mult times the input: 1000 mono samples are 2000 bytes,
    // so a len_mult of 4 takes an 8000-byte buffer.
    c.pcm.resize(bytes * size_t(std::max(1, cvt.len_mult)));
    std::memcpy(c.pcm.data(), mono.data(), bytes);
    cvt.len = int(bytes);
    cvt.buf = c.pcm.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        engine::Log::Warningf("audio: cannot convert clip '{}' ({})", clip->name(), SDL_GetError());
        return nullptr;
    }
    c.pcm.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
    // The chunk borrows the buffer (QuickLoad does not copy or free it).
    c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), Uint32(c.pcm.size()));
    if (!c.chunk) return nullptr;
    Mix_Chunk* chunk = c.chunk;
    // Moving the vector keeps its storage where it is, so the chunk's pointer into pcm stays
    // valid.
    chunks_[clip.get()] = std::move(c);
    return chunk;
}

// Finished channels come first: dropping their clips can expire the owners, and the second loop
// then frees those chunks in the same call.
void SdlAudio::Purge() {
    for (size_t ch = 0; ch < channelState_.size(); ++ch)
        if (channelState_[ch].clip && !Mix_Playing(int(ch))) {
            voiceChannel_.erase(channelState_[ch].voice);
            channelState_[ch] = Channel{};
        }
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.owner.expired()) {
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

// Takes an idle channel, else doubles the pool (16, 32, 64), else halts the oldest one-shot.
// Returns -1 when all 64 channels hold loops.
int SdlAudio::FreeChannel() {
    for (size_t ch = 0; ch < channelState_.size(); ++ch)
        if (!channelState_[ch].clip && !Mix_Playing(int(ch))) return int(ch);
    if (channelState_.size() < size_t(kMaxChannels)) {
        size_t n = std::min(channelState_.size() * 2, size_t(kMaxChannels));
        Mix_AllocateChannels(int(n));
        size_t first = channelState_.size();
        channelState_.resize(n);
        return int(first);
    }
    // Every channel busy: the oldest one-shot gives way (music and loops keep theirs).
    int oldest = -1;
    for (size_t ch = 0; ch < channelState_.size(); ++ch)
        if (!channelState_[ch].loop &&
            (oldest < 0 || channelState_[ch].startedAt < channelState_[size_t(oldest)].startedAt))
            oldest = int(ch);
    if (oldest >= 0) {
        if (!warnedFull_)
            engine::Log::Warning("audio: every mixer channel is busy; the oldest sound gives way");
        warnedFull_ = true;
        Mix_HaltChannel(oldest);
        voiceChannel_.erase(channelState_[size_t(oldest)].voice);
        channelState_[size_t(oldest)] = Channel{};
    }
    return oldest;
}

void SdlAudio::Play(int voice, std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop) {
    if (!clip) return;
    // A voice has one sound at a time. The old one stays stopped even if the new one turns out not
    // to be playable.
    Stop(voice);
    Purge();
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    int ch = FreeChannel();
    if (ch < 0) return;
    Mix_Volume(ch, MixerVolume(volume));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        engine::Log::Warningf("audio: cannot play '{}' ({})", clip->name(), Mix_GetError());
        return;
    }
    // The clip held here keeps its chunk from being purged while it plays; the rising number ranks
    // plays by age for FreeChannel.
    channelState_[size_t(ch)] = {voice, std::move(clip), ++started_, loop};
    voiceChannel_[voice] = ch;
}

// The channel's own record must name the voice too, so an outdated mapping gives -1 rather than
// someone else's channel.
int SdlAudio::ChannelOf(int voice) const {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end()) return -1;
    int ch = it->second;
    return ch >= 0 && size_t(ch) < channelState_.size() && channelState_[size_t(ch)].voice == voice ? ch : -1;
}

void SdlAudio::Stop(int voice) {
    int ch = ChannelOf(voice);
    voiceChannel_.erase(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channelState_[size_t(ch)] = Channel{};
}

void SdlAudio::SetVolume(int voice, float volume) {
    int ch = ChannelOf(voice);
    if (ch < 0) return;
    Mix_Volume(ch, MixerVolume(volume));
}

// Full volume gives 1 * (0.5 * 128) = 64 and 0.5 gives 32. NaN and infinity become silence.
int SdlAudio::MixerVolume(float volume) {
    const float v = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    return int(std::lround(v * (kHeadroom * MIX_MAX_VOLUME)));
}

// Runs on the audio thread after each mix. A frame holds one sample per channel: 4096 bytes of
// stereo are 4096 / (2 * 2) = 1024 frames.
void SdlAudio::PostMix(void* self, uint8_t* stream, int bytes) {
    auto* a = static_cast<SdlAudio*>(self);
    if (!a || !a->limiter_ || bytes <= 0) return;
    const size_t frames = size_t(bytes) / (sizeof(int16_t) * size_t(std::max(1, a->channels_)));
    a->limiter_->Process(reinterpret_cast<int16_t*>(stream), frames);
    // Relaxed is enough: the number is read by itself and guards no other data.
    a->limitedFrames_.store(a->limiter_->limitedFrames(), std::memory_order_relaxed);
}

uint64_t SdlAudio::limitedFrames() const {
    return limitedFrames_.load(std::memory_order_relaxed);
}

void SdlAudio::Pause(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

// A paused voice still counts, as Mix_Playing does not look at pausing.
bool SdlAudio::IsSounding(int voice) const {
    int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Playing(ch);
}

int SdlAudio::soundingVoices() const {
    int n = 0;
    for (size_t ch = 0; ch < channelState_.size(); ++ch)
        if (channelState_[ch].clip && Mix_Playing(int(ch))) ++n;
    return n;
}

// Gives 0 for a clip that was only prepared, since the conversion happens in Play.
size_t SdlAudio::ConvertedBytes(const engine::AudioClip* clip) const {
    auto it = chunks_.find(clip);
    return it == chunks_.end() ? 0 : it->second.pcm.size();
}

} // namespace platform::sdl
