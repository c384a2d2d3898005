// The music loops: chords, bass, drums and a tune, written on a beat grid. Every note is mixed
// round the end of the loop back to its start, so a loop plays on without a seam.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/audio/ClipRecipes.h"

namespace rb::audio::detail {

using namespace rb::synth;

namespace {

// Intervals are semitones above the root, so {41, kMinor} means notes 41, 44 and 48.
struct Chord {
    float root;  // the bass note (MIDI)
    std::vector<int> intervals;
};

const std::vector<int> kMajor = {0, 4, 7};
const std::vector<int> kMinor = {0, 3, 7};

// The chord's tones placed in one octave starting at `low`, ascending.
std::vector<float> Voicing(const Chord& c, float low) {
    std::vector<float> v;
    for (int iv : c.intervals) {
        float n = c.root + iv;
        while (n < low) n += 12;
        while (n >= low + 12) n -= 12;
        v.push_back(n);
    }
    // Folding into the octave can reorder the tones: root 48 major from 53 gives 60, 64, 55,
    // sorted to 55, 60, 64. Callers index the result by height, so the order matters.
    std::sort(v.begin(), v.end());
    return v;
}

// Two octaves of the voicing, for arpeggios and tunes.
std::vector<float> Ladder(const Chord& c, float low) {
    std::vector<float> v = Voicing(c, low);
    // The size is taken before the loop because the vector grows inside it. A triad gives six
    // notes, so indexes 0 to 5 are valid for the songs' patterns.
    size_t n = v.size();
    for (size_t i = 0; i < n; ++i) v.push_back(v[i] + 12);
    return v;
}

struct Kit {
    std::vector<float> kick, snare, clap, hat, openHat, crash, shaker;
};

// Renders each drum once for a whole song; Pattern() then only mixes copies. The noise parts use
// fixed offsets from the seed, so a kit comes out the same each time, and songs space their seeds
// widely enough that the kits don't share noise.
Kit MakeKit(float kickHz, float snareHz, uint32_t seed) {
    Kit k;
    Tone kick;
    kick.wave = Wave::Sine;
    kick.hz = kickHz * 3.2f;
    kick.hzEnd = kickHz;
    kick.sweep = Sweep::Glide;
    kick.sweepTime = 0.03f;
    kick.env = {0.001f, 0.38f, 0, 0.02f};
    kick.gate = 0.4f;
    kick.drive = 0.5f;
    k.kick = Render(kick);
    Tone click;
    click.wave = Wave::Noise;
    click.seed = seed;
    click.env = {0.0005f, 0.006f, 0, 0.005f};
    click.gate = 0.006f;
    click.highpass = 2000;
    std::vector<float> c = Render(click);
    // Lays a very short noise burst over the start of the kick to give it an attack; the bounds
    // check keeps it within the kick's own length.
    for (size_t i = 0; i < c.size() && i < k.kick.size(); ++i) k.kick[i] += 0.3f * c[i];

    Tone snareBody;
    snareBody.wave = Wave::Triangle;
    snareBody.hz = snareHz * 1.25f;
    snareBody.hzEnd = snareHz;
    snareBody.sweep = Sweep::Glide;
    snareBody.sweepTime = 0.03f;
    snareBody.env = {0.001f, 0.1f, 0, 0.02f};
    snareBody.gate = 0.1f;
    Tone snareNoise;
    snareNoise.wave = Wave::Noise;
    snareNoise.seed = seed + 1;
    snareNoise.env = {0.001f, 0.18f, 0, 0.03f};
    snareNoise.gate = 0.18f;
    snareNoise.bandpass = 2200;
    snareNoise.bandQ = 0.8f;
    k.snare = Render(snareNoise);
    std::vector<float> body = Render(snareBody);
    for (size_t i = 0; i < body.size() && i < k.snare.size(); ++i)
        k.snare[i] = k.snare[i] * 1.3f + 0.7f * body[i];

    // A clap: three quick bursts and a short tail.
    k.clap.assign(ToFrames(0.25f), 0.0f);
    // The bursts start 0, 11, 22 and 33 ms in. The first three die within about 12 ms, and the
    // fourth decays over 160 ms to form the tail.
    for (int i = 0; i < 4; ++i) {
        Tone burst = snareNoise;
        burst.seed = seed + 10 + i;
        burst.bandpass = 1400;
        burst.bandQ = 1.4f;
        burst.env = {0.0005f, i == 3 ? 0.16f : 0.012f, 0, 0.01f};
        burst.gate = burst.env.decay;
        std::vector<float> v = Render(burst);
        size_t at = ToFrames(0.011f * i);
        for (size_t j = 0; j < v.size() && at + j < k.clap.size(); ++j) k.clap[at + j] += v[j];
    }

    Tone hat;
    hat.wave = Wave::Noise;
    hat.seed = seed + 20;
    hat.env = {0.0005f, 0.045f, 0, 0.01f};
    hat.gate = 0.045f;
    hat.bandpass = 9000;
    hat.bandQ = 0.8f;
    hat.highpass = 6000;
    k.hat = Render(hat);
    hat.env.decay = 0.28f;
    hat.gate = 0.28f;
    hat.seed = seed + 21;
    k.openHat = Render(hat);
    // By now hat holds the open hat's settings, so the crash and the shaker inherit those.
    // Changing the hat's filter or envelope above also changes whatever these two don't override.
    Tone crash = hat;
    crash.seed = seed + 22;
    crash.bandpass = 6500;
    crash.bandQ = 0.5f;
    crash.highpass = 3500;
    crash.env = {0.001f, 1.6f, 0, 0.05f};
    crash.gate = 1.6f;
    k.crash = Render(crash);
    Tone shaker = hat;
    shaker.seed = seed + 23;
    shaker.env = {0.012f, 0.05f, 0, 0.01f};
    shaker.gate = 0.06f;
    k.shaker = Render(shaker);
    return k;
}

// The peak a finished song has before the loudness check in Song::Finish(), which may lower it
// further.
constexpr float kMusicPeak = 0.8f;
constexpr float kMusicRms = 0.178f;  // -15 dBFS

// The order must match the level array in Song::Play(), which is indexed by these values.
enum class Bus { Drums, Bass, Pads, Keys, Lead };

// Levels of the parts, and how much of the keys and the tune go to the echo.
struct Mix {
    // Songs override just the levels they name; designated initialisers have to follow the order
    // of declaration here.
    float drums = 1, bass = 0.75f, pads = 0.3f, keys = 0.45f, lead = 0.5f;
    float keysEcho = 0.35f, leadEcho = 0.3f;
    float echoBeats = 0.75f, echoFeedback = 0.3f;
};

// Places notes, given in beats, into the output buffer and collects echo sends in a second buffer
// of the same length. Finish() must be called once, after the last note, because it adds the
// echoes and sets the level from the complete mix. The output buffer is held by reference and must
// outlive the song.
class Song {
  public:
    Song(Buffer& out, float bpm, int bars, uint32_t seed, const Mix& mix)
        : out_(out), echo_(out.frames(), 2), spb_(60.0f / bpm), bars_(bars), humanise_(seed), mix_(mix) {}

    int bars() const { return bars_; }
    float Sec(float beats) const { return beats * spb_; }

    void Play(Bus bus, const Tone& t, float beat, float gain, float pan = 0, bool halfRate = false) {
        Play(bus, Rendered(t, halfRate), beat, gain, pan);
    }
    void Play(Bus bus, const std::vector<float>& sample, float beat, float gain, float pan = 0) {
        const float level[] = {mix_.drums, mix_.bass, mix_.pads, mix_.keys, mix_.lead};
        const float g = gain * level[static_cast<int>(bus)];
        MixInto(out_, sample, Sec(beat), g, pan, true);
        // Just the keys and the tune feed the echo; drums, bass and pads stay dry. The send uses
        // the level after the mix, so turning a part down turns its echo down too.
        float send = bus == Bus::Keys ? mix_.keysEcho : bus == Bus::Lead ? mix_.leadEcho : 0.0f;
        if (send > 0) MixInto(echo_, sample, Sec(beat), g * send, pan, true);
    }
    // One bar of sixteenths: 'x' full, 'o' soft, anything else a rest.
    void Pattern(Bus bus, const std::vector<float>& sample, const char* steps, int bar, float gain,
                 float pan = 0) {
        // Each character is a quarter of a beat: step 4 of bar 2 falls on beat 2 * 4 + 4 * 0.25 =
        // 9. A string shorter than 16 ends the bar early.
        for (int i = 0; i < 16 && steps[i]; ++i) {
            float g = steps[i] == 'x' ? 1.0f : steps[i] == 'o' ? 0.5f : 0.0f;
            if (g == 0) continue;
            // Small level changes keep repeated hits from sounding identical. A value is drawn for
            // hits and not for rests, so adding or removing one hit shifts the levels of the hits
            // that follow it in the song.
            g *= 0.92f + 0.08f * humanise_.Next();
            Play(bus, sample, bar * 4.0f + i * 0.25f, gain * g, pan);
        }
    }

    // ---- instruments ----
    Tone Bass(float midi, float beats, float bright) const {
        Tone t;
        t.wave = Wave::Saw;
        t.hz = MidiToHz(midi);
        t.env = {0.003f, 0.25f, 0.55f, 0.04f};
        // Held for 85% of the note's length, which leaves a gap before the next one.
        t.gate = Sec(beats) * 0.85f;
        // The filter closes as the note sounds: with bright at 0.4 it goes from 1060 to 300 Hz.
        t.lowpass = 500 + 1400 * bright;
        t.lowpassEnd = 220 + 200 * bright;
        t.lowpassTime = 0.18f;
        t.resonance = 1.1f;
        t.drive = 0.2f;
        return t;
    }
    // Two layers: a filtered saw and a sine an octave below it at 0.7 of the gain. Both are dark
    // enough for the half-rate path.
    void BassNote(float midi, float beat, float beats, float gain, float bright = 0.4f) {
        Play(Bus::Bass, Bass(midi, beats, bright), beat, gain, 0, true);
        Tone sub;
        sub.wave = Wave::Sine;
        sub.hz = MidiToHz(midi - 12);
        sub.env = {0.004f, 0.3f, 0.7f, 0.04f};
        sub.gate = Sec(beats) * 0.85f;
        Play(Bus::Bass, sub, beat, gain * 0.7f, 0, true);
    }
    void Pad(const Chord& c, float low, float beat, float beats, float gain) {
        std::vector<float> v = Voicing(c, low);
        for (size_t i = 0; i < v.size(); ++i) {
            Tone t;
            t.wave = Wave::Saw;
            t.hz = MidiToHz(v[i]);
            t.detuneCents = 9;
            // Attack and release follow the tempo. The release lasts one beat after the gate, so a
            // chord fades out under the next one's half-beat attack.
            t.env = {Sec(0.5f), 1.2f, 0.65f, Sec(1.0f)};
            t.gate = Sec(beats) - 0.02f;
            t.lowpass = 1500;
            t.resonance = 0.6f;
            // The seed comes from the pitch, so the notes of a chord differ from each other while
            // the same note in a later bar still finds its earlier rendering in notes_.
            t.seed = static_cast<uint32_t>(v[i] * 7);
            // Spreads a triad over -0.5, 0 and 0.5, lowest note to highest.
            float pan = (static_cast<float>(i) - 1.0f) * 0.5f;
            Play(Bus::Pads, t, beat, gain, pan, true);
        }
    }
    void Pluck(Bus bus, float midi, float beat, float gain, float bright, Wave w = Wave::Square,
               float pan = 0) {
        Tone t;
        t.wave = w;
        t.hz = MidiToHz(midi);
        t.duty = 0.35f;
        // With no sustain the note dies away by itself, so its length is fixed in seconds and does
        // not depend on the tempo.
        t.env = {0.001f, 0.3f, 0, 0.06f};
        t.gate = 0.3f;
        t.lowpass = 1200 + 3500 * bright;
        t.lowpassEnd = 500 + 600 * bright;
        t.lowpassTime = 0.25f;
        t.resonance = 0.9f;
        Play(bus, t, beat, gain, pan);
    }
    void LeadNote(float midi, float beat, float beats, float gain, float pan = 0.1f) {
        Tone t;
        t.wave = Wave::Square;
        t.hz = MidiToHz(midi);
        t.duty = 0.5f;
        t.env = {0.01f, 0.3f, 0.6f, 0.12f};
        t.gate = Sec(beats) * 0.9f;
        t.vibratoHz = 5.5f;
        // Notes shorter than a beat get no vibrato.
        t.vibratoSemis = beats >= 1 ? 0.12f : 0.0f;
        t.lowpass = 3000;
        t.lowpassEnd = 1800;
        t.detuneCents = 6;
        Play(Bus::Lead, t, beat, gain, pan);
    }
    void Bell(float midi, float beat, float gain, float pan = 0) {
        const std::vector<Partial> p = {
            {1, 1, 1.4f}, {2, 0.35f, 0.9f}, {3, 0.12f, 0.5f}, {4.02f, 0.08f, 0.3f}};
        // Ring() already yields samples, so bells skip the rendering cache in Rendered() and are
        // made anew for each note.
        Play(Bus::Lead, Ring(MidiToHz(midi), p, 1.6f, 0.002f), beat, gain, pan);
    }

    // Adds the echoes and finishes the loop.
    void Finish() {
        // The echoes have to go in before the peak is measured, or they could push the result past
        // the level computed from it.
        LoopedEcho(echo_, out_, Sec(mix_.echoBeats), mix_.echoFeedback, true);
        // Level, gentle saturation and the final level in one pass: the saturation is monotonic,
        // so the loudest sample stays the loudest and the end level is known beforehand.
        const float peak = Peak(out_);
        // A silent song has nothing to level, and the next line would divide by zero.
        if (peak <= 0) return;
        // The loudest sample is brought to 1.3, and post maps SoftClip(1.3) to kMusicPeak. A mix
        // that peaks at 2.6 is halved first and then ends at 0.8.
        const float pre = 1.3f / peak;
        const float post = kMusicPeak / SoftClip(1.3f);
        double energy = 0;
        for (float& v : out_.data) {
            v = SoftClip(v * pre) * post;
            energy += static_cast<double>(v) * v;
        }
        // Dense songs come out louder at the same peak: bring them down to the others.
        const float rms = static_cast<float>(std::sqrt(energy / out_.data.size()));
        // Lowers but does not raise: an RMS of 0.2 is scaled by 0.89, which takes the peak from
        // 0.8 to 0.712. A quieter song keeps its peak.
        if (rms > kMusicRms) Scale(out_, kMusicRms / rms);
    }

  private:
    // Loops repeat their chords, so most notes come back with the same settings: render each once.
    // Dark parts (pads, bass) are made at half the rate and stretched back: twice as quick,
    // and nothing they hold is high enough to miss the top octave.
    static Tone HalfRate(Tone t) {
        // Played back over twice as many samples, a tone drops an octave and lasts twice as long,
        // so frequencies are doubled and times halved beforehand: 110 Hz held for 0.4 s is
        // rendered as 220 Hz for 0.2 s. Ratios, cents, semitones and levels need no change. A new
        // Tone field in hertz or seconds belongs in one of these lists.
        for (float* f : {&t.hz, &t.hzEnd, &t.vibratoHz, &t.lowpass, &t.lowpassEnd, &t.bandpass,
                         &t.bandpassEnd, &t.highpass})
            *f *= 2;
        for (float* s : {&t.sweepTime, &t.env.attack, &t.env.decay, &t.env.release, &t.gate, &t.lowpassTime})
            *s *= 0.5f;
        return t;
    }

    const std::vector<float>& Rendered(const Tone& t, bool halfRate) {
        // The key is the raw bytes of the tone's fields plus the rate. Fields are added one at a
        // time because padding inside the struct could hold differing bytes. A field of Tone left
        // out here would let two different notes share one rendering.
        std::string key(1, halfRate ? 'h' : 'f');
        auto put = [&key](auto v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
        put(t.wave), put(t.hz), put(t.hzEnd), put(t.sweep), put(t.sweepTime), put(t.duty), put(t.vibratoHz);
        put(t.vibratoSemis), put(t.detuneCents), put(t.env.attack), put(t.env.decay), put(t.env.sustain);
        put(t.env.release), put(t.gate), put(t.gain), put(t.lowpass), put(t.lowpassEnd), put(t.lowpassTime);
        put(t.resonance), put(t.bandpass), put(t.bandpassEnd), put(t.bandQ), put(t.highpass), put(t.drive);
        put(t.seed);
        // try_emplace() adds an empty vector for a new key, which is then filled in place.
        // References to an unordered_map's elements survive a rehash, so the returned one stays
        // good while later notes are added.
        auto [it, fresh] = notes_.try_emplace(std::move(key));
        if (!fresh) return it->second;
        if (!halfRate) {
            Render(t, it->second);
            return it->second;
        }
        std::vector<float> half;
        Render(HalfRate(t), half);
        std::vector<float>& full = it->second;
        full.resize(half.size() * 2);
        // Stretches by linear interpolation: samples a, b become a, (a + b) / 2, b, b / 2, with
        // silence assumed after the end.
        for (size_t k = 0; k < half.size(); ++k) {
            float next = k + 1 < half.size() ? half[k + 1] : 0.0f;
            full[2 * k] = half[k];
            full[2 * k + 1] = 0.5f * (half[k] + next);
        }
        return full;
    }

    Buffer& out_;
    Buffer echo_;
    float spb_;
    int bars_;
    Noise humanise_;
    Mix mix_;
    std::unordered_map<std::string, std::vector<float>> notes_;
};

// ---- the songs ----

// Home screen: warm and unhurried, F major.
void MenuSong(Buffer& out, float bpm, int bars) {
    Song s(out, bpm, bars, 301, {.bass = 0.75f, .keys = 0.5f, .lead = 0.6f, .echoFeedback = 0.35f});
    Kit kit = MakeKit(52, 180, 310);
    const Chord prog[] = {{41, kMajor}, {48, kMajor}, {50, kMinor}, {46, kMajor},
                          {41, kMajor}, {48, kMajor}, {46, kMajor}, {48, kMajor}};
    for (int bar = 0; bar < s.bars(); ++bar) {
        // The eight chords fill the recipe's eight bars exactly once.
        const Chord& c = prog[bar % 8];
        float b0 = bar * 4.0f;
        s.Pattern(Bus::Drums, kit.kick, bar % 4 == 3 ? "x.........x...o." : "x.........x.....", bar, 0.9f);
        s.Pattern(Bus::Drums, kit.clap, "....x.......x...", bar, 0.4f, 0.05f);
        s.Pattern(Bus::Drums, kit.shaker, "o.x.o.x.o.x.o.x.", bar, 0.22f, 0.3f);
        s.BassNote(c.root, b0, 1.5f, 0.8f, 0.3f);
        s.BassNote(c.root, b0 + 1.5f, 0.5f, 0.6f, 0.3f);
        s.BassNote(c.root + 7, b0 + 2, 1, 0.7f, 0.3f);
        s.BassNote(c.root + 12, b0 + 3, 0.5f, 0.6f, 0.3f);
        s.BassNote(c.root + 7, b0 + 3.5f, 0.5f, 0.55f, 0.3f);
        s.Pad(c, 53, b0, 4, 0.5f);
        std::vector<float> up = Ladder(c, 60);
        // Climbs from the lowest chord tone to the fifth rung of the ladder and back, one note per
        // half beat, panned left and right in turn.
        const int order[] = {0, 1, 2, 3, 4, 3, 2, 1};
        for (int i = 0; i < 8; ++i)
            s.Pluck(Bus::Keys, up[order[i]], b0 + i * 0.5f, i % 2 ? 0.45f : 0.6f, 0.25f, Wave::Triangle,
                    i % 2 ? 0.3f : -0.3f);
    }
    // The tune, in the second half.
    struct N {
        float beat, midi;
    };
    // Beats count from the start of the song, so 16 is bar 4, the middle of an eight-bar loop.
    // With another bar count the tune would no longer sit in the second half.
    const N tune[] = {{16, 84}, {17.5f, 81}, {18, 77},    {19, 81},    {20, 79}, {21.5f, 76},
                      {22, 72}, {23, 76},    {24, 86},    {25.5f, 82}, {26, 77}, {27, 82},
                      {28, 84}, {29, 82},    {29.5f, 81}, {30, 79}};
    for (const N& n : tune) s.Bell(n.midi, n.beat, 0.5f, 0.1f);
    s.Finish();
}

// Fighter select: bouncy, A minor, four on the floor.
void SelectSong(Buffer& out, float bpm, int bars) {
    Song s(out, bpm, bars, 401, {.bass = 0.8f, .keys = 0.5f, .lead = 0.5f, .leadEcho = 0.25f});
    Kit kit = MakeKit(50, 200, 410);
    const Chord prog[] = {{45, kMinor}, {41, kMajor}, {48, kMajor}, {43, kMajor}};
    for (int bar = 0; bar < s.bars(); ++bar) {
        const Chord& c = prog[bar % 4];
        float b0 = bar * 4.0f;
        s.Pattern(Bus::Drums, kit.kick, "x...x...x...x...", bar, 1.0f);
        s.Pattern(Bus::Drums, kit.clap, "....x.......x...", bar, 0.5f);
        s.Pattern(Bus::Drums, kit.hat, ".o.o.o.o.o.o.o.o", bar, 0.3f, -0.25f);
        s.Pattern(Bus::Drums, kit.openHat, "..x...x...x...x.", bar, 0.3f, 0.25f);
        // The bass plays between the kicks, at 0.5, 1.5, 2.5 and 3.5 beats, and the third note
        // jumps up an octave.
        for (int i = 0; i < 4; ++i) s.BassNote(c.root + (i == 2 ? 12 : 0), b0 + i + 0.5f, 0.45f, 0.8f, 0.5f);
        for (float st : {0.75f, 1.5f, 2.75f, 3.5f})
            for (float n : Voicing(c, 57)) s.Pluck(Bus::Keys, n, b0 + st, 0.22f, 0.45f, Wave::Saw);
        s.Pad(c, 52, b0, 4, 0.3f);
        // A small hook, answered every other bar.
        std::vector<float> up = Ladder(c, 69);
        const float starts[] = {0, 0.75f, 1.5f, 2.5f, 3};
        const int a[] = {2, 1, 0, 1, 3}, b[] = {2, 3, 2, 1, 0};
        // Even bars play a and odd bars play b. The numbers are rungs of the current chord's
        // ladder, so the hook follows the harmony by itself.
        for (int i = 0; i < 5; ++i)
            s.Pluck(Bus::Lead, up[(bar % 2 ? b : a)[i]], b0 + starts[i], 0.35f, 0.55f, Wave::Square, 0.15f);
    }
    s.Finish();
}

// In a match: driving, D minor.
void MatchSong(Buffer& out, float bpm, int bars) {
    Song s(out, bpm, bars, 501, {.keysEcho = 0.3f, .leadEcho = 0.25f});
    Kit kit = MakeKit(48, 190, 510);
    const Chord prog[] = {{50, kMinor}, {46, kMajor}, {48, kMajor}, {45, kMajor}};
    for (int bar = 0; bar < s.bars(); ++bar) {
        const Chord& c = prog[bar % 4];
        // In the 16-bar loop the second half begins at bar 8. Fills fall in bars 7 and 15, leading
        // into the crashes on bars 8 and 0, the latter across the loop point.
        const bool second = bar >= s.bars() / 2;
        const bool fill = bar % 8 == 7;
        float b0 = bar * 4.0f;
        s.Pattern(Bus::Drums, kit.kick, fill ? "x...x...x...x.x." : "x...x...x...x...", bar, 1.0f);
        s.Pattern(Bus::Drums, kit.snare, fill ? "....x.......x.oo" : "....x.......x...", bar, 0.6f);
        s.Pattern(Bus::Drums, kit.hat, second ? "xoxoxoxoxoxoxo.o" : "x.x.x.x.x.x.x.x.", bar, 0.28f, 0.2f);
        if (second) s.Pattern(Bus::Drums, kit.openHat, "..............x.", bar, 0.3f, 0.2f);
        if (bar % 8 == 0) s.Play(Bus::Drums, kit.crash, b0, 0.35f, -0.3f);
        // Semitones above the root for the eight half-beat notes: root or octave.
        const float pump[] = {0, 0, 12, 0, 0, 12, 0, 12};
        for (int i = 0; i < 8; ++i)
            s.BassNote(c.root + pump[i], b0 + i * 0.5f, 0.45f, i % 2 ? 0.6f : 0.8f,
                       i % 4 == 0 ? 0.6f : 0.35f);
        s.Pad(c, 57, b0, 4, second ? 0.25f : 0.4f);
        if (second)
            for (float st : {0.0f, 0.75f, 1.5f, 2.5f, 3.25f})
                for (float n : Voicing(c, 62)) s.Pluck(Bus::Keys, n, b0 + st, 0.18f, 0.6f, Wave::Saw);
    }
    struct N {
        float beat, midi, len;
    };
    const N tune[] = {
        {0, 81, 1},     {1, 79, 0.5f},     {1.5f, 77, 0.5f},  {2, 76, 0.5f},  {2.5f, 77, 1.5f},  // Dm
        {4, 74, 1},     {5, 77, 0.5f},     {5.5f, 82, 1.5f},  {7, 81, 1},                        // Bb
        {8, 79, 1.5f},  {9.5f, 76, 0.5f},  {10, 72, 1},       {11, 76, 1},                       // C
        {12, 76, 1.5f}, {13.5f, 73, 0.5f}, {14, 76, 1},       {15, 81, 1},                       // A
        {16, 81, 1},    {17, 79, 0.5f},    {17.5f, 77, 0.5f}, {18, 76, 0.5f}, {18.5f, 74, 1.5f},
        {20, 86, 1},    {21, 84, 0.5f},    {21.5f, 82, 0.5f}, {22, 81, 1},    {23, 77, 1},
        {24, 79, 1},    {25, 81, 0.5f},    {25.5f, 79, 0.5f}, {26, 76, 1},    {27, 72, 1},
        {28, 81, 1},    {29, 76, 1},       {30, 73, 1},       {31, 69, 1},
    };
    // The bars are halved as integers: 16 / 2 * 4 puts the tune at beat 32. Its last note starts
    // 31 beats later and lasts one, so the tune ends with the loop at beat 64.
    const float start = s.bars() / 2 * 4.0f;
    for (const N& n : tune) s.LeadNote(n.midi, start + n.beat, n.len, 0.5f);
    s.Finish();
}

// The second match track: a broken beat and a running arpeggio, E minor.
void Match2Song(Buffer& out, float bpm, int bars) {
    Song s(out, bpm, bars, 601, {.pads = 0.25f, .keys = 0.4f, .echoFeedback = 0.35f});
    Kit kit = MakeKit(46, 210, 610);
    const Chord prog[] = {{40, kMinor}, {48, kMajor}, {43, kMajor}, {50, kMajor},
                          {40, kMinor}, {48, kMajor}, {50, kMajor}, {47, kMajor}};
    for (int bar = 0; bar < s.bars(); ++bar) {
        const Chord& c = prog[bar % 8];
        const bool second = bar >= s.bars() / 2;
        float b0 = bar * 4.0f;
        s.Pattern(Bus::Drums, kit.kick, bar % 2 ? "x.....x...x..x.." : "x.....x...x.....", bar, 1.0f);
        s.Pattern(Bus::Drums, kit.snare, "....x.......x...", bar, 0.6f);
        // Soft extra hits on their own line: 'o' halves the 0.25, far below the 0.6 of the main
        // snare.
        s.Pattern(Bus::Drums, kit.snare, ".......o.......o", bar, 0.25f);
        s.Pattern(Bus::Drums, kit.hat, "x.x.x.x.x.x.x...", bar, 0.3f, -0.2f);
        s.Pattern(Bus::Drums, kit.openHat, "..............x.", bar, 0.28f, 0.2f);
        if (bar % 8 == 0) s.Play(Bus::Drums, kit.crash, b0, 0.35f, 0.3f);
        const char* groove = "x..x..x.x..x..x.";
        for (int i = 0; i < 16; ++i) {
            if (groove[i] != 'x') continue;
            // Step 8 takes the octave and step 14 the fifth; the other hits stay on the root.
            float n = c.root + (i == 8 ? 12 : i == 14 ? 7 : 0);
            s.BassNote(n, b0 + i * 0.25f, 0.4f, i == 0 ? 0.85f : 0.65f, i == 0 ? 0.6f : 0.4f);
        }
        std::vector<float> up = Ladder(c, 64);
        // Sixteen rungs, one per sixteenth. The highest is 5, the top of a triad's ladder, and the
        // modulo below keeps the index in range for a chord with fewer tones.
        const int order[] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 2, 1, 3, 2, 4, 3, 5};
        for (int i = 0; i < 16; ++i)
            s.Pluck(Bus::Keys, up[order[i] % up.size()], b0 + i * 0.25f, i % 4 == 0 ? 0.3f : 0.2f,
                    second ? 0.6f : 0.35f, Wave::Saw, i % 2 ? 0.35f : -0.35f);
        s.Pad(c, 55, b0, 4, 0.3f);
        if (second) {
            std::vector<float> tune = Ladder(c, 71);
            const float starts[] = {0, 0.5f, 1, 1.75f, 2.5f, 3};
            const float lens[] = {0.5f, 0.5f, 0.75f, 0.75f, 0.5f, 1};
            // b mirrors a (3 minus each entry), so the tune rises first in even bars and falls
            // first in odd ones.
            const int a[] = {0, 1, 2, 3, 2, 1}, b[] = {3, 2, 1, 0, 1, 2};
            for (int i = 0; i < 6; ++i)
                s.LeadNote(tune[(bar % 2 ? b : a)[i]], b0 + starts[i], lens[i], 0.45f);
        }
    }
    s.Finish();
}

}  // namespace

// Tempos chosen so a beat is a whole number of samples at 44.1 kHz.
const std::vector<MusicRecipe>& MusicRecipes() {
    // Bar counts are multiples of each song's chord cycle: 8 bars for menu's eight chords, two
    // rounds of four for select, four of four for match and two of eight for match2. Another count
    // would cut the progression off at the loop point. At 126 bpm a beat is 44100 * 60 / 126 =
    // 21000 samples.
    static const std::vector<MusicRecipe> recipes = {
        {"menu", 100, 8, MenuSong},
        {"select", 120, 8, SelectSong},
        {"match", 126, 16, MatchSong},
        {"match2", 140, 16, Match2Song},
    };
    return recipes;
}

}  // namespace rb::audio::detail
