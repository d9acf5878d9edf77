/*
 * Builds mono clips from floats, 16-bit integers or a function that makes floats later. The
 * factories check the rate first, and a refused clip ends up with rate and count 0. Reads of float
 * data go through LoadAudioData, which runs the stored function once and keeps its result; 16-bit
 * clips are read straight from ints_.
 */
#include "engine/audio/AudioClip.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool RateOk(const std::string& name, int rate, size_t count) {
    if (rate <= 0 || rate > 384000) {
        Log::Errorf("Audio clip '{}' has sample rate {}; it stays silent", name, rate);
        return false;
    }
    if (count == 0) Log::Warningf("Audio clip '{}' has no samples", name);
    return true;
}
} // namespace

void AudioClip::SetFloats(std::vector<float> samples) const {
    size_t bad = 0;
    for (float& s : samples) {
        // Infinities are caught here too, so they become silence rather than being clamped to full
        // scale.
        if (!std::isfinite(s)) {
            s = 0;
            ++bad;
        }
        s = std::clamp(s, -1.0f, 1.0f);
    }
    if (bad) Log::Warningf("Audio clip '{}': {} samples were not numbers and are silent", name_, bad);
    floats_ = std::move(samples);
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, std::vector<float> samples, int rate) {
    bool ok = RateOk(name, rate, samples.size());
    auto c = std::shared_ptr<AudioClip>(new AudioClip(std::move(name), ok ? rate : 0));
    c->isFloat_ = true;
    if (!ok) return c;
    c->count_ = samples.size();
    c->SetFloats(std::move(samples));
    return c;
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, std::vector<int16_t> samples, int rate) {
    bool ok = RateOk(name, rate, samples.size());
    auto c = std::shared_ptr<AudioClip>(new AudioClip(std::move(name), ok ? rate : 0));
    c->isFloat_ = false;
    if (ok) {
        c->count_ = samples.size();
        c->ints_ = std::move(samples);
    }
    return c;
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, size_t count, int rate,
                                               std::function<std::vector<float>()> make) {
    bool ok = RateOk(name, rate, count);
    auto c = std::shared_ptr<AudioClip>(new AudioClip(std::move(name), ok ? rate : 0));
    c->isFloat_ = true;
    if (ok && make) {
        c->count_ = count;
        c->make_ = std::move(make);
        c->loaded_ = false;
    }
    return c;
}

void AudioClip::LoadAudioData() const {
    // Callers that arrive while the samples are being made wait for them. If make_ throws, the
    // flag stays unset and the next read tries again.
    std::call_once(made_, [this] {
        if (!make_) return;
        std::vector<float> s = make_();
        // samples() has reported count_ since the clip was created, so the data must match it.
        s.resize(count_, 0.0f);
        SetFloats(std::move(s));
        make_ = nullptr; // what it captured is no longer needed
        // Pairs with the acquire load in loaded(): a thread that sees true also sees the finished
        // floats_.
        loaded_.store(true, std::memory_order_release);
    });
}

const std::vector<float>& AudioClip::floatData() const {
    LoadAudioData();
    return floats_;
}

const std::vector<int16_t>& AudioClip::int16Data() const {
    return ints_;
}

float AudioClip::Sample(size_t i) const {
    if (isFloat_) {
        const auto& f = floatData();
        return i < f.size() ? f[i] : 0.0f;
    }
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    return i < ints_.size() ? static_cast<float>(ints_[i]) / 32768.0f : 0.0f;
}

std::vector<int16_t> AudioClip::ToInt16() const {
    if (!isFloat_) return ints_;
    const auto& f = floatData();
    std::vector<int16_t> out(f.size());
    // Scaling by 32767 keeps 1.0 within int16_t; 0.5 becomes 16383.5 and rounds to 16384.
    for (size_t i = 0; i < f.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(f[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

} // namespace engine
