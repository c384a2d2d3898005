/*
 * Holds peaks under a ceiling by delaying the sound and turning it down before the peak comes out.
 * Each frame passes through three rings that share one write position: the samples, the gain each
 * needs, and the released gain whose average is applied. FinishMasterBus() feeds the mix through
 * in chunks, and the limiter's state carries over between them, so one limiter should serve one
 * continuous stream.
 */
#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace rb::audio {

// By default the look-ahead is 44100 * 1.5 / 1000, rounded to 66 frames, which gives a latency of
// 65.
PeakLimiter::PeakLimiter(int sampleRate, float ceiling, float lookaheadMs, float releaseMs)
    : length_(std::max(2, static_cast<int>(std::lround(sampleRate * lookaheadMs / 1000.0f)))),
      ceiling_(std::clamp(ceiling, 0.01f, 1.0f)),
      releaseCoeff_(1.0f - std::exp(-1.0f / std::max(1.0f, sampleRate * releaseMs / 1000.0f))) {
    Reset();
}

void PeakLimiter::Reset() {
    delay_.assign(2 * static_cast<size_t>(length_), 0.0f);
    needed_.assign(length_, 1.0f);
    held_.assign(length_, 1.0f);
    pos_ = 0;
    release_ = lastGain_ = 1;
}

void PeakLimiter::Process(float* stereo, int frames) {
    for (int f = 0; f < frames; ++f) {
        float& l = stereo[2 * f];
        float& r = stereo[2 * f + 1];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        needed_[pos_] = peak > ceiling_ ? ceiling_ / peak : 1.0f;
        // The lowest gain any frame still in the look-ahead needs...
        float lowest = 1.0f;
        for (float g : needed_) lowest = std::min(lowest, g);
        // ...reached at once, left slowly...
        release_ = std::min(lowest, release_ + (1.0f - release_) * releaseCoeff_);
        held_[pos_] = release_;
        // ...and smoothed over the look-ahead: the average of gains that each cover the frame
        // leaving the delay is no higher than what that frame needs.
        float sum = 0;
        for (float g : held_) sum += g;
        const float gain = std::min(1.0f, sum / static_cast<float>(length_));
        delay_[2 * pos_] = l;
        delay_[2 * pos_ + 1] = r;
        // The slot after the newest is the oldest, written length_ - 1 frames ago; the next frame
        // overwrites it.
        const int out = (pos_ + 1) % length_;
        l = delay_[2 * out] * gain;
        r = delay_[2 * out + 1] * gain;
        lastGain_ = gain;
        pos_ = out;
    }
}

void FinishMasterBus(int16_t* out, const float* effects, int frames, PeakLimiter& limiter) {
    constexpr int kChunk = 256;
    float buf[2 * kChunk];
    for (int start = 0; start < frames; start += kChunk) {
        const int n = std::min(kChunk, frames - start);
        int16_t* o = out + 2 * start;
        const float* e = effects + 2 * start;
        // Dividing by 32768 maps the lowest sample to -1; writing back with 32767 keeps +1 within
        // 16 bits.
        for (int i = 0; i < 2 * n; ++i) buf[i] = o[i] / 32768.0f + e[i];
        limiter.Process(buf, n);
        for (int i = 0; i < 2 * n; ++i)
            o[i] = static_cast<int16_t>(std::lrint(std::clamp(buf[i], -1.0f, 1.0f) * 32767.0f));
    }
}

}  // namespace rb::audio
