// The peak limiter at the end of the mix.
#include "engine/audio/MixLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Stereo frames of a sine at `amplitude` (a fraction of full scale) at 48 kHz.
std::vector<int16_t> Sine(float amplitude, float hz, size_t frames) {
    std::vector<int16_t> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>(
            std::lround(32767 * amplitude * std::sin(6.2831853f * hz * float(i) / 48000)));
        s[2 * i] = s[2 * i + 1] = v;
    }
    return s;
}

int Peak(const std::vector<int16_t>& s, size_t from = 0) {
    int p = 0;
    for (size_t i = from; i < s.size(); ++i)
        p = std::max(p, std::abs(int(s[i])));
    return p;
}

} // namespace

TEST(MixLimiter, QuietMixComesBackAtItsLevelLoudMixStaysUnderTheCeiling) {
    engine::MixLimiter quiet(48000, 2);
    auto q = Sine(0.2f, 440, 4800); // a mix at half volume: 0.2 here is 0.4 once given back
    quiet.Process(q.data(), 4800);
    EXPECT_NEAR(Peak(q), 0.4 * 32767, 40);
    EXPECT_EQ(quiet.limitedFrames(), 0u);

    // Several loud voices at once: twice full scale after the makeup gain.
    engine::MixLimiter loud(48000, 2);
    auto l = Sine(1.0f, 440, 9600);
    loud.Process(l.data(), 9600);
    EXPECT_LE(Peak(l), std::lround(0.89 * 32767) + 1);
    EXPECT_GT(Peak(l), 0.8 * 32767); // limited, not muted
    EXPECT_GT(loud.limitedFrames(), 0u);
    int atFullScale = 0;
    for (int16_t v : l)
        atFullScale += std::abs(int(v)) >= 32767;
    EXPECT_EQ(atFullScale, 0);
}

TEST(MixLimiter, TheGainComesBackAfterALoudMoment) {
    engine::MixLimiter lim(48000, 2);
    auto burst = Sine(1.0f, 200, 2400);
    lim.Process(burst.data(), 2400);
    EXPECT_LT(lim.gain(), 0.5f);
    auto after = Sine(0.2f, 440, 48000); // a second of quiet mix
    lim.Process(after.data(), 48000);
    EXPECT_GT(lim.gain(), 0.99f);
    EXPECT_NEAR(Peak(after, after.size() - 9600), 0.4 * 32767, 60);

    std::vector<float> f{0.9f, -0.9f, 0.1f, -0.1f}; // float streams are limited the same way
    engine::MixLimiter fl(48000, 2);
    fl.Process(f.data(), 2);
    EXPECT_LE(std::fabs(f[0]), 0.8901f);
}
