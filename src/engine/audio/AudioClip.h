#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Mono PCM made in code (every sound of the game is synthesized). Samples are kept in the form
// they were given: floats in -1..1, or 16-bit integers. Immutable once made, shared by every
// source and by the audio backend while it plays it.
class AudioClip {
public:
    // A bad rate or an empty sample list is logged and gives a silent clip of no length.
    static std::shared_ptr<AudioClip> FromFloat(std::string name, std::vector<float> samples, int sampleRate);
    static std::shared_ptr<AudioClip> FromInt16(std::string name, std::vector<int16_t> samples,
                                                int sampleRate);

    const std::string& name() const { return name_; }
    int frequency() const { return sampleRate_; } // samples per second
    size_t samples() const { return isFloat_ ? floats_.size() : ints_.size(); }
    int channels() const { return 1; }
    // Seconds.
    float length() const { return sampleRate_ > 0 ? static_cast<float>(samples()) / sampleRate_ : 0.0f; }
    bool isFloat() const { return isFloat_; }
    // Sample i in -1..1 (0 past the end).
    float Sample(size_t i) const;
    const std::vector<float>& floatData() const { return floats_; }
    const std::vector<int16_t>& int16Data() const { return ints_; }
    // The whole clip as 16-bit samples (what a mixer takes).
    std::vector<int16_t> ToInt16() const;

private:
    AudioClip(std::string name, int rate) : name_(std::move(name)), sampleRate_(rate) {}
    std::string name_;
    int sampleRate_ = 0;
    bool isFloat_ = true;
    std::vector<float> floats_;
    std::vector<int16_t> ints_;
};

} // namespace engine
