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

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, std::vector<float> samples, int rate) {
    bool ok = RateOk(name, rate, samples.size());
    auto c = std::shared_ptr<AudioClip>(new AudioClip(std::move(name), ok ? rate : 0));
    c->isFloat_ = true;
    if (!ok) return c;
    size_t bad = 0;
    for (float& s : samples) {
        if (!std::isfinite(s)) {
            s = 0;
            ++bad;
        }
        s = std::clamp(s, -1.0f, 1.0f);
    }
    if (bad) Log::Warningf("Audio clip '{}': {} samples were not numbers and are silent", c->name_, bad);
    c->floats_ = std::move(samples);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, std::vector<int16_t> samples, int rate) {
    bool ok = RateOk(name, rate, samples.size());
    auto c = std::shared_ptr<AudioClip>(new AudioClip(std::move(name), ok ? rate : 0));
    c->isFloat_ = false;
    if (ok) c->ints_ = std::move(samples);
    return c;
}

float AudioClip::Sample(size_t i) const {
    if (isFloat_) return i < floats_.size() ? floats_[i] : 0.0f;
    return i < ints_.size() ? static_cast<float>(ints_[i]) / 32768.0f : 0.0f;
}

std::vector<int16_t> AudioClip::ToInt16() const {
    if (!isFloat_) return ints_;
    std::vector<int16_t> out(floats_.size());
    for (size_t i = 0; i < floats_.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(floats_[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

} // namespace engine
