#pragma once
#include <cstdint>
#include <vector>

namespace rb::audio {

// The master bus's peak limiter: the sum of every voice and the music never reaches full scale.
// It looks ahead a short while, so the gain is already down when a peak arrives, lowers it along
// a smooth ramp (no clicks) and lets it back up slowly. A signal that stays under the ceiling
// passes unchanged, only delayed by latency() frames.
class PeakLimiter {
  public:
    explicit PeakLimiter(int sampleRate = 44100, float ceiling = 0.89f, float lookaheadMs = 1.5f,
                         float releaseMs = 80.0f);

    // Interleaved stereo frames, full scale 1.0, in place. Both sides share one gain, so the
    // stereo picture stays put.
    void Process(float* stereo, int frames);
    void Reset();

    int latency() const { return length_ - 1; }
    float ceiling() const { return ceiling_; }
    float gain() const { return lastGain_; }  // applied to the last frame

  private:
    int length_;
    float ceiling_;
    float releaseCoeff_;
    std::vector<float> delay_;   // stereo, length_ frames
    std::vector<float> needed_;  // the gain each of the last frames needs
    std::vector<float> held_;    // the release-limited gain of the last frames
    int pos_ = 0;
    float release_ = 1;
    float lastGain_ = 1;
};

// Finishes a buffer of the mix: out holds the music (16-bit stereo), effects the effect voices'
// sum (floats, full scale 1.0, one per sample); both are added, limited and written back to out.
void FinishMasterBus(int16_t* out, const float* effects, int frames, PeakLimiter& limiter);

}  // namespace rb::audio
