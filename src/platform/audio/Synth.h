#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Sound building blocks: oscillators, envelopes, filters and buffers. No SDL here, so the clips
// can be made and checked without a sound device. Everything is deterministic: noise comes from
// a seeded generator owned by whoever asks for it.
namespace rb::synth {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// xorshift32 white noise, -1..1.
class Noise {
  public:
    explicit Noise(uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<int32_t>(state_)) * (1.0f / 2147483648.0f);
    }
    float Uniform(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

  private:
    uint32_t state_;
};

// sin(2*pi*phase) from a table; phase in turns.
float SinTurns(float phase);
float MidiToHz(float note);

// Phase-accumulating oscillator. Square and saw are band-limited with PolyBLEP so high notes
// don't turn into fizz.
class Oscillator {
  public:
    explicit Oscillator(Wave w = Wave::Sine, uint32_t seed = 1, float startPhase = 0)
        : wave(w), phase_(startPhase), noise_(seed) {}
    Wave wave;
    float duty = 0.5f;
    float Next(float hz);

  private:
    float phase_;
    Noise noise_;
};

// Attack (linear), decay to sustain and release (both exponential, reaching silence at their
// stated times). A note is held for `gate` seconds, then released.
struct Adsr {
    float attack = 0.002f;
    float decay = 0.2f;
    float sustain = 0.0f;
    float release = 0.05f;
};

class Envelope {
  public:
    Envelope(const Adsr& a, float gateSeconds);
    float Next();
    bool done() const { return stage_ == Stage::Done; }

  private:
    enum class Stage { Attack, Decay, Release, Done };
    Stage stage_ = Stage::Attack;
    float level_ = 0, attackStep_, decayMul_, releaseMul_, sustain_, releaseStep_ = 0;
    long gateLeft_, releaseLeft_;
};

class OnePoleLowPass {
  public:
    void SetCutoff(float hz);
    float Process(float x) { return z_ += a_ * (x - z_); }
    void Reset(float v = 0) { z_ = v; }

  private:
    float a_ = 1, z_ = 0;
};

class OnePoleHighPass {
  public:
    void SetCutoff(float hz) { lp_.SetCutoff(hz); }
    float Process(float x) { return x - lp_.Process(x); }

  private:
    OnePoleLowPass lp_;
};

// Two-pole state-variable filter (trapezoidal), stable while its cutoff moves.
class Svf {
  public:
    void Set(float hz, float q);
    struct Out {
        float low, band, high;
    };
    Out Process(float x);

  private:
    float g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// Smooth saturation: linear near zero, never past +-1.
float SoftClip(float x);

// Interleaved float samples.
struct Buffer {
    int channels = 1;
    std::vector<float> data;
    Buffer() = default;
    Buffer(size_t frames, int ch) : channels(ch), data(frames * ch, 0.0f) {}
    static Buffer Seconds(float s, int ch = 1);
    size_t frames() const { return channels ? data.size() / channels : 0; }
    float seconds() const { return static_cast<float>(frames()) / kSampleRate; }
};

size_t ToFrames(float seconds);

// Adds a mono source into dst at a time, scaled and panned (-1 left .. +1 right; ignored for a
// mono dst). With wrap, whatever runs past the end comes round to the start (for loops).
void MixInto(Buffer& dst, const std::vector<float>& mono, float atSeconds, float gain, float pan = 0,
             bool wrap = false);
void MixInto(Buffer& dst, const Buffer& src, float atSeconds, float gain, bool wrap = false);

float Peak(const Buffer& b);
void Scale(Buffer& b, float gain);
void Normalise(Buffer& b, float peak);
void ApplySoftClip(Buffer& b, float drive);
// Short linear ramps so a one-shot starts and ends at zero.
void FadeEdges(Buffer& b, float inSeconds, float outSeconds);
// One-pole high pass over a loop, run twice round so the join has the settled filter state.
void RemoveDcLooped(Buffer& b, float hz);
void RemoveDc(Buffer& b, float hz);
// Feedback echo of `send` added to `out`, both the same length, over a loop (two passes, so the
// echoes of the end land on the start). Ping-pong bounces the echoes between left and right.
void LoopedEcho(const Buffer& send, Buffer& out, float seconds, float feedback, bool pingPong);

std::vector<int16_t> ToPcm16(const Buffer& b);

// ---- voices ----

enum class Sweep {
    None,
    Glide,   // exponential approach to the end pitch with time constant `sweepTime`
    Linear,  // even in pitch (log frequency) from start to end over `sweepTime`
};

// One synthesised note with its own envelope, pitch movement and filter.
struct Tone {
    Wave wave = Wave::Sine;
    float hz = 440;
    float hzEnd = 0;
    Sweep sweep = Sweep::None;
    float sweepTime = 0.1f;
    float duty = 0.5f;
    float vibratoHz = 0, vibratoSemis = 0;
    float detuneCents = 0;
    Adsr env;
    float gate = 0.1f;  // seconds held before release
    float gain = 1;
    // Low pass (state-variable) moving from lowpass to lowpassEnd over the note; 0 = none.
    float lowpass = 0, lowpassEnd = 0, lowpassTime = 0, resonance = 0.7f;
    float bandpass = 0, bandpassEnd = 0, bandQ = 2;  // band pass instead, 0 = none
    float highpass = 0;
    float drive = 0;  // saturation before the envelope
    uint32_t seed = 1;
    float length() const { return gate + env.release; }
};

// Renders a tone into `out` (resized to the tone's length).
void Render(const Tone& t, std::vector<float>& out);
std::vector<float> Render(const Tone& t);

// Inharmonic decaying partials (bells, metal rings, coins).
struct Partial {
    float ratio, gain, decay;
};
std::vector<float> Ring(float baseHz, const std::vector<Partial>& partials, float seconds,
                        float attack = 0.001f);

// A voice-like groan: a buzzy source through two formant band passes, with the pitch falling
// from hzStart to hzEnd and a wobble.
struct Groan {
    float hzStart = 220, hzEnd = 90, seconds = 0.6f;
    float formant1 = 600, formant2 = 1000, formant1End = 0, formant2End = 0;
    float wobbleHz = 6, wobbleSemis = 0.4f;
    float jitter = 0.1f;  // random pitch wander, semitones
    float breath = 0.1f;  // noise mixed into the source
    float attack = 0.03f;
    uint32_t seed = 7;
    float fade = 1.4f;  // how the level falls over the length; 0 holds it
};
std::vector<float> Render(const Groan& g);

}  // namespace rb::synth
