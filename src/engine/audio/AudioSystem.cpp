/*
 * Keeps the list of sounding sources and, through an end-of-frame hook, lets each one update its
 * voices on the current device. Sources are held as raw pointers, so one must be removed before it
 * is destroyed. The listed_ flag on the source mirrors its presence in the list, which makes Add
 * and Remove harmless to repeat.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), backend_(std::make_unique<NullAudioBackend>()) {
    engine_.AddHook(Phase::EndOfFrame, [this] { Sync(); });
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) {
        Log::Error("Audio: no backend given; keeping the current one");
        return;
    }
    backend_ = std::move(backend);
    // The list holds weak pointers, so preparing a clip does not keep it alive; those already gone
    // are dropped here.
    std::erase_if(prepared_, [](const auto& w) { return w.expired(); });
    for (const auto& w : prepared_)
        if (auto clip = w.lock()) backend_->Prepare(clip);
}

void AudioSystem::Prepare(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip) return;
    prepared_.push_back(clip);
    backend_->Prepare(clip);
}

void AudioSystem::SetBusVolumes(float music, float sound) {
    // A non-finite setting falls back to full volume, whereas SetListenerVolume keeps its old
    // value.
    musicVolume_ = std::isfinite(music) ? std::clamp(music, 0.0f, 1.0f) : 1.0f;
    soundVolume_ = std::isfinite(sound) ? std::clamp(sound, 0.0f, 1.0f) : 1.0f;
}

void AudioSystem::SetListenerVolume(float v) {
    if (!std::isfinite(v)) {
        Log::Warningf("Audio: listener volume {} ignored", v);
        return;
    }
    listenerVolume_ = std::clamp(v, 0.0f, 1.0f);
}

void AudioSystem::Add(AudioSource* s) {
    if (s->listed_) return;
    s->listed_ = true;
    sources_.push_back(s);
}

void AudioSystem::Remove(AudioSource* s) {
    if (!s->listed_) return;
    s->listed_ = false;
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void AudioSystem::Sync() {
    double now = engine_.time.unscaledTime;
    size_t out = 0;
    // Compacts in place, keeping order: if B of A, B, C has no voices left, C moves to index 1 and
    // the list shrinks to 2. Clearing listed_ lets B join again.
    for (AudioSource* s : sources_) {
        s->Sync(*backend_, now, listenerVolume_);
        if (s->hasVoices())
            sources_[out++] = s;
        else
            s->listed_ = false;
    }
    sources_.resize(out);
}

} // namespace engine
