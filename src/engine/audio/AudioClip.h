#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Mono PCM made in code (every sound of the game is synthesized). Samples are kept in the form
// they were given: floats in -1..1, or 16-bit integers. Immutable once made, shared by every
// source and by the audio backend while it plays it.
//
// A clip may be deferred: its length is known at once and its samples are made the first time
// anything reads them (LoadAudioData, or any of the sample accessors), on whichever thread that
// is. A run that never plays it (no sound device, headless) never pays for it. Reading from
// several threads at once is safe; the samples are made once.
class AudioClip {
public:
    // A bad rate or an empty sample list is logged and gives a silent clip of no length.
    static std::shared_ptr<AudioClip> FromFloat(std::string name, std::vector<float> samples, int sampleRate);
    static std::shared_ptr<AudioClip> FromInt16(std::string name, std::vector<int16_t> samples,
                                                int sampleRate);
    // `make` returns `sampleCount` floats in -1..1 when first asked (fewer are padded with
    // silence, more are cut).
    static std::shared_ptr<AudioClip> Deferred(std::string name, size_t sampleCount, int sampleRate,
                                               std::function<std::vector<float>()> make);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int frequency() const { return sampleRate_; } // samples per second
    size_t samples() const { return count_; }
    int channels() const { return 1; }
    // Seconds.
    float length() const { return sampleRate_ > 0 ? static_cast<float>(samples()) / sampleRate_ : 0.0f; }
    bool isFloat() const { return isFloat_; }
    // Makes a deferred clip's samples now (a worker does it ahead of the first play).
    void LoadAudioData() const;
    bool loaded() const { return loaded_.load(std::memory_order_acquire); }
    // Sample i in -1..1 (0 past the end).
    float Sample(size_t i) const;
    const std::vector<float>& floatData() const;
    const std::vector<int16_t>& int16Data() const;
    // The whole clip as 16-bit samples (what a mixer takes).
    std::vector<int16_t> ToInt16() const;

private:
    AudioClip(std::string name, int rate) : name_(std::move(name)), sampleRate_(rate) {}
    void SetFloats(std::vector<float> samples) const;

    std::string name_;
    int sampleRate_ = 0;
    bool isFloat_ = true;
    size_t count_ = 0;
    // Made once, then never changed: the samples, and what makes them for a deferred clip.
    mutable std::once_flag made_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::vector<float> floats_;
    mutable std::atomic<bool> loaded_{true};
    std::vector<int16_t> ints_;
};

} // namespace engine
