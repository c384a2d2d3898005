/*
 * Checks the sound synthesis on sample data alone, without playing anything. The AudioClips tests
 * walk the clip table and compare each entry with one shared set of rendered clips, looking at
 * length, loudness, repeatability and how loops join. The AudioSynth tests feed known signals to
 * the oscillators, noise, envelope, filters and mixing functions those sounds can be built from,
 * and compare the results with figures that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"

using namespace rb;
using namespace rb::synth;
using audio::ClipKind;

namespace {

constexpr int kFullScale = 32767;

// Made once: every clip-level test looks at the same renders.
const std::map<std::string, audio::RenderedClip>& Clips() {
    // A local static is built on the first call and kept for the whole run, so the cost of
    // rendering is paid once. Tests get it as const and cannot disturb each other through it.
    static const auto clips = [] {
        std::map<std::string, audio::RenderedClip> m;
        // The name is copied in as the key before the assignment moves the clip's contents away.
        for (auto& c : audio::SynthesiseAll()) m[c.name] = std::move(c);
        return m;
    }();
    return clips;
}

int PeakOf(const std::vector<int16_t>& pcm) {
    int p = 0;
    for (int16_t s : pcm) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

double RmsOf(const std::vector<int16_t>& pcm) {
    double sum = 0;
    // Summed as double because the squares reach about 1.07 billion each, and two of those already
    // overflow an int. Both channels of a stereo clip go into the one figure.
    for (int16_t s : pcm) sum += static_cast<double>(s) * s;
    return pcm.empty() ? 0 : std::sqrt(sum / pcm.size());
}

// How far a sample strays from the straight line through the two before it; the loop is read
// round its end, so at frame 0 this measures the join.
int Curvature(const audio::RenderedClip& c, int ch, long i) {
    const long n = static_cast<long>(c.frames());
    // The remainder is taken twice because % keeps the sign in C++: with 100 frames, -1 % 100 is
    // -1, and adding 100 before the second % gives frame 99. The clip must not be empty.
    auto at = [&](long k) { return static_cast<int>(c.pcm[(((k % n) + n) % n) * c.channels + ch]); };
    // This is the second difference: 10, 20, 30 gives 0, while 10, 20, 50 gives 20.
    return std::abs(at(i) - 2 * at(i - 1) + at(i - 2));
}

// The usual bend of the waveform, for judging the join against. The median is used so that a few
// sharp attacks do not raise it, and counting from frame 2 keeps the join itself out. Needs at
// least three frames, or there is no middle element to read.
int MedianCurvature(const audio::RenderedClip& c, int ch) {
    std::vector<int> v;
    for (long i = 2; i < static_cast<long>(c.frames()); ++i) v.push_back(Curvature(c, ch, i));
    auto mid = v.begin() + static_cast<long>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

}  // namespace

TEST(AudioClips, TheGameFindsEveryClipItAsksFor) {
    // Written out by hand, not taken from the clip table, so that renaming or dropping a clip in
    // the table fails here.
    const char* wanted[] = {"hit1",         "hit2",       "hit3",          "swing",        "swing_blade1",
                            "swing_blade2", "jump",       "land",          "death1",       "death2",
                            "death_santa",  "death_hulk", "death_ironman", "death_zombie", "zombie_scream",
                            "beep_low",     "beep_high",  "beep_go",       "button",       "coin",
                            "coins_many",   "no_money",   "gun_shot",      "shotgun",      "laser",
                            "flame",        "explosion",  "pickup",        "booster_heal", "booster_shield",
                            "booster_buff", "win_jingle", "lose_jingle",   "spin_tick",    "spin_win",
                            "menu",         "match",      "match2"};
    std::vector<std::string> names = audio::ClipNames();
    for (const char* w : wanted) {
        EXPECT_NE(std::find(names.begin(), names.end(), w), names.end()) << w;
        EXPECT_TRUE(Clips().count(w)) << w;
    }
    EXPECT_TRUE(audio::IsMusic("menu"));
    EXPECT_FALSE(audio::IsMusic("hit1"));
    EXPECT_GE(std::count_if(audio::ClipTable().begin(), audio::ClipTable().end(),
                            [](const audio::ClipInfo& c) { return c.kind == ClipKind::Music; }),
              3);
}

TEST(AudioClips, SynthesisGivesTheSameBytesEveryTime) {
    for (const auto& info : audio::ClipTable()) {
        // The first render came from SynthesiseAll and this one is made alone afterwards, so a
        // clip that depended on the clock, or on which clips were made before it, would differ.
        audio::RenderedClip again = audio::Synthesise(info.name);
        const audio::RenderedClip& first = Clips().at(info.name);
        ASSERT_EQ(again.channels, first.channels) << info.name;
        EXPECT_TRUE(again.pcm == first.pcm) << info.name << " differs between two renders";
    }
}

TEST(AudioClips, EveryClipIsAudibleUnclippedAndOfItsStatedLength) {
    for (const auto& info : audio::ClipTable()) {
        SCOPED_TRACE(info.name);
        const audio::RenderedClip& c = Clips().at(info.name);
        ASSERT_EQ(c.channels, info.channels);
        // The length is rounded to the nearest frame, so the test has to round the same way.
        EXPECT_EQ(c.frames(), static_cast<size_t>(std::lround(audio::Duration(info.name) * kSampleRate)));
        const int peak = PeakOf(c.pcm);
        // Together with the next check this puts the peak between 3276 and 32111. The RMS check
        // after them catches a clip that is one short spike in near silence.
        EXPECT_GT(peak, kFullScale / 10) << "too quiet";
        EXPECT_LT(peak, kFullScale * 98 / 100) << "reaches full scale";
        EXPECT_GT(RmsOf(c.pcm), kFullScale / 200.0) << "next to silent";
        if (info.kind != ClipKind::Music) {
            EXPECT_GE(info.seconds, 0.04f);
            EXPECT_LE(info.seconds, 2.0f) << "an effect should be short";
        }
        // Clips of the other kinds are meant to repeat, so their ends have to meet each other
        // instead of resting at zero; the next test looks at that.
        if (info.kind == ClipKind::Effect) {
            // One-shots start and end at rest, so they never click on or off.
            EXPECT_LT(std::abs(c.pcm.front()), kFullScale / 100);
            EXPECT_LT(std::abs(c.pcm.back()), kFullScale / 100);
        }
    }
}

TEST(AudioClips, MusicLoopsAreWholeBeatsAndJoinWithoutAJump) {
    for (const auto& info : audio::ClipTable()) {
        if (info.kind == ClipKind::Effect) continue;
        SCOPED_TRACE(info.name);
        const audio::RenderedClip& c = Clips().at(info.name);
        if (info.kind == ClipKind::Music) {
            EXPECT_EQ(info.channels, 2);
            EXPECT_GE(info.beats, 8 * 4);
            EXPECT_LE(info.beats, 16 * 4);
            EXPECT_EQ(info.beats % 4, 0) << "whole bars";
            // At 120 bpm this is half of kSampleRate. If it were not whole, the loop length would
            // have to be rounded and each pass would drift from the beat.
            const double framesPerBeat = 60.0 / info.bpm * kSampleRate;
            EXPECT_DOUBLE_EQ(framesPerBeat, std::round(framesPerBeat))
                << "a beat is a whole number of samples";
            EXPECT_EQ(c.frames(), static_cast<size_t>(info.beats * framesPerBeat));
        }
        // A loop whose notes were cut at the end instead of carried round to the start jumps here
        // by ten to fifty times the usual amount.
        for (int ch = 0; ch < c.channels; ++ch) {
            const int join = Curvature(c, ch, 0);  // frame 1 on is the first beat's own attack
            // The limit scales with the clip: a median of 10 allows a join of 56. The added 16
            // keeps a very smooth clip, with a median near 0, from failing over rounding.
            EXPECT_LE(join, 4 * MedianCurvature(c, ch) + 16) << "channel " << ch;
        }
    }
}

TEST(AudioClips, EachDeathSoundsDifferent) {
    const char* deaths[] = {"death1", "death2", "death_santa", "death_hulk", "death_ironman", "death_zombie"};
    for (const char* a : deaths) {
        for (const char* b : deaths) {
            // Ordering the names takes each pair once and skips a clip against itself, which
            // leaves 15 pairs of the six.
            if (std::string(a) < b) {
                EXPECT_FALSE(Clips().at(a).pcm == Clips().at(b).pcm) << a << " vs " << b;
            }
        }
    }
}

TEST(AudioClips, UnknownNamesGiveNothingAndWarnOnce) {
    log::SetCapture(true);
    log::ClearCaptured();
    // Three different calls ask for the first name and must leave one warning between them; the
    // second name must still get its own.
    EXPECT_EQ(audio::Duration("no_such_clip_a"), 0.0f);
    EXPECT_TRUE(audio::Synthesise("no_such_clip_a").pcm.empty());
    EXPECT_EQ(audio::FindClip("no_such_clip_a"), nullptr);
    EXPECT_EQ(audio::Duration("no_such_clip_b"), 0.0f);
    std::string logged = log::Captured();
    log::SetCapture(false);
    auto count = [&](const std::string& s) {
        size_t n = 0;
        for (size_t p = logged.find(s); p != std::string::npos; p = logged.find(s, p + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\"no_such_clip_a\""), 1u);
    EXPECT_EQ(count("\"no_such_clip_b\""), 1u);
    EXPECT_NE(logged.find("warning"), std::string::npos);
}

// ---- building blocks ----

TEST(AudioSynth, OscillatorsRunAtTheirFrequency) {
    // Each cycle crosses zero upwards once, so the crossings in one second of samples give the
    // frequency. A tolerance of 1 covers a cycle cut off at either end.
    const Wave waves[] = {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle};
    for (Wave w : waves) {
        Oscillator osc(w);
        int rising = 0;
        float prev = osc.Next(441);
        for (int i = 1; i < kSampleRate; ++i) {
            float v = osc.Next(441);
            // Zero counts as the upper side, so a sample that lands exactly on it is neither
            // missed nor counted twice.
            if (prev < 0 && v >= 0) ++rising;
            prev = v;
        }
        EXPECT_NEAR(rising, 441, 1) << static_cast<int>(w);
    }
}

TEST(AudioSynth, NoiseIsSeededAndCentred) {
    // The seeds are fixed, so the mean checked below is the same on every run and the test cannot
    // fail by chance.
    Noise a(5), b(5), c(6);
    double sum = 0;
    bool differs = false;
    for (int i = 0; i < 20000; ++i) {
        float x = a.Next();
        EXPECT_EQ(x, b.Next());
        differs |= x != c.Next();
        EXPECT_GE(x, -1.0f);
        EXPECT_LE(x, 1.0f);
        sum += x;
    }
    EXPECT_TRUE(differs);
    EXPECT_NEAR(sum / 20000, 0.0, 0.02);
}

TEST(AudioSynth, EnvelopeAttacksDecaysToSustainAndReleasesToSilence) {
    Adsr adsr{0.01f, 0.05f, 0.5f, 0.1f};
    // The gate is held for 0.3 s and the release adds 0.1 s, so the envelope should end after 0.4
    // s.
    Envelope env(adsr, 0.3f);
    // The loop that fills this stops at one second, so an envelope that never finishes fails the
    // length check instead of hanging the test.
    std::vector<float> v;
    while (!env.done() && v.size() < static_cast<size_t>(kSampleRate)) v.push_back(env.Next());
    const size_t attack = ToFrames(0.01f);
    EXPECT_NEAR(*std::max_element(v.begin(), v.end()), 1.0f, 1e-4f);
    EXPECT_NEAR(std::max_element(v.begin(), v.end()) - v.begin(), static_cast<long>(attack), 2);
    // 0.25 s is after attack and decay, which end at 0.06 s, and before the gate closes at 0.3 s.
    EXPECT_NEAR(v[ToFrames(0.25f)], 0.5f, 0.01f);  // held at sustain
    EXPECT_NEAR(v.size(), ToFrames(0.4f), 3);      // gate plus release
    EXPECT_LT(v[v.size() - 2], 0.002f);
    EXPECT_EQ(env.Next(), 0.0f);
}

TEST(AudioSynth, FiltersKeepTheirBandAndCutTheOther) {
    // Gives the level of a sine after the filter. A full-scale sine has an RMS of about 0.707, so
    // above 0.65 means nearly untouched.
    auto rms = [](auto&& filter, float hz) {
        Oscillator osc(Wave::Sine);
        double sum = 0;
        for (int i = 0; i < kSampleRate / 4; ++i) {
            float y = filter(osc.Next(hz));
            if (i > kSampleRate / 20) sum += y * y;  // past the settling
        }
        return std::sqrt(sum / (kSampleRate / 4 - kSampleRate / 20));
    };
    // Each measurement gets its own filter, because a filter carries state from sample to sample
    // and would bring the last tone into the next.
    OnePoleLowPass lp1, lp2;
    lp1.SetCutoff(500);
    lp2.SetCutoff(500);
    EXPECT_GT(rms([&](float x) { return lp1.Process(x); }, 50), 0.65);
    EXPECT_LT(rms([&](float x) { return lp2.Process(x); }, 8000), 0.06);
    OnePoleHighPass hp1, hp2;
    hp1.SetCutoff(500);
    hp2.SetCutoff(500);
    EXPECT_LT(rms([&](float x) { return hp1.Process(x); }, 50), 0.09);
    EXPECT_GT(rms([&](float x) { return hp2.Process(x); }, 8000), 0.65);
    Svf s1, s2;
    s1.Set(1000, 0.7f);
    s2.Set(1000, 0.7f);
    EXPECT_GT(rms([&](float x) { return s1.Process(x).low; }, 100), 0.65);
    // A tone ten times above the cutoff falls to about a hundredth here, near 0.007. A one-pole
    // filter would leave about 0.07 and fail this limit.
    EXPECT_LT(rms([&](float x) { return s2.Process(x).low; }, 10000), 0.02);
}

TEST(AudioSynth, SoftClipIsBoundedSmoothAndNearlyLinearWhenQuiet) {
    float prev = SoftClip(-10);
    for (float x = -10; x <= 10; x += 0.01f) {
        float y = SoftClip(x);
        EXPECT_LE(std::fabs(y), 1.0f);
        // The curve may flatten but never turn back; the small slack is for float rounding where
        // it is almost level.
        EXPECT_GE(y, prev - 1e-6f) << x;
        prev = y;
    }
    EXPECT_NEAR(SoftClip(0.05f), 0.05f, 0.001f);
    EXPECT_EQ(SoftClip(0), 0);
    EXPECT_NEAR(SoftClip(-0.5f), -SoftClip(0.5f), 1e-7f);
}

TEST(AudioSynth, WrappedMixComesRoundToTheStart) {
    Buffer loop(100, 1);
    std::vector<float> tail(30, 1.0f);
    // The start is given in seconds, so 90 / kSampleRate means frame 90. Of the 30 samples, 10 fit
    // in frames 90 to 99 and the other 20 come round to frames 0 to 19.
    MixInto(loop, tail, 90.0f / kSampleRate, 0.5f, 0, true);
    for (size_t i = 0; i < 100; ++i) {
        bool covered = i >= 90 || i < 20;
        EXPECT_FLOAT_EQ(loop.data[i], covered ? 0.5f : 0.0f) << i;
    }
    Buffer once(100, 1);
    // The same mix without wrapping: the part beyond the end must not show up at the start.
    MixInto(once, tail, 90.0f / kSampleRate, 0.5f, 0, false);
    EXPECT_FLOAT_EQ(once.data[0], 0.0f);
    EXPECT_FLOAT_EQ(once.data[99], 0.5f);
}

TEST(AudioSynth, PanKeepsPowerAndSides) {
    std::vector<float> one(1, 1.0f);
    for (float pan : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
        Buffer b(1, 2);
        MixInto(b, one, 0, 1.0f, pan);
        float l = b.data[0], r = b.data[1];
        // The squares of the two gains add up to 2 at every position: 1 and 1 in the centre, or
        // about 1.414 and 0 when all the sound is on one side. A sound therefore keeps its
        // loudness as it is panned.
        EXPECT_NEAR(l * l + r * r, 2.0f, 1e-4f) << pan;  // unity per side at the centre
        if (pan < 0) {
            EXPECT_GT(l, r);
        } else if (pan > 0) {
            EXPECT_GT(r, l);
        }
    }
}
