/*
 * Synthesises sounds as float samples at 44.1 kHz, then mixes, shapes and converts them to 16-bit
 * PCM. The Render overloads and Ring build mono vectors one sample at a time: a source is stepped,
 * filtered where the voice uses filters, and scaled by a level that changes over time. MixInto
 * places such vectors in a mono or interleaved stereo Buffer, which the remaining functions edit
 * in place. Oscillators, envelopes and filters carry state between samples, so each instance
 * belongs to one signal and is stepped once per sample, with filter coefficients set before the
 * first Process.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rb::synth {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;
// Level change that counts as "reached": -60 dB.
constexpr float kSilenceLog = 6.9077553f;

// Built on the first call and shared afterwards. The extra last entry closes the cycle, so
// interpolation from entry 4095 can read entry 4096 without wrapping the index.
const std::array<float, kTableSize + 1>& SinTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[i] = static_cast<float>(std::sin(2.0 * M_PI * i / kTableSize));
        return t;
    }();
    return table;
}

float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Without SSE4.1, std::floor is a library call; this is the hot path of every oscillator.
float Wrap01(float p) {
    // The cast truncates towards zero, so -0.25 leaves -0.25 and the next line lifts it to 0.75. A
    // tiny negative input can round up to exactly 1. The whole part of p must fit in an int.
    float f = p - static_cast<float>(static_cast<int>(p));
    return f < 0 ? f + 1.0f : f;
}

// Moves by equal ratios, which suits frequencies: from 100 to 400, u = 0.5 gives 200 rather than
// 250. A ratio needs both ends above zero; otherwise it falls back to a straight line.
float ExpInterp(float a, float b, float u) {
    if (a <= 0 || b <= 0) return a + (b - a) * u;
    return a * std::pow(b / a, u);
}
}  // namespace

float SinTurns(float phase) {
    const auto& t = SinTable();
    float p = Wrap01(phase) * kTableSize;
    int i = static_cast<int>(p);
    // Wrap01 can return exactly 1, making i 4096. Stepping back to 4095 leaves f = 1, so the
    // result is the last entry and t[i + 1] stays in range.
    if (i >= kTableSize) i = kTableSize - 1;
    float f = p - static_cast<float>(i);
    return t[i] + (t[i + 1] - t[i]) * f;
}

float MidiToHz(float note) {
    // Note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880. Fractional notes work too.
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

float Oscillator::Next(float hz) {
    // The step is held to 0..0.5 turns, so the phase never runs backwards and the single
    // subtraction at the end is enough to wrap it.
    float dt = std::clamp(hz / kSampleRate, 0.0f, 0.5f);
    float t = phase_;
    float v = 0;
    switch (wave) {
        case Wave::Sine:
            v = SinTurns(t);
            break;
        case Wave::Saw:
            // A saw drops by 2 at the wrap, so the correction for a rising jump is subtracted.
            v = 2.0f * t - 1.0f - PolyBlep(t, dt);
            break;
        case Wave::Square: {
            v = t < duty ? 1.0f : -1.0f;
            v += PolyBlep(t, dt);
            // The falling edge sits at t = duty. Shifting the phase by 1 - duty moves that edge to
            // 0, where PolyBlep expects a jump; the sign is negative because the jump goes down.
            v -= PolyBlep(Wrap01(t + 1.0f - duty), dt);
            break;
        }
        case Wave::Triangle:
            // The quarter-turn shift lines the triangle up with the sine: 0 at t = 0, 1 at 0.25
            // and -1 at 0.75.
            v = 1.0f - 4.0f * std::fabs(Wrap01(t + 0.25f) - 0.5f);
            break;
        case Wave::Noise:
            v = noise_.Next();
            break;
    }
    phase_ += dt;
    if (phase_ >= 1.0f) phase_ -= 1.0f;
    return v;
}

Envelope::Envelope(const Adsr& a, float gateSeconds) {
    // With no attack time, a step of 2 overshoots full level at once and Next clamps it to 1.
    attackStep_ = a.attack > 0 ? 1.0f / (a.attack * kSampleRate) : 2.0f;
    // kSilenceLog is ln(1000), so multiplying by this once per sample leaves a thousandth of the
    // distance after the stated time. A time of zero gives a multiplier of 0, which jumps straight
    // to the target.
    decayMul_ = a.decay > 0 ? std::exp(-kSilenceLog / (a.decay * kSampleRate)) : 0.0f;
    releaseMul_ = a.release > 0 ? std::exp(-kSilenceLog / (a.release * kSampleRate)) : 0.0f;
    sustain_ = std::clamp(a.sustain, 0.0f, 1.0f);
    gateLeft_ = static_cast<long>(std::max(0.0f, gateSeconds) * kSampleRate);
    releaseLeft_ = static_cast<long>(std::max(0.0f, a.release) * kSampleRate);
}

float Envelope::Next() {
    // The gate counts down only during attack and decay, and cuts either short when it runs out.
    // Release then fades from whatever level was reached, so a gate shorter than the attack never
    // gets to full level. A zero gate gives silence.
    if (stage_ != Stage::Release && stage_ != Stage::Done && gateLeft_-- <= 0) stage_ = Stage::Release;
    switch (stage_) {
        case Stage::Attack:
            level_ += attackStep_;
            if (level_ >= 1.0f) {
                level_ = 1.0f;
                stage_ = Stage::Decay;
            }
            break;
        case Stage::Decay:
            level_ = sustain_ + (level_ - sustain_) * decayMul_;
            break;
        case Stage::Release:
            level_ *= releaseMul_;
            // The release leaves a small remainder, so when its time is up the level is forced to
            // exactly 0.
            if (releaseLeft_-- <= 0) {
                level_ = 0;
                stage_ = Stage::Done;
            }
            break;
        case Stage::Done:
            level_ = 0;
            break;
    }
    return level_;
}

void OnePoleLowPass::SetCutoff(float hz) {
    hz = std::clamp(hz, 1.0f, kSampleRate * 0.49f);
    // Only the coefficient changes and z_ is kept, so the cutoff can move in mid-signal without a
    // jump in the filter's state.
    a_ = 1.0f - std::exp(-2.0f * kPi * hz / kSampleRate);
}

void Svf::Set(float hz, float q) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
    // 0.45 of the rate.
    hz = std::clamp(hz, 10.0f, kSampleRate * 0.45f);
    g_ = std::tan(kPi * hz / kSampleRate);
    // Damping is the inverse of q, so a higher q rings longer and makes the band output louder, by
    // about q at the cutoff. The floor of 0.05 limits the damping to 20.
    k_ = 1.0f / std::max(q, 0.05f);
    a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

// ic1_ and ic2_ are the memories of the two integrators. The new band (v1) and low (v2) values are
// solved directly from the old memories and the input; both must be computed before either memory
// is updated.
Svf::Out Svf::Process(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

float SoftClip(float x) {
    // A rational tanh: cheap, smooth, and flat at +-1.
    if (x > 3.0f) return 1.0f;
    // The curve reaches exactly 1 at x = 3, since 3 * 36 / 108 = 1, so the cut-offs join it
    // without a step. Beyond that the formula would keep growing.
    if (x < -3.0f) return -1.0f;
    float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

Buffer Buffer::Seconds(float s, int ch) {
    return Buffer(ToFrames(s), ch);
}

size_t ToFrames(float seconds) {
    return static_cast<size_t>(std::lround(std::max(0.0f, seconds) * kSampleRate));
}

// Equal-power panning, scaled so that the centre leaves both sides at plain gain. Hard left gives
// the left side 1.414 times the gain and the right side 0.
void MixInto(Buffer& dst, const std::vector<float>& mono, float atSeconds, float gain, float pan, bool wrap) {
    const long n = static_cast<long>(dst.frames());
    if (n == 0 || mono.empty()) return;
    long start = std::lround(atSeconds * kSampleRate);
    float gl = gain, gr = gain;
    if (dst.channels == 2) {
        float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kPi * 0.25f;
        gl = gain * std::cos(a) * 1.41421356f;
        gr = gain * std::sin(a) * 1.41421356f;
    }
    // Copy in runs that don't cross the end; with wrap, the rest starts again at frame 0.
    const float* src = mono.data();
    long left = static_cast<long>(mono.size());
    if (wrap) {
        start %= n;
        // The remainder keeps the sign of a negative start, so adding n brings it into 0..n-1.
        if (start < 0) start += n;
    } else if (start < 0) {
        // Subtracting a negative start skips the samples that fall before time zero: with start =
        // -100 and 300 samples, the last 200 are mixed from frame 0.
        src -= start;
        left += start;
        start = 0;
    }
    float* d = dst.data.data();
    while (left > 0 && start < n) {
        long run = std::min(left, n - start);
        if (dst.channels == 2) {
            float* p = d + 2 * start;
            for (long i = 0; i < run; ++i) {
                p[2 * i] += src[i] * gl;
                p[2 * i + 1] += src[i] * gr;
            }
        } else {
            float* p = d + start;
            for (long i = 0; i < run; ++i) p[i] += src[i] * gl;
        }
        src += run;
        left -= run;
        // Without wrap, whatever did not fit is dropped. With wrap, a source longer than dst goes
        // round as many times as it needs and adds onto itself.
        if (!wrap) break;
        start = 0;
    }
}

void MixInto(Buffer& dst, const Buffer& src, float atSeconds, float gain, bool wrap) {
    if (src.channels == 1) {
        MixInto(dst, src.data, atSeconds, gain, 0, wrap);
        return;
    }
    // Stereo source: into stereo as is, into mono as the average.
    const size_t n = dst.frames();
    if (n == 0) return;
    long start = std::lround(atSeconds * kSampleRate);
    for (size_t i = 0; i < src.frames(); ++i) {
        long idx = start + static_cast<long>(i);
        // The casts keep the arithmetic signed, and adding n before the second remainder handles
        // negative positions: -1 in a loop of 100 frames becomes 99.
        if (wrap) idx = ((idx % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n);
        if (idx < 0) continue;
        if (idx >= static_cast<long>(n)) break;
        float l = src.data[2 * i] * gain, r = src.data[2 * i + 1] * gain;
        if (dst.channels == 2) {
            dst.data[2 * idx] += l;
            dst.data[2 * idx + 1] += r;
        } else {
            dst.data[idx] += 0.5f * (l + r);
        }
    }
}

float Peak(const Buffer& b) {
    float p = 0;
    for (float v : b.data) p = std::max(p, std::fabs(v));
    return p;
}

void Scale(Buffer& b, float gain) {
    for (float& v : b.data) v *= gain;
}

void Normalise(Buffer& b, float peak) {
    float p = Peak(b);
    // Silent or nearly silent buffers are left alone, because dividing by their peak would blow
    // up.
    if (p > 1e-9f) Scale(b, peak / p);
}

void ApplySoftClip(Buffer& b, float drive) {
    // A drive of 0 still shapes the signal: full scale comes out as 28 / 36, about 0.78.
    const float pre = 1.0f + drive;
    for (float& v : b.data) v = SoftClip(v * pre);
}

void FadeEdges(Buffer& b, float inSeconds, float outSeconds) {
    const size_t n = b.frames();
    // Each fade is limited to the buffer's length. A fade of zero frames skips its loop and so
    // never divides by zero; where the two overlap, both gains apply.
    size_t fin = std::min(n, ToFrames(inSeconds)), fout = std::min(n, ToFrames(outSeconds));
    for (size_t i = 0; i < fin; ++i)
        for (int c = 0; c < b.channels; ++c) b.data[i * b.channels + c] *= static_cast<float>(i) / fin;
    for (size_t i = 0; i < fout; ++i) {
        float g = static_cast<float>(i) / fout;  // 0 at the very last frame
        size_t f = n - 1 - i;
        for (int c = 0; c < b.channels; ++c) b.data[f * b.channels + c] *= g;
    }
}

void RemoveDcLooped(Buffer& b, float hz) {
    const size_t n = b.frames();
    for (int c = 0; c < b.channels; ++c) {
        OnePoleLowPass lp;
        lp.SetCutoff(hz);
        // This pass discards its output and only settles the filter, so the writing pass starts at
        // frame 0 with the state left by the end of the loop.
        for (size_t i = 0; i < n; ++i) lp.Process(b.data[i * b.channels + c]);
        for (size_t i = 0; i < n; ++i) {
            float& v = b.data[i * b.channels + c];
            v -= lp.Process(v);
        }
    }
}

void RemoveDc(Buffer& b, float hz) {
    const size_t n = b.frames();
    for (int c = 0; c < b.channels; ++c) {
        // Each channel gets a fresh filter starting at zero, so a constant offset is still present
        // at the first samples and dies away as the filter catches up.
        OnePoleLowPass lp;
        lp.SetCutoff(hz);
        for (size_t i = 0; i < n; ++i) {
            float& v = b.data[i * b.channels + c];
            v -= lp.Process(v);
        }
    }
}

void LoopedEcho(const Buffer& send, Buffer& out, float seconds, float feedback, bool pingPong) {
    const size_t n = out.frames();
    const size_t d = std::max<size_t>(1, ToFrames(seconds));
    // out is left unchanged when the delay is not shorter than the loop or the two buffers differ
    // in shape.
    if (n == 0 || d >= n || send.frames() != n || send.channels != out.channels) return;
    feedback = std::clamp(feedback, 0.0f, 0.95f);
    const bool stereo = out.channels == 2;
    const float* x = send.data.data();
    float* o = out.data.data();
    // Delay lines of d frames. Before the pass that writes, run through the loop's last stretch
    // (long enough for echoes to die away) so the start hears the echoes of the end.
    std::vector<float> lineL(d, 0.0f), lineR(d, 0.0f);
    // Number of repeats until an echo falls to 1e-4 of its level: a feedback of 0.5 gives 13.3,
    // rounded up to 14. Zero feedback has no usable logarithm ratio and takes a fixed count.
    const double repeats = feedback > 0 ? std::ceil(std::log(1e-4) / std::log(feedback)) : 1.0;
    const size_t warm = std::min(n, static_cast<size_t>(repeats + 1) * d);
    size_t pos = 0;
    for (size_t k = 0; k < warm + n; ++k) {
        // Starts warm frames before the end and reaches frame 0 exactly when writing begins: with
        // n = 1000 and warm = 300, k = 0 reads frame 700 and k = 300 reads frame 0.
        const size_t i = (n - warm + k) % n;
        const bool write = k >= warm;
        // The slot is read before it is overwritten, so it holds what was stored d frames earlier.
        // Only this delayed signal is added to out, never the send itself.
        const float outL = lineL[pos], outR = lineR[pos];
        if (!stereo) {
            lineL[pos] = x[i] + feedback * outL;
            if (write) o[i] += outL;
        } else {
            const float xl = x[2 * i], xr = x[2 * i + 1];
            if (pingPong) {
                // The input enters the left line only, as a mono average, and each line feeds the
                // other. Echoes come out left after d frames, right after 2d at feedback, and left
                // after 3d at feedback squared.
                lineL[pos] = 0.5f * (xl + xr) + feedback * outR;
                lineR[pos] = feedback * outL;
            } else {
                lineL[pos] = xl + feedback * outL;
                lineR[pos] = xr + feedback * outR;
            }
            if (write) {
                o[2 * i] += outL;
                o[2 * i + 1] += outR;
            }
        }
        if (++pos == d) pos = 0;
    }
}

std::vector<int16_t> ToPcm16(const Buffer& b) {
    std::vector<int16_t> out(b.data.size());
    for (size_t i = 0; i < b.data.size(); ++i) {
        float v = std::clamp(b.data[i], -1.0f, 1.0f) * 32767.0f;
        // The cast truncates, so half a step is added away from zero to round to nearest. Output
        // spans -32767..32767, symmetric about zero.
        out[i] = static_cast<int16_t>(v >= 0 ? v + 0.5f : v - 0.5f);
    }
    return out;
}

// ---- voices ----

void Render(const Tone& t, std::vector<float>& out) {
    const size_t n = ToFrames(t.length());
    out.assign(n, 0.0f);
    const bool detuned = t.detuneCents != 0 && t.wave != Wave::Noise;
    // The second oscillator starts at another phase, so the detuned pair does not begin in step.
    Oscillator a(t.wave, t.seed), b(t.wave, t.seed * 7919u + 13u, 0.37f);
    a.duty = b.duty = t.duty;
    const float detune = detuned ? std::exp2(t.detuneCents / 1200.0f) : 1.0f;
    Envelope env(t.env, t.gate);

    float hz = t.hz;
    const float hzEnd = t.hzEnd > 0 ? t.hzEnd : t.hz;
    const long sweepFrames = std::max<long>(1, static_cast<long>(ToFrames(t.sweepTime)));
    float sweepMul = 1;
    // After sweepTime about 37% of the distance is left: from 440 to 220 Hz the pitch is then near
    // 301.
    if (t.sweep == Sweep::Glide) sweepMul = std::exp(-1.0f / (std::max(t.sweepTime, 1e-4f) * kSampleRate));
    // The per-sample ratio that lands on hzEnd after sweepFrames multiplications; the loop stops
    // applying it after that, so the pitch holds.
    if (t.sweep == Sweep::Linear) sweepMul = std::pow(hzEnd / t.hz, 1.0f / static_cast<float>(sweepFrames));

    Svf lp, bp;
    const bool useLp = t.lowpass > 0, useBp = t.bandpass > 0;
    const float lpEnd = t.lowpassEnd > 0 ? t.lowpassEnd : t.lowpass;
    const float bpEnd = t.bandpassEnd > 0 ? t.bandpassEnd : t.bandpass;
    // The band pass sweep uses this time as well.
    const float filterTime = t.lowpassTime > 0 ? t.lowpassTime : t.length();
    const bool moving = (useLp && lpEnd != t.lowpass) || (useBp && bpEnd != t.bandpass);
    OnePoleHighPass hp;
    if (t.highpass > 0) hp.SetCutoff(t.highpass);
    const float vibLfoStep = t.vibratoHz / kSampleRate;
    const float vibDepth = t.vibratoSemis * 0.057762265f;  // ln(2)/12
    float vibPhase = 0;
    const float pre = 1.0f + t.drive * 4.0f;
    // Locals, not fields of t: the output is floats too, so the compiler would reload them.
    const bool useHp = t.highpass > 0, useDrive = t.drive > 0;
    const float gain = t.gain;
    const Sweep sweep = t.sweep;
    float* dst = out.data();

    for (size_t i = 0; i < n; ++i) {
        // Coefficients cost a tangent and powers, so moving filters are updated every 16 samples
        // and fixed ones just once, at the first sample.
        if ((i & 15) == 0 && (i == 0 || moving)) {
            float u = std::min(1.0f, static_cast<float>(i) / (filterTime * kSampleRate));
            if (useLp) lp.Set(ExpInterp(t.lowpass, lpEnd, u), t.resonance);
            if (useBp) bp.Set(ExpInterp(t.bandpass, bpEnd, u), t.bandQ);
        }
        float f = hz;
        if (vibDepth != 0) {
            float x = vibDepth * SinTurns(vibPhase);
            // The first terms of the exponential series stand in for a power call per sample. One
            // semitone gives 1.05943, against an exact 1.05946.
            f *= 1.0f + x + 0.5f * x * x;
            vibPhase += vibLfoStep;
            if (vibPhase >= 1.0f) vibPhase -= 1.0f;
        }
        float v = a.Next(f);
        if (detuned) v = 0.5f * (v + b.Next(f * detune));
        if (useLp) v = lp.Process(v).low;
        if (useBp) v = bp.Process(v).band;
        if (useHp) v = hp.Process(v);
        if (useDrive) v = SoftClip(v * pre);
        // The envelope comes after the filters and the drive, so the amount of saturation does not
        // change as the note fades.
        dst[i] = v * env.Next() * gain;

        if (sweep == Sweep::Glide)
            hz = hzEnd + (hz - hzEnd) * sweepMul;
        else if (sweep == Sweep::Linear && static_cast<long>(i) < sweepFrames)
            hz *= sweepMul;
    }
}

std::vector<float> Render(const Tone& t) {
    std::vector<float> out;
    Render(t, out);
    return out;
}

std::vector<float> Ring(float baseHz, const std::vector<Partial>& partials, float seconds, float attack) {
    const size_t n = ToFrames(seconds);
    std::vector<float> out(n, 0.0f);
    const size_t att = std::max<size_t>(1, ToFrames(attack));
    for (size_t k = 0; k < partials.size(); ++k) {
        const Partial& p = partials[k];
        float hz = baseHz * p.ratio;
        // Partials close to or above half the sample rate would fold back as false lower tones, so
        // they are left out.
        if (hz >= kSampleRate * 0.45f) continue;
        // Staggered start phases keep the partials from all starting in step.
        float phase = 0.13f * static_cast<float>(k);
        const float step = hz / kSampleRate;
        const float mul = std::exp(-kSilenceLog / (std::max(p.decay, 1e-3f) * kSampleRate));
        float level = p.gain;
        const float floor = p.gain * 1e-4f;  // -80 dB: stop there
        // Stopping at the floor saves work on long clips: a partial with a decay of 0.3 s ends
        // after about 0.4 s. Zero gain never enters the loop.
        for (size_t i = 0; i < n && level > floor; ++i) {
            float a = i < att ? static_cast<float>(i) / att : 1.0f;
            out[i] += SinTurns(phase) * level * a;
            phase += step;
            if (phase >= 1.0f) phase -= 1.0f;
            level *= mul;
        }
    }
    return out;
}

std::vector<float> Render(const Groan& g) {
    const size_t n = ToFrames(g.seconds);
    std::vector<float> out(n, 0.0f);
    Oscillator src(Wave::Saw, g.seed);
    // One generator feeds both the pitch wander and the breath, in a fixed order within each
    // sample. Adding or removing a draw changes the whole sound for a given seed.
    Noise noise(g.seed * 31u + 5u);
    OnePoleLowPass wander;
    wander.SetCutoff(6.0f);
    Svf f1, f2;
    const float f1End = g.formant1End > 0 ? g.formant1End : g.formant1;
    const float f2End = g.formant2End > 0 ? g.formant2End : g.formant2;
    float wobblePhase = 0;
    const float attackFrames = std::max(1.0f, g.attack * kSampleRate);
    for (size_t i = 0; i < n; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(n);
        if ((i & 15) == 0) {
            f1.Set(ExpInterp(g.formant1, f1End, u), 6.0f);
            f2.Set(ExpInterp(g.formant2, f2End, u), 8.0f);
        }
        // Falls quickly at first, then drags on, like a voice giving out.
        float pitch = ExpInterp(g.hzStart, g.hzEnd, std::pow(u, 0.7f));
        float semis = g.wobbleSemis * SinTurns(wobblePhase) + g.jitter * 12.0f * wander.Process(noise.Next());
        pitch *= std::exp2(semis / 12.0f);
        wobblePhase += g.wobbleHz / kSampleRate;
        if (wobblePhase >= 1.0f) wobblePhase -= 1.0f;
        float s = src.Next(pitch) + g.breath * noise.Next();
        float v = f1.Process(s).band + 0.7f * f2.Process(s).band;
        float amp = std::min(1.0f, static_cast<float>(i) / attackFrames);
        // u stays below 1, so the base is always positive. With a fade of 1.4 the level halfway
        // through is about 0.38.
        if (g.fade > 0) amp *= std::pow(1.0f - u, g.fade);
        out[i] = v * amp;
    }
    return out;
}

}  // namespace rb::synth
