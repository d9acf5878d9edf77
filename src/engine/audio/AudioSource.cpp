/*
 * Turns play requests into numbered voices on the audio backend: one main voice for the clip, plus
 * any number of one-shots. Starting a voice puts the source on the AudioSystem's list, and the
 * system then calls Sync each frame to send volume changes and retire voices. Whether a voice has
 * ended is worked out from its start time and clip length on the unscaled clock; the backend is
 * not asked.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
AudioSystem& System() {
    return Engine::Current().GetService<AudioSystem>();
}
double Now() {
    return Engine::Current().time.unscaledTime;
}
} // namespace

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (auto* s = Engine::Current().FindService<AudioSystem>()) s->Remove(this);
}

bool AudioSource::CanPlay(const char* what, const std::shared_ptr<const AudioClip>& c) const {
    if (!isActiveAndEnabled()) {
        Log::Warningf("Cannot {} on a disabled audio source ({})", what, name());
        return false;
    }
    if (!c) {
        Log::Warningf("Audio source on {} has no clip to {}", name(), what);
        return false;
    }
    return true;
}

// Multiplies all the volume stages and clamps the product: volume 0.5, scale 1, listener 0.8 and
// bus 0.5 give 0.2. A volume that is not finite counts as silence.
float AudioSource::Effective(const Voice& v, float listenerVolume) const {
    if (mute) return 0;
    float vol = std::isfinite(volume) ? volume : 0.0f;
    return std::clamp(vol * v.volumeScale * listenerVolume * System().busVolume(isMusic), 0.0f, 1.0f);
}

// The end is exclusive: a 2 s clip started at 10 sounds until just before 12. A clip of no length
// sounds only if looped.
bool AudioSource::Sounding(const Voice& v, double now) {
    return v.loop || now < v.start + v.clip->length();
}

void AudioSource::StartVoice(Voice& v) {
    AudioSystem& sys = System();
    v.id = sys.NextVoice();
    v.start = Now();
    // Remembered so that Sync sends a volume only when it differs from the last one sent.
    v.sentVolume = Effective(v, sys.listenerVolume());
    sys.backend().Play(v.id, v.clip, v.sentVolume, v.loop);
    sys.Add(this);
}

void AudioSource::Play() {
    if (!CanPlay("play", clip)) return;
    // The old voice must be stopped before main_ is replaced, as its id is the only handle to it.
    if (main_) System().backend().Stop(main_->id);
    main_ = Voice{};
    main_->clip = clip;
    main_->loop = loop;
    StartVoice(*main_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!CanPlay("play a one-shot", oneShot)) return;
    Voice v;
    v.clip = std::move(oneShot);
    v.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
    // Fills in the id and start time, so it has to run before the voice is moved into shots_.
    StartVoice(v);
    shots_.push_back(std::move(v));
}

void AudioSource::Stop() {
    auto* sys = Engine::Current().FindService<AudioSystem>();
    if (!sys) return;
    if (main_) sys->backend().Stop(main_->id);
    for (auto& s : shots_)
        sys->backend().Stop(s.id);
    main_.reset();
    shots_.clear();
    sys->Remove(this);
}

bool AudioSource::isPlaying() const {
    double now = Now();
    if (main_ && Sounding(*main_, now)) return true;
    return std::any_of(shots_.begin(), shots_.end(), [&](const Voice& v) { return Sounding(v, now); });
}

float AudioSource::time() const {
    if (!main_) return 0;
    double now = Now();
    if (!Sounding(*main_, now)) return 0;
    double t = now - main_->start;
    double len = main_->clip->length();
    // 5 s into a 2 s loop reads as 1 s. The length test avoids fmod by zero, which gives NaN.
    if (main_->loop && len > 0) t = std::fmod(t, len);
    return static_cast<float>(t);
}

void AudioSource::Sync(AudioBackend& backend, double now, float listenerVolume) {
    auto sync = [&](Voice& v) {
        if (!Sounding(v, now)) {
            backend.Stop(v.id);
            return false;
        }
        float e = Effective(v, listenerVolume);
        if (e != v.sentVolume) {
            v.sentVolume = e;
            backend.SetVolume(v.id, e);
        }
        return true;
    };
    if (main_ && !sync(*main_)) main_.reset();
    // The predicate has side effects (it stops voices and sends volumes), which works because
    // remove_if applies it exactly once to each element.
    shots_.erase(std::remove_if(shots_.begin(), shots_.end(), [&](Voice& v) { return !sync(v); }),
                 shots_.end());
}

} // namespace engine
