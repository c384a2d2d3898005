#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/audio/Limiter.h"

using namespace rb::audio;

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.2831853f;

// Many loud voices at once: sines of different pitches and phases, each at full scale, and a
// burst of noise hits on top. Their plain sum is many times full scale.
std::vector<float> LoudMix(int frames, int voices) {
    std::vector<float> mix(2 * static_cast<size_t>(frames), 0.0f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int v = 0; v < voices; ++v) {
        const float freq = 110.0f * (1 + v * 0.37f), phase = v * 0.9f;
        for (int f = 0; f < frames; ++f) {
            const float s = std::sin(kTwoPi * freq * f / kRate + phase);
            mix[2 * f] += s;
            mix[2 * f + 1] += v % 2 ? -s : s;
        }
    }
    for (int f = frames / 2; f < frames / 2 + 2000 && f < frames; ++f) {
        mix[2 * f] += 8 * noise(rng);
        mix[2 * f + 1] += 8 * noise(rng);
    }
    return mix;
}

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

TEST(PeakLimiter, ManyLoudVoicesNeverReachFullScale) {
    for (int voices : {2, 8, 32}) {
        SCOPED_TRACE(voices);
        std::vector<float> mix = LoudMix(kRate, voices);
        ASSERT_GT(Peak(mix), 1.5f);
        PeakLimiter limiter(kRate);
        // In buffers of the device's size, as the audio thread hands them over.
        for (size_t at = 0; at < mix.size(); at += 2 * 1024)
            limiter.Process(mix.data() + at, static_cast<int>(std::min<size_t>(1024, (mix.size() - at) / 2)));
        const float peak = Peak(mix);
        EXPECT_LE(peak, limiter.ceiling() + 1e-5f);
        EXPECT_LT(peak, 1.0f);
        EXPECT_GT(peak, 0.8f * limiter.ceiling()) << "the limiter should lower peaks, not silence the mix";
    }
}

TEST(PeakLimiter, QuietSignalsPassUnchangedOnlyDelayed) {
    PeakLimiter limiter(kRate);
    const int frames = 5000;
    std::vector<float> in(2 * frames);
    for (int f = 0; f < frames; ++f) {
        in[2 * f] = 0.85f * std::sin(kTwoPi * 440.0f * f / kRate);
        in[2 * f + 1] = 0.3f * std::sin(kTwoPi * 97.0f * f / kRate);
    }
    std::vector<float> out = in;
    limiter.Process(out.data(), frames);
    const int d = limiter.latency();
    ASSERT_GT(d, 0);
    for (int f = 0; f < d; ++f) EXPECT_EQ(out[2 * f], 0.0f);
    for (int f = d; f < frames; ++f) {
        ASSERT_EQ(out[2 * f], in[2 * (f - d)]) << f;
        ASSERT_EQ(out[2 * f + 1], in[2 * (f - d) + 1]) << f;
    }
    EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(PeakLimiter, TheGainComesBackAfterAPeak) {
    PeakLimiter limiter(kRate);
    std::vector<float> s(2 * kRate, 0.2f);
    for (int f = 1000; f < 1100; ++f) s[2 * f] = s[2 * f + 1] = 4.0f;  // one loud hit
    limiter.Process(s.data(), kRate);
    EXPECT_LE(Peak(s), limiter.ceiling() + 1e-5f);
    // Half a second later the quiet signal is back at (nearly) its own level.
    EXPECT_NEAR(s[2 * (kRate - 1)], 0.2f, 0.002f);
    EXPECT_GT(limiter.gain(), 0.99f);
}

TEST(MasterBus, TheMusicAndEveryVoiceSumBelowFullScaleIn16Bits) {
    const int frames = 8192;
    std::vector<int16_t> music(2 * frames);
    for (int f = 0; f < frames; ++f)
        music[2 * f] = music[2 * f + 1] = static_cast<int16_t>(30000 * std::sin(kTwoPi * 60.0f * f / kRate));
    std::vector<float> effects = LoudMix(frames, 24);
    PeakLimiter limiter(kRate);
    for (int at = 0; at < frames; at += 1024)
        FinishMasterBus(music.data() + 2 * at, effects.data() + 2 * at, 1024, limiter);
    int peak = 0;
    for (int16_t x : music) peak = std::max(peak, std::abs(static_cast<int>(x)));
    EXPECT_LT(peak, 32767);
    EXPECT_LE(peak, static_cast<int>(std::lround(limiter.ceiling() * 32767)) + 1);
    EXPECT_GT(peak, 20000);
}

}  // namespace
