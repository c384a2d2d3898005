// Recipes for the one-shot effects. Each draws into a mono buffer of its stated length; the
// library then normalises, soft-clips and fades the edges.
#include <algorithm>
#include <cmath>

#include "platform/audio/ClipRecipes.h"

namespace rb::audio::detail {

using namespace rb::synth;

namespace {

// Takes samples that are already rendered, so a recipe can reshape them before they are mixed. The
// other overload renders a Tone and mixes it straight in.
void Add(Buffer& b, const std::vector<float>& v, float at, float gain = 1) {
    MixInto(b, v, at, gain);
}
void Add(Buffer& b, const Tone& t, float at, float gain = 1) {
    MixInto(b, Render(t), at, gain);
}

// A sine that drops in pitch: the body of every thump.
Tone Thump(float hzFrom, float hzTo, float glide, float decay, float drive = 0) {
    // Sustain is 0 and the gate equals the decay, so `decay` alone decides how long the thump
    // lasts. A longer gate would only hold silence.
    Tone t;
    t.wave = Wave::Sine;
    t.hz = hzFrom;
    t.hzEnd = hzTo;
    t.sweep = Sweep::Glide;
    t.sweepTime = glide;
    t.env = {0.0008f, decay, 0, 0.02f};
    t.gate = decay;
    t.drive = drive;
    return t;
}

// Mind the argument order: decay comes before attack, the reverse of the envelope's own order. The
// gate covers both stages, so a decay of 0.17 and an attack of 0.11 hold it for 0.28 s.
Tone Burst(uint32_t seed, float decay, float attack = 0.0005f) {
    Tone t;
    t.wave = Wave::Noise;
    t.seed = seed;
    t.env = {attack, decay, 0, 0.01f};
    t.gate = attack + decay;
    return t;
}

// Sets a steady pitch. Callers that want a sweep, filter or vibrato fill in those fields on the
// returned Tone before adding it.
Tone Pitched(Wave w, float hz, float gate, Adsr env) {
    Tone t;
    t.wave = w;
    t.hz = hz;
    t.gate = gate;
    t.env = env;
    return t;
}

// Takes a MIDI note number, where 69 is 440 Hz and adding 12 doubles the frequency. Fractions are
// allowed and land between semitones.
Tone Note(Wave w, float midi, float gate, Adsr env) {
    return Pitched(w, MidiToHz(midi), gate, env);
}

// Shared by several recipes, among them Unlock, Star, BoosterHeal and both winning sounds, so a
// change here alters them together.
const std::vector<Partial> kBell = {
    {1, 1, 1.0f}, {2.0f, 0.45f, 0.7f}, {3.0f, 0.2f, 0.45f}, {4.16f, 0.12f, 0.3f}};
// Shared by SwingBlade1, DeathIronman and the latch in Unlock. SwingBlade2 spells out its own set
// to sound different from the first blade.
const std::vector<Partial> kMetal = {
    {1, 1, 0.4f}, {2.76f, 0.6f, 0.3f}, {5.40f, 0.4f, 0.2f}, {8.93f, 0.25f, 0.12f}};
const std::vector<Partial> kCoin = {{1, 1, 0.35f}, {2.0f, 0.3f, 0.22f}, {3.01f, 0.12f, 0.15f}};
const std::vector<Partial> kGong = {{1, 1, 1.2f},        {1.5f, 0.35f, 0.9f}, {2.0f, 0.45f, 0.9f},
                                    {2.76f, 0.5f, 0.7f}, {3.9f, 0.3f, 0.5f},  {5.4f, 0.2f, 0.35f}};

// Six milliseconds of noise with the lows removed, laid at the start of the hits and the button to
// sharpen their edge.
void Click(Buffer& b, float at, uint32_t seed, float gain) {
    Tone c = Burst(seed, 0.006f);
    c.highpass = 2500;
    Add(b, c, at, gain);
}

// ---- fights ----

void Hit1(Buffer& b) {
    // Three layers start together: a low body, a noise punch and a click. The punch's filter
    // closes from 3800 to 500 over 0.06 s, the same time as its decay, so it darkens as it fades.
    Add(b, Thump(190, 52, 0.035f, 0.26f, 0.5f), 0, 1.0f);
    Tone punch = Burst(11, 0.06f);
    punch.lowpass = 3800;
    punch.lowpassEnd = 500;
    punch.lowpassTime = 0.06f;
    Add(b, punch, 0, 0.7f);
    Click(b, 0, 12, 0.35f);
}

void Hit2(Buffer& b) {
    // Higher and shorter than the first hit's body. The noise is band-passed and louder than the
    // thump (1.1 against 0.95), so the slap leads here.
    Add(b, Thump(240, 66, 0.028f, 0.2f, 0.7f), 0, 0.95f);
    Tone slap = Burst(21, 0.09f);
    slap.bandpass = 1300;
    slap.bandpassEnd = 650;
    slap.bandQ = 1.3f;
    Add(b, slap, 0, 1.1f);
    Click(b, 0, 22, 0.3f);
}

void Hit3(Buffer& b) {
    // The lowest and longest body of the three hits, with the most drive.
    Add(b, Thump(150, 40, 0.05f, 0.32f, 0.8f), 0, 1.0f);
    Tone crunch = Burst(31, 0.12f);
    crunch.lowpass = 2200;
    crunch.lowpassEnd = 300;
    crunch.drive = 0.6f;
    Add(b, crunch, 0, 0.7f);
    // A second, softer knock just behind the first makes it feel heavier.
    Add(b, Thump(120, 45, 0.03f, 0.15f, 0.3f), 0.035f, 0.45f);
    Click(b, 0, 32, 0.3f);
}

// Takes attack before decay, while Burst wants decay first, so the two are swapped in the call.
// The band moves from `from` to `to`, and either may be the higher one.
void Whoosh(Buffer& b, uint32_t seed, float from, float to, float q, float attack, float decay, float gain) {
    Tone w = Burst(seed, decay, attack);
    w.bandpass = from;
    w.bandpassEnd = to;
    w.bandQ = q;
    Add(b, w, 0, gain);
}

void Swing(Buffer& b) {
    // The noise swells for 0.11 s and dies over 0.17 s. With its 0.01 s release it ends at 0.29 s,
    // inside the 0.32 s given in the table; a slower swing needs a longer entry there.
    Whoosh(b, 41, 420, 1700, 1.1f, 0.11f, 0.17f, 1.0f);
    Tone low = Burst(42, 0.15f, 0.09f);
    low.lowpass = 380;
    Add(b, low, 0, 0.6f);
}

void SwingBlade1(Buffer& b) {
    Whoosh(b, 51, 1500, 5200, 2.0f, 0.07f, 0.12f, 1.0f);
    // The ring enters at 0.06 s, just before the whoosh peaks at 0.07 s, so the metal seems to
    // come out of the movement.
    Add(b, Ring(1850, kMetal, 0.38f), 0.06f, 0.22f);
}

void SwingBlade2(Buffer& b) {
    Whoosh(b, 61, 1100, 4300, 2.4f, 0.05f, 0.14f, 1.0f);
    Add(b,
        Ring(2350, {{1, 1, 0.45f}, {2.32f, 0.5f, 0.35f}, {4.25f, 0.3f, 0.25f}, {6.63f, 0.2f, 0.15f}}, 0.44f),
        0.05f, 0.22f);
}

void Jump(Buffer& b) {
    // The pitch climbs from 250 to 640 Hz, the opposite of the falling thump used for landing.
    Tone t = Pitched(Wave::Triangle, 250, 0.17f, {0.004f, 0.16f, 0, 0.03f});
    t.hzEnd = 640;
    t.sweep = Sweep::Linear;
    t.sweepTime = 0.12f;
    t.lowpass = 3200;
    Add(b, t, 0, 1.0f);
    Tone puff = Burst(71, 0.05f, 0.004f);
    puff.lowpass = 1200;
    Add(b, puff, 0, 0.3f);
}

void Land(Buffer& b) {
    // A short thump for the weight and a noise layer whose filter closes from 900 to 250, so the
    // dust dulls as it settles.
    Add(b, Thump(130, 46, 0.03f, 0.15f, 0.3f), 0, 1.0f);
    Tone dust = Burst(81, 0.07f);
    dust.lowpass = 900;
    dust.lowpassEnd = 250;
    Add(b, dust, 0, 0.6f);
}

void Step(Buffer& b) {
    // A quieter, shorter relative of the landing, without drive, because footsteps repeat often.
    Add(b, Thump(105, 60, 0.02f, 0.05f), 0, 0.8f);
    Tone scuff = Burst(91, 0.035f, 0.002f);
    scuff.lowpass = 700;
    Add(b, scuff, 0, 0.6f);
}

// ---- deaths ----

void Death1(Buffer& b) {
    // The thump is the blow and the groan answers 0.02 s later. The groan runs 0.72 s and so ends
    // at 0.74 s, within the 0.8 s entry.
    Add(b, Thump(170, 45, 0.04f, 0.22f, 0.5f), 0, 0.7f);
    Groan g{.hzStart = 300,
            .hzEnd = 95,
            .seconds = 0.72f,
            .formant1 = 680,
            .formant2 = 1100,
            .formant1End = 460,
            .formant2End = 820,
            .wobbleHz = 5,
            .wobbleSemis = 0.3f,
            .jitter = 0.08f,
            .breath = 0.12f,
            .attack = 0.02f,
            .seed = 101};
    Add(b, Render(g), 0.02f, 1.0f);
}

void Death2(Buffer& b) {
    Tone crunch = Burst(111, 0.1f);
    crunch.lowpass = 2600;
    crunch.lowpassEnd = 400;
    crunch.drive = 0.5f;
    Add(b, crunch, 0, 0.6f);
    Add(b, Thump(150, 42, 0.04f, 0.2f, 0.5f), 0, 0.6f);
    // Lower than the first death, with more jitter and breath, which makes the voice rougher. It
    // ends at 0.69 s of the 0.75 s entry.
    Groan g{.hzStart = 235,
            .hzEnd = 70,
            .seconds = 0.66f,
            .formant1 = 520,
            .formant2 = 1250,
            .formant1End = 380,
            .formant2End = 900,
            .wobbleHz = 4,
            .wobbleSemis = 0.2f,
            .jitter = 0.2f,
            .breath = 0.22f,
            .attack = 0.03f,
            .seed = 112};
    Add(b, Render(g), 0.03f, 1.0f);
}

void DeathSanta(Buffer& b) {
    // "Ho... ho..." giving out, with the bells still jingling.
    Groan ho1{.hzStart = 215,
              .hzEnd = 185,
              .seconds = 0.2f,
              .formant1 = 450,
              .formant2 = 800,
              .wobbleSemis = 0.1f,
              .jitter = 0.05f,
              .breath = 0.1f,
              .attack = 0.015f,
              .seed = 121};
    // Copied so that both syllables keep the same formants and breath; just the pitch, length and
    // seed differ.
    Groan ho2 = ho1;
    ho2.hzStart = 190;
    ho2.hzEnd = 160;
    ho2.seconds = 0.22f;
    ho2.seed = 122;
    Groan fall{.hzStart = 175,
               .hzEnd = 70,
               .seconds = 0.6f,
               .formant1 = 430,
               .formant2 = 760,
               .formant1End = 350,
               .formant2End = 650,
               .wobbleHz = 4,
               .wobbleSemis = 0.25f,
               .jitter = 0.1f,
               .breath = 0.15f,
               .attack = 0.03f,
               .seed = 123};
    // The syllables run 0 to 0.2 s, 0.27 to 0.49 s and 0.56 to 1.16 s, which leaves two equal gaps
    // of 0.07 s. Changing one length means moving the starts after it.
    Add(b, Render(ho1), 0.0f, 1.0f);
    Add(b, Render(ho2), 0.27f, 0.9f);
    Add(b, Render(fall), 0.56f, 0.9f);
    const float bells[] = {0.02f, 0.13f, 0.3f, 0.46f};
    // The pitch alternates between 2637 and 2817 Hz while the gain falls from 0.16 to 0.07, so the
    // bells die away with the voice. The bound must match the size of `bells`.
    for (int i = 0; i < 4; ++i)
        Add(b, Ring(2637 + 180.0f * (i % 2), kBell, 0.5f), bells[i], 0.16f - 0.03f * i);
}

void DeathHulk(Buffer& b) {
    Groan roar{.hzStart = 135,
               .hzEnd = 44,
               .seconds = 0.95f,
               .formant1 = 520,
               .formant2 = 950,
               .formant1End = 340,
               .formant2End = 700,
               .wobbleHz = 7,
               .wobbleSemis = 0.4f,
               .jitter = 0.2f,
               .breath = 0.45f,
               .attack = 0.04f,
               .seed = 131};
    std::vector<float> r = Render(roar);
    // Pushing the samples into the soft clipper flattens their peaks and adds harmonics. It is
    // done before mixing so the thump and the rumble below are not distorted along with the voice.
    for (float& v : r) v = SoftClip(v * 4.0f) * 0.5f;  // growl
    Add(b, r, 0.02f, 1.0f);
    Add(b, Thump(95, 30, 0.06f, 0.5f, 0.6f), 0, 0.9f);
    Tone rumble = Burst(132, 0.8f, 0.02f);
    rumble.lowpass = 280;
    Add(b, rumble, 0, 0.9f);
}

void DeathIronman(Buffer& b) {
    // Powering down: a falling whine with a robotic warble, sparks and a metal clang.
    Tone whine = Pitched(Wave::Square, 900, 0.8f, {0.005f, 1.0f, 0.8f, 0.12f});
    whine.hzEnd = 60;
    whine.sweep = Sweep::Linear;
    whine.sweepTime = 0.8f;
    whine.duty = 0.3f;
    whine.vibratoHz = 28;
    whine.vibratoSemis = 1.2f;
    whine.lowpass = 3200;
    whine.lowpassEnd = 350;
    Add(b, whine, 0.02f, 0.45f);
    Add(b, Ring(420, kMetal, 0.8f), 0, 0.7f);
    Add(b, Thump(160, 50, 0.03f, 0.2f, 0.4f), 0, 0.6f);
    const float sparks[] = {0.06f, 0.19f, 0.27f, 0.41f, 0.58f};
    for (int i = 0; i < 5; ++i) {
        // Lengths alternate between 0.02 and 0.03 s, and a new seed per spark keeps them from
        // sounding like one sample repeated.
        Tone s = Burst(141 + i, 0.02f + 0.01f * (i % 2));
        s.highpass = 3000;
        Add(b, s, sparks[i], 0.45f);
    }
}

void DeathZombie(Buffer& b) {
    Groan g{.hzStart = 150,
            .hzEnd = 58,
            .seconds = 0.9f,
            .formant1 = 420,
            .formant2 = 720,
            .formant1End = 300,
            .formant2End = 600,
            .wobbleHz = 9,
            .wobbleSemis = 1.0f,
            .jitter = 0.5f,
            .breath = 0.35f,
            .attack = 0.04f,
            .seed = 151};
    std::vector<float> v = Render(g);
    // Gurgle: a fast, uneven tremolo.
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // The factor swings between 0.2 and 1.0, so the voice never drops out and is never
        // boosted. The inner sine pushes the 14 Hz pulse up to 0.3 of a turn early or late, three
        // times a second, which makes it uneven.
        v[i] *= 0.6f + 0.4f * SinTurns(14.0f * t + 0.3f * SinTurns(3.0f * t));
    }
    Add(b, v, 0.04f, 1.0f);
    Tone crunch = Burst(152, 0.12f);
    crunch.lowpass = 1500;
    crunch.drive = 0.6f;
    Add(b, crunch, 0, 0.55f);
    Add(b, Thump(120, 40, 0.04f, 0.2f, 0.4f), 0, 0.5f);
}

void ZombieScream(Buffer& b) {
    Groan rise{.hzStart = 320,
               .hzEnd = 700,
               .seconds = 0.38f,
               .formant1 = 800,
               .formant2 = 2200,
               .formant1End = 900,
               .formant2End = 1600,
               .wobbleHz = 7,
               .wobbleSemis = 0.5f,
               .jitter = 0.25f,
               .breath = 0.35f,
               .attack = 0.08f,
               .seed = 161};
    Groan fall{.hzStart = 700,
               .hzEnd = 360,
               .seconds = 0.62f,
               .formant1 = 900,
               .formant2 = 1450,
               .formant1End = 650,
               .formant2End = 1100,
               .wobbleHz = 8,
               .wobbleSemis = 0.7f,
               .jitter = 0.35f,
               .breath = 0.45f,
               .attack = 0.02f,
               .seed = 162};
    // The loop below shapes the end of this half itself.
    rise.fade = 0;
    // The rising half swells, then hands over to the falling half.
    std::vector<float> r = Render(rise);
    for (size_t i = 0; i < r.size(); ++i) {
        float u = static_cast<float>(i) / r.size();
        // The first factor grows from 0.5 to 1 and the second closes over the last quarter. At u =
        // 0.75 the gain is 0.875, at 0.9 it is 0.95 * 0.4 = 0.38, and it approaches 0 at the end.
        r[i] *= (0.5f + 0.5f * u) * std::min(1.0f, (1.0f - u) / 0.25f);
    }
    Add(b, r, 0, 0.7f);
    // Starts at 0.3 s while the rising half lasts until 0.38 s. The rise begins closing at 0.285
    // s, so the two cross over without a hole.
    Add(b, Render(fall), 0.3f, 1.0f);
    // A slow attack brings this hiss in gradually under the change from rise to fall.
    Tone rasp = Burst(163, 0.6f, 0.15f);
    rasp.bandpass = 2600;
    rasp.bandQ = 1.5f;
    Add(b, rasp, 0.1f, 0.25f);
}

// ---- countdown ----

void Beep(Buffer& b, float hz) {
    // Shared by both layers. The main tone ends at 0.12 + 0.06 = 0.18 s, inside the 0.2 s entry;
    // the octave above it closes 0.02 s sooner, so the beep mellows at the end.
    Adsr env{0.003f, 0.12f, 0.55f, 0.06f};
    Add(b, Pitched(Wave::Sine, hz, 0.12f, env), 0, 1.0f);
    Tone over = Pitched(Wave::Triangle, hz * 2, 0.1f, env);
    Add(b, over, 0, 0.22f);
}

void BeepGo(Buffer& b) {
    // The fight gong: a struck plate with a bright wash over it, a low boom and a rising stab.
    Add(b, Ring(220, kGong, 1.3f, 0.002f), 0, 0.8f);
    Add(b,
        Ring(660, {{1, 0.6f, 0.8f}, {2.76f, 0.4f, 0.6f}, {5.4f, 0.3f, 0.45f}, {8.2f, 0.2f, 0.3f}}, 1.1f,
             0.002f),
        0, 0.35f);
    // Filtered twice, with the lows cut and a wide band around 7000, so it stays clear of the
    // plate and the boom.
    Tone wash = Burst(161, 0.9f, 0.002f);
    wash.highpass = 3500;
    wash.bandpass = 7000;
    wash.bandQ = 0.5f;
    Add(b, wash, 0, 0.35f);
    Add(b, Thump(130, 45, 0.03f, 0.35f, 0.5f), 0, 0.8f);
    // Each voice starts at three quarters of its pitch, a fourth below, and glides up in 0.03 s:
    // 660 to 880 Hz for the first. The gain is small because three of them stack.
    for (float hz : {880.0f, 1318.5f, 1760.0f}) {
        Tone s = Pitched(Wave::Square, hz * 0.75f, 0.3f, {0.004f, 0.35f, 0.35f, 0.15f});
        s.hzEnd = hz;
        s.sweep = Sweep::Glide;
        s.sweepTime = 0.03f;
        s.lowpass = 4500;
        s.lowpassEnd = 1500;
        Add(b, s, 0, 0.12f);
    }
}

// ---- interface and money ----

void Button(Buffer& b) {
    // The thump helper at a much higher pitch gives a short tap instead of a blow.
    Tone t = Thump(1400, 720, 0.012f, 0.05f);
    Add(b, t, 0, 1.0f);
    Click(b, 0, 171, 0.25f);
}

void CoinBlip(Buffer& b, float at, float hz1, float hz2, float gain) {
    // A fast decay is not wanted here: with a sustain of 0.9 the first note stays nearly level
    // until its gate closes.
    Tone first = Pitched(Wave::Square, hz1, 0.055f, {0.001f, 0.2f, 0.9f, 0.008f});
    first.duty = 0.25f;
    first.lowpass = 5000;
    Add(b, first, at, 0.35f * gain);
    Tone second = Pitched(Wave::Square, hz2, 0.3f, {0.001f, 0.32f, 0, 0.03f});
    second.duty = 0.25f;
    second.lowpass = 6000;
    second.lowpassEnd = 2500;
    // Enters at 0.058 s, when the first note's gate has closed at 0.055 s but its 0.008 s release
    // is still sounding, so there is no gap between the two.
    Add(b, second, at + 0.058f, 0.35f * gain);
    // Doubles the second note an octave higher. `gain` scales this layer and both notes alike, so
    // their balance holds.
    Add(b, Ring(hz2 * 2, kCoin, 0.3f), at + 0.058f, 0.2f * gain);
}

void Coin(Buffer& b) {
    CoinBlip(b, 0, 987.8f, 1318.5f, 1.0f);
}

void CoinsMany(Buffer& b) {
    const float notes[] = {88, 91, 95, 93, 96, 100, 98, 103, 100};
    for (int i = 0; i < 9; ++i) {
        // Coins land 0.07 s apart, but the second of each group of three comes 0.012 s late (0.082
        // s instead of 0.07 s), which breaks up the mechanical rhythm.
        float at = i * 0.07f + (i % 3 == 1 ? 0.012f : 0.0f);
        float hz = MidiToHz(notes[i]);
        // The gain falls from 0.5 for the first coin to 0.26 for the ninth.
        Add(b, Ring(hz, kCoin, 0.3f), at, 0.5f - 0.03f * i);
        Tone p = Pitched(Wave::Square, hz, 0.04f, {0.001f, 0.05f, 0, 0.01f});
        p.duty = 0.25f;
        p.lowpass = 5000;
        Add(b, p, at, 0.12f);
    }
}

void NoMoney(Buffer& b) {
    Adsr env{0.004f, 0.1f, 0.7f, 0.04f};
    Tone a = Pitched(Wave::Square, 311.1f, 0.11f, env);
    a.lowpass = 1500;
    a.vibratoHz = 18;
    a.vibratoSemis = 0.25f;
    // Copied after the filter and vibrato are set, so the second note differs just in pitch and
    // length. It is about a fourth lower, and the drop is what reads as a refusal.
    Tone c = a;
    c.hz = 233.1f;
    c.gate = 0.2f;
    Add(b, a, 0, 0.8f);
    // Starts 0.01 s before the first note's release ends, so the two join.
    Add(b, c, 0.14f, 0.8f);
}

void Pickup(Buffer& b) {
    const float notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) {
        // The notes start 0.045 s apart and are held for 0.05 s, so they run together as one
        // rising figure. The quiet sine below doubles them an octave up.
        Tone t = Note(Wave::Triangle, notes[i], 0.05f, {0.002f, 0.12f, 0.3f, 0.06f});
        Add(b, t, i * 0.045f, 0.5f);
        Add(b, Note(Wave::Sine, notes[i] + 12, 0.03f, {0.002f, 0.08f, 0, 0.03f}), i * 0.045f, 0.15f);
    }
}

void Unlock(Buffer& b) {
    Add(b, Ring(520, kMetal, 0.3f), 0, 0.5f);  // the latch
    const float notes[] = {79, 84, 88, 91};
    // The bells wait until 0.08 s to let the latch be heard, then follow at 0.07 s intervals.
    for (int i = 0; i < 4; ++i) Add(b, Ring(MidiToHz(notes[i]), kBell, 0.5f), 0.08f + i * 0.07f, 0.4f);
}

void Star(Buffer& b) {
    Add(b, Ring(MidiToHz(93), kBell, 0.55f), 0, 0.7f);
    // Seven semitones, a fifth, above the first bell, and 0.05 s later and softer, so it sounds
    // like a sparkle on that note and not like a second one.
    Add(b, Ring(MidiToHz(100), kBell, 0.45f), 0.05f, 0.4f);
    Tone shimmer = Burst(181, 0.35f, 0.03f);
    shimmer.highpass = 6000;
    Add(b, shimmer, 0, 0.12f);
}

// ---- weapons ----

void GunShot(Buffer& b) {
    // Four layers split the spectrum: a very short bright crack, a body whose filter closes from
    // 4000 to 450, a low thump, and a dull tail that starts 0.02 s later and outlasts them.
    Tone crack = Burst(191, 0.03f);
    crack.highpass = 1500;
    Add(b, crack, 0, 0.9f);
    Tone body = Burst(192, 0.2f);
    body.lowpass = 4000;
    body.lowpassEnd = 450;
    body.drive = 0.6f;
    Add(b, body, 0, 0.8f);
    Add(b, Thump(140, 40, 0.04f, 0.28f, 0.5f), 0, 0.9f);
    Tone tail = Burst(193, 0.35f, 0.01f);
    tail.lowpass = 600;
    Add(b, tail, 0.02f, 0.25f);
}

void Shotgun(Buffer& b) {
    // Built like the gun shot but heavier: the body lasts 0.35 s instead of 0.2 s with more drive,
    // the thump goes lower, and the tail is longer. It ends near 0.61 s of its 0.7 s entry.
    Tone crack = Burst(201, 0.04f);
    crack.highpass = 1200;
    Add(b, crack, 0, 0.9f);
    Tone body = Burst(202, 0.35f);
    body.lowpass = 3200;
    body.lowpassEnd = 280;
    body.drive = 1.0f;
    Add(b, body, 0, 1.0f);
    Add(b, Thump(100, 32, 0.06f, 0.45f, 0.8f), 0, 1.0f);
    Tone tail = Burst(203, 0.55f, 0.02f);
    tail.lowpass = 500;
    Add(b, tail, 0.03f, 0.35f);
}

void Laser(Buffer& b) {
    Adsr env{0.001f, 0.25f, 0, 0.02f};
    Tone zap = Pitched(Wave::Saw, 2200, 0.26f, env);
    zap.hzEnd = 300;
    zap.sweep = Sweep::Linear;
    zap.sweepTime = 0.2f;
    zap.lowpass = 6000;
    zap.lowpassEnd = 1200;
    Add(b, zap, 0, 0.55f);
    // Copied once the sweep, filter and envelope are set. Start and end pitch are both halved
    // (2200 to 1100, 300 to 150), so this layer stays an octave below for the whole fall.
    Tone sub = zap;
    sub.wave = Wave::Square;
    sub.duty = 0.3f;
    sub.hz = 1100;
    sub.hzEnd = 150;
    Add(b, sub, 0, 0.35f);
}

void LaserHum(Buffer& b) {
    // A one-second loop: every partial completes whole cycles, so the end meets the start.
    const size_t n = b.frames();
    Noise noise(211);
    for (size_t i = 0; i < n; ++i) {
        // t runs from 0 to just under 1 over the buffer, so the multipliers below count cycles per
        // loop and must stay whole numbers. They equal Hz because the loop is one second; at two
        // seconds 110 would sound as 55 Hz. The 0.2 is a phase offset and does not disturb the
        // seam.
        float t = static_cast<float>(i) / n;  // in turns of the loop
        float v = 0.5f * SinTurns(110 * t) + 0.25f * SinTurns(220 * t) + 0.12f * SinTurns(330 * t + 0.2f) +
                  0.08f * SinTurns(887 * t);
        v *= 0.8f + 0.2f * SinTurns(6 * t);  // slow throb
        // Written straight into the buffer, with no envelope that would break the loop. The noise
        // does not meet itself at the seam, so it is kept very quiet.
        b.data[i] = v + 0.04f * noise.Next();
    }
}

void Flame(Buffer& b) {
    Tone roar = Burst(221, 0.5f, 0.04f);
    // The filter opens from 700 to 2200 instead of closing, so the flame brightens as it spreads.
    roar.lowpass = 700;
    roar.lowpassEnd = 2200;
    roar.resonance = 1.2f;
    std::vector<float> r = Render(roar);
    // Flicker: the burst breathes unevenly, like a flame.
    Noise n(222);
    OnePoleLowPass flicker;
    flicker.SetCutoff(25);
    // The filter keeps just the slow movement of the noise, and its size becomes the gain. The
    // 0.55 floor keeps the roar from cutting out. The filter remembers its last output, so samples
    // must be taken in order.
    for (float& v : r) v *= 0.55f + 2.5f * std::fabs(flicker.Process(n.Next()));
    Add(b, r, 0, 1.0f);
    Tone rumble = Burst(223, 0.5f, 0.03f);
    rumble.lowpass = 220;
    Add(b, rumble, 0, 1.0f);
}

void Explosion(Buffer& b) {
    Tone boom = Thump(90, 28, 0.12f, 1.0f, 1.0f);
    Add(b, boom, 0, 1.0f);
    Tone blast = Burst(231, 1.3f, 0.002f);
    blast.lowpass = 5000;
    blast.lowpassEnd = 150;
    // Closes over 1.2 s, nearly the whole 1.3 s decay, so the blast goes on darkening until it is
    // gone.
    blast.lowpassTime = 1.2f;
    blast.drive = 0.8f;
    Add(b, blast, 0, 1.0f);
    Noise when(232);
    for (int i = 0; i < 12; ++i) {
        // Pops last between 0.015 and 0.035 s. Both random values of a pass come from `when` in
        // turn, so an extra draw would move the later pops.
        Tone pop = Burst(233 + i, 0.015f + 0.02f * when.Uniform(0, 1));
        pop.highpass = 1800;
        // Start times are random between 0.05 and 0.9 s, while the gain follows the index, from
        // 0.3 down to about 0.064. A quiet pop may therefore come before a loud one.
        Add(b, pop, 0.05f + when.Uniform(0, 0.85f), 0.3f * (1.0f - i / 14.0f));
    }
}

// ---- boosters ----

void BoosterHeal(Buffer& b) {
    const float notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) Add(b, Ring(MidiToHz(notes[i]), kBell, 0.7f), i * 0.08f, 0.45f);
    for (float n : {60.0f, 64.0f, 67.0f}) {
        // A soft chord one octave below the first three bells. Its 0.2 s attack lets the bells
        // speak first, and it ends at 0.55 + 0.25 = 0.8 s, inside the 0.9 s entry.
        Tone pad = Note(Wave::Sine, n, 0.55f, {0.2f, 0.5f, 0.6f, 0.25f});
        pad.vibratoHz = 5;
        pad.vibratoSemis = 0.08f;
        Add(b, pad, 0, 0.18f);
    }
}

void BoosterShield(Buffer& b) {
    // The pitch rises one octave while the resonant filter opens from 300 to 3500, so the field
    // seems to grow around the listener. The ring joins at 0.25 s, during the climb.
    Tone field = Pitched(Wave::Saw, 110, 0.6f, {0.05f, 0.7f, 0, 0.1f});
    field.hzEnd = 220;
    field.sweep = Sweep::Linear;
    field.sweepTime = 0.6f;
    field.detuneCents = 12;
    field.lowpass = 300;
    field.lowpassEnd = 3500;
    field.resonance = 3.0f;
    Add(b, field, 0, 0.8f);
    Add(b, Ring(1760, {{1, 0.4f, 0.5f}, {1.5f, 0.3f, 0.45f}, {2, 0.25f, 0.4f}}, 0.5f, 0.02f), 0.25f, 0.4f);
}

void BoosterBuff(Buffer& b) {
    // Climbs two octaves in 0.45 s. The chord and the thump below start at that same moment, so
    // the gate, the sweep time and both of their starts must change together.
    Tone rise = Pitched(Wave::Square, 180, 0.45f, {0.01f, 0.7f, 0.4f, 0.05f});
    rise.hzEnd = 720;
    rise.sweep = Sweep::Linear;
    rise.sweepTime = 0.45f;
    rise.duty = 0.4f;
    rise.lowpass = 2500;
    rise.vibratoHz = 12;
    rise.vibratoSemis = 0.5f;
    Add(b, rise, 0, 0.45f);
    for (float hz : {220.0f, 330.0f, 440.0f}) {
        Tone hit = Pitched(Wave::Saw, hz, 0.05f, {0.002f, 0.28f, 0, 0.05f});
        hit.lowpass = 3000;
        hit.lowpassEnd = 600;
        Add(b, hit, 0.45f, 0.3f);
    }
    Add(b, Thump(140, 50, 0.03f, 0.2f, 0.4f), 0.45f, 0.6f);
}

// ---- jingles ----

void Lead(Buffer& b, float midi, float at, float gate, float gain, float vibrato = 0) {
    // The vibrato rate is always set, but the depth defaults to 0, so a note is steady unless the
    // caller asks for a wobble.
    Tone t = Note(Wave::Square, midi, gate, {0.006f, 0.25f, 0.6f, 0.12f});
    t.lowpass = 4000;
    t.lowpassEnd = 2000;
    t.vibratoHz = 5.5f;
    t.vibratoSemis = vibrato;
    Add(b, t, at, gain);
}

void WinJingle(Buffer& b) {
    const float run[] = {67, 72, 76, 79};
    // Four quick notes at 0, 0.12, 0.24 and 0.36 s, each backed by a triangle an octave lower.
    for (int i = 0; i < 4; ++i) {
        Lead(b, run[i], i * 0.12f, 0.09f, 0.32f);
        Add(b, Note(Wave::Triangle, run[i] - 12, 0.09f, {0.004f, 0.15f, 0.5f, 0.06f}), i * 0.12f, 0.3f);
    }
    // The run resolves here: the held lead, chord, bass and thump share the 0.5 s start and have
    // to move together. The chord's release ends at 0.5 + 0.85 + 0.3 = 1.65 s of 1.9 s.
    Lead(b, 84, 0.5f, 0.85f, 0.36f, 0.15f);
    for (float n : {72.0f, 76.0f, 79.0f}) {
        Add(b, Note(Wave::Triangle, n, 0.85f, {0.01f, 0.6f, 0.5f, 0.3f}), 0.5f, 0.22f);
    }
    Tone bass = Note(Wave::Triangle, 48, 0.8f, {0.005f, 0.6f, 0.5f, 0.3f});
    Add(b, bass, 0.5f, 0.5f);
    Add(b, Thump(120, 50, 0.03f, 0.25f, 0.3f), 0.5f, 0.5f);
    // Bells climb in steps of three semitones, 96 to 105, and begin 0.05 s after the chord so they
    // do not blur its attack.
    for (int i = 0; i < 4; ++i) Add(b, Ring(MidiToHz(96 + 3 * i), kBell, 0.4f), 0.55f + 0.09f * i, 0.12f);
}

void LoseJingle(Buffer& b) {
    const float notes[] = {67, 66, 65};
    // The notes fall a semitone at a time, 0.33 s apart. The last one, at 1.0 s, keeps both the
    // pulse and the downward steps.
    for (int i = 0; i < 3; ++i) {
        Lead(b, notes[i], i * 0.33f, 0.25f, 0.35f);
        Add(b, Note(Wave::Triangle, notes[i] - 12, 0.25f, {0.005f, 0.2f, 0.5f, 0.08f}), i * 0.33f, 0.35f);
    }
    // The last note sags and wobbles: "wah-wah".
    Tone last = Note(Wave::Square, 64, 0.7f, {0.008f, 0.4f, 0.7f, 0.15f});
    last.hzEnd = MidiToHz(63.3f);
    // The slide covers 0.7 of a semitone over 0.8 s, longer than the 0.7 s gate, so the pitch is
    // still sinking as the note releases. That release ends at 1.85 s, close to the 1.9 s limit.
    last.sweep = Sweep::Linear;
    last.sweepTime = 0.8f;
    last.vibratoHz = 4.5f;
    last.vibratoSemis = 0.35f;
    last.lowpass = 900;
    last.lowpassEnd = 2200;
    last.resonance = 1.5f;
    Add(b, last, 1.0f, 0.4f);
    Add(b, Note(Wave::Triangle, 52, 0.7f, {0.005f, 0.4f, 0.6f, 0.15f}), 1.0f, 0.4f);
}

void SpinTick(Buffer& b) {
    Add(b, Pitched(Wave::Sine, 2400, 0.0f, {0.0005f, 0.02f, 0, 0.01f}), 0, 0.8f);
    Tone tick = Burst(241, 0.006f);
    tick.bandpass = 4000;
    tick.bandQ = 1.5f;
    Add(b, tick, 0, 0.6f);
}

void SpinWin(Buffer& b) {
    const float run[] = {84, 86, 88, 91, 96};
    for (int i = 0; i < 5; ++i) {
        Tone t = Note(Wave::Square, run[i], 0.04f, {0.002f, 0.1f, 0.3f, 0.04f});
        t.duty = 0.25f;
        t.lowpass = 5000;
        Add(b, t, i * 0.05f, 0.25f);
    }
    // The chord enters at 0.27 s, as the last note of the run, begun at 0.2 s, is dying away.
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f}) Add(b, Ring(MidiToHz(n), kBell, 1.1f), 0.27f, 0.3f);
    // Eight coins follow at 0.09 s intervals from 0.3 s. Their pitches are spread over the octave
    // above note 96 and are not rounded to semitones, so they sound scattered and not like a tune.
    Noise when(251);
    for (int i = 0; i < 8; ++i)
        Add(b, Ring(MidiToHz(96 + 12 * when.Uniform(0, 1)), kCoin, 0.25f), 0.3f + i * 0.09f, 0.15f);
}

void Dialog(Buffer& b) {
    // The end pitch is above the start, so this thump rises. The helper's glide is then replaced
    // by a straight sweep.
    Tone pop = Thump(500, 900, 0.04f, 0.08f);
    pop.sweep = Sweep::Linear;
    Add(b, pop, 0, 0.8f);
    Add(b, Ring(MidiToHz(88), kBell, 0.25f), 0.03f, 0.3f);
}

void Transition(Buffer& b) {
    // Attack and decay are equal, so the sound swells and fades evenly, peaking at 0.25 s. It ends
    // at 0.51 s of the 0.55 s entry.
    Whoosh(b, 261, 300, 2500, 1.0f, 0.25f, 0.25f, 0.9f);
}

// Battle cries: short shouts at a strike, one voice per hero.
void CrySanta(Buffer& b) {
    // "Ho ho!" rising, jolly.
    for (int i = 0; i < 2; ++i) {
        // The second syllable is 25 Hz higher, 215 to 255 Hz. The cast on the seed is needed
        // because braces reject narrowing an int to uint32_t.
        Groan ho{.hzStart = 190.0f + 25 * i,
                 .hzEnd = 230.0f + 25 * i,
                 .seconds = 0.17f,
                 .formant1 = 480,
                 .formant2 = 820,
                 .wobbleSemis = 0.1f,
                 .jitter = 0.04f,
                 .breath = 0.12f,
                 .attack = 0.01f,
                 .seed = static_cast<uint32_t>(401 + i)};
        // The first syllable ends at 0.17 s and the next starts at 0.21 s, a short gap that
        // separates the two.
        Add(b, Render(ho), 0.21f * static_cast<float>(i), 1.0f);
    }
}

void CryHulk(Buffer& b) {
    // The pitch rises here, where the same hero's death roar falls, so the two are easy to tell
    // apart.
    Groan roar{.hzStart = 95,
               .hzEnd = 140,
               .seconds = 0.6f,
               .formant1 = 560,
               .formant2 = 1000,
               .formant1End = 420,
               .formant2End = 820,
               .wobbleHz = 9,
               .wobbleSemis = 0.5f,
               .jitter = 0.25f,
               .breath = 0.5f,
               .attack = 0.03f,
               .seed = 411};
    std::vector<float> r = Render(roar);
    // The same growl as in the death roar, driven harder: 5 against 4. Halving afterwards brings
    // the level back down.
    for (float& v : r) v = SoftClip(v * 5.0f) * 0.5f;
    Add(b, r, 0, 1.0f);
}

void CryIronman(Buffer& b) {
    // A charging whine and a metallic grunt through the helmet.
    Tone charge = Pitched(Wave::Square, 300, 0.35f, {0.01f, 0.3f, 0.6f, 0.05f});
    charge.hzEnd = 1400;
    charge.sweep = Sweep::Linear;
    charge.sweepTime = 0.35f;
    charge.duty = 0.35f;
    charge.lowpass = 3500;
    Add(b, charge, 0, 0.35f);
    Groan hup{.hzStart = 170,
              .hzEnd = 150,
              .seconds = 0.2f,
              .formant1 = 700,
              .formant2 = 1300,
              .jitter = 0.05f,
              .breath = 0.1f,
              .attack = 0.01f,
              .seed = 421};
    std::vector<float> g = Render(hup);
    // A milder drive than the hulk's roar, applied to the grunt alone. It sits between 0.05 and
    // 0.25 s, inside the charging whine.
    for (float& v : g) v = SoftClip(v * 2.0f) * 0.6f;
    Add(b, g, 0.05f, 0.8f);
}

void CryZombie(Buffer& b) {
    // A single groan with no blow or noise layer under it. The pitch sags just slightly, from 130
    // to 105 Hz, so it reads as a moan and not as a death.
    Groan moan{.hzStart = 130,
               .hzEnd = 105,
               .seconds = 0.55f,
               .formant1 = 600,
               .formant2 = 1100,
               .formant1End = 500,
               .formant2End = 900,
               .wobbleHz = 5,
               .wobbleSemis = 0.6f,
               .jitter = 0.3f,
               .breath = 0.4f,
               .attack = 0.05f,
               .seed = 431};
    Add(b, Render(moan), 0, 1.0f);
}

// A sticky web leaving the wrist: a short high flick of noise.
void WebShot(Buffer& b) {
    // The band falls here, from 5000 to 1800, and the 0.005 s attack makes it snap where the
    // swings swell.
    Whoosh(b, 441, 5000, 1800, 2.0f, 0.005f, 0.12f, 0.9f);
    Tone flick = Pitched(Wave::Sine, 1800, 0.06f, {0.001f, 0.05f, 0, 0.02f});
    flick.hzEnd = 900;
    flick.sweep = Sweep::Linear;
    flick.sweepTime = 0.06f;
    Add(b, flick, 0, 0.4f);
}

void Repulsor(Buffer& b) {
    // The pitch shoots up from 180 to 900 Hz in 0.08 s while the filter closes, so the blast
    // starts bright and ends muffled. The noise under it is left unfiltered.
    Tone blast = Pitched(Wave::Saw, 180, 0.3f, {0.002f, 0.25f, 0, 0.05f});
    blast.hzEnd = 900;
    blast.sweep = Sweep::Linear;
    blast.sweepTime = 0.08f;
    blast.lowpass = 4000;
    blast.lowpassEnd = 900;
    Add(b, blast, 0, 0.5f);
    Add(b, Burst(451, 0.2f), 0, 0.35f);
}

void Claws(Buffer& b) {
    // Blades drawn and swung: two metallic scrapes.
    Whoosh(b, 461, 3000, 7000, 3.0f, 0.01f, 0.15f, 0.7f);
    for (int i = 0; i < 2; ++i) {
        // Rings at 2600 and 3000 Hz start 0.05 s apart, so the ear hears two blades.
        Tone ring = Pitched(Wave::Sine, 2600.0f + 400 * i, 0.2f, {0.001f, 0.15f, 0, 0.05f});
        Add(b, ring, 0.03f + 0.05f * static_cast<float>(i), 0.15f);
    }
}

}  // namespace

const std::vector<EffectRecipe>& EffectRecipes() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The second value in a row is the buffer length in seconds; keep it longer than
    // the recipe's last layer. Beep needs a pitch as well as a buffer, hence the two lambdas.
    // laser_hum is the one row whose flag is true, and the one recipe written to loop.
    static const std::vector<EffectRecipe> recipes = {
        {"hit1", 0.32f, 3, 0.85f, false, Hit1},
        {"hit2", 0.3f, 3, 0.85f, false, Hit2},
        {"hit3", 0.4f, 3, 0.85f, false, Hit3},
        {"swing", 0.32f, 3, 0.55f, false, Swing},
        {"swing_blade1", 0.45f, 3, 0.6f, false, SwingBlade1},
        {"swing_blade2", 0.5f, 3, 0.6f, false, SwingBlade2},
        {"jump", 0.22f, 3, 0.5f, false, Jump},
        {"land", 0.24f, 3, 0.6f, false, Land},
        {"step", 0.1f, 4, 0.35f, false, Step},
        {"death1", 0.8f, 2, 0.8f, false, Death1},
        {"death2", 0.75f, 2, 0.8f, false, Death2},
        {"death_santa", 1.25f, 2, 0.8f, false, DeathSanta},
        {"death_hulk", 1.1f, 2, 0.65f, false, DeathHulk},
        {"death_ironman", 0.95f, 2, 0.8f, false, DeathIronman},
        {"death_zombie", 1.0f, 2, 0.8f, false, DeathZombie},
        {"zombie_scream", 0.95f, 2, 0.7f, false, ZombieScream},
        {"cry_santa", 0.45f, 1, 0.7f, false, CrySanta},
        {"cry_hulk", 0.7f, 1, 0.7f, false, CryHulk},
        {"cry_ironman", 0.45f, 1, 0.65f, false, CryIronman},
        {"cry_zombie", 0.65f, 1, 0.7f, false, CryZombie},
        {"web_shot", 0.2f, 3, 0.55f, false, WebShot},
        {"repulsor", 0.35f, 3, 0.6f, false, Repulsor},
        {"claws", 0.3f, 3, 0.55f, false, Claws},
        {"beep_low", 0.2f, 1, 0.45f, false, [](Buffer& b) { Beep(b, 659.3f); }},
        {"beep_high", 0.2f, 1, 0.45f, false, [](Buffer& b) { Beep(b, 880.0f); }},
        {"beep_go", 1.3f, 1, 0.8f, false, BeepGo},
        {"button", 0.08f, 2, 0.45f, false, Button},
        {"coin", 0.42f, 3, 0.5f, false, Coin},
        {"coins_many", 0.95f, 2, 0.55f, false, CoinsMany},
        {"no_money", 0.4f, 1, 0.22f, false, NoMoney},
        {"gun_shot", 0.45f, 4, 0.85f, false, GunShot},
        {"shotgun", 0.7f, 3, 0.9f, false, Shotgun},
        {"laser", 0.3f, 3, 0.6f, false, Laser},
        {"laser_hum", 1.0f, 2, 0.35f, true, LaserHum},
        {"flame", 0.6f, 3, 0.7f, false, Flame},
        {"explosion", 1.6f, 3, 0.9f, false, Explosion},
        {"pickup", 0.3f, 2, 0.5f, false, Pickup},
        {"booster_heal", 0.9f, 1, 0.6f, false, BoosterHeal},
        {"booster_shield", 0.8f, 1, 0.6f, false, BoosterShield},
        {"booster_buff", 0.8f, 1, 0.65f, false, BoosterBuff},
        {"unlock", 0.75f, 1, 0.55f, false, Unlock},
        {"star", 0.6f, 3, 0.55f, false, Star},
        {"dialog", 0.3f, 1, 0.45f, false, Dialog},
        {"transition", 0.55f, 1, 0.45f, false, Transition},
        {"win_jingle", 1.9f, 1, 0.7f, false, WinJingle},
        {"lose_jingle", 1.9f, 1, 0.42f, false, LoseJingle},
        {"spin_tick", 0.05f, 2, 0.5f, false, SpinTick},
        {"spin_win", 1.5f, 1, 0.65f, false, SpinWin},
    };
    return recipes;
}

}  // namespace rb::audio::detail
