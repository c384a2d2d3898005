/*
 * Mixes small made-up tracks through MusicMixer and checks the output frame by frame. A ramp track
 * shows the play position in its sample values, and a constant track shows the gain. No device or
 * thread is involved: time moves only when Mix is called, so positions can be compared exactly
 * once the short start and stop ramps are over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/MusicMixer.h"

using namespace rb::audio;

namespace {

constexpr int kRate = 44100;
// 12 ms at 44100 Hz is about 529 frames, so 600 leaves some margin.
constexpr int kSettled = 600;  // frames after which the 12 ms declick ramps are done

// Samples are interleaved left and right, hence two values for each frame.
std::shared_ptr<const Track> Constant(const char* name, int16_t value, size_t frames) {
    auto t = std::make_shared<Track>();
    t->name = name;
    t->pcm.assign(frames * 2, value);
    return t;
}

// Left counts frames up from 0; right counts down.
std::shared_ptr<const Track> Ramp(const char* name, size_t frames) {
    auto t = std::make_shared<Track>();
    t->name = name;
    // The frame number is the sample value, so a ramp longer than 32768 frames would overflow 16
    // bits.
    for (size_t i = 0; i < frames; ++i) {
        t->pcm.push_back(static_cast<int16_t>(i));
        t->pcm.push_back(static_cast<int16_t>(-static_cast<int>(i)));
    }
    return t;
}

// fill is what the buffer holds beforehand; Mix adds to it, which the saturation test relies on.
std::vector<int16_t> MixFor(MusicMixer& m, int frames, int16_t fill = 0) {
    std::vector<int16_t> out(frames * 2, fill);
    m.Mix(out.data(), frames);
    return out;
}

int Left(const std::vector<int16_t>& v, int frame) {
    return v[2 * frame];
}

// Looks at the left channel only; a click shows up as one large step.
int LargestStep(const std::vector<int16_t>& v) {
    int step = 0;
    for (size_t f = 1; f < v.size() / 2; ++f) step = std::max(step, std::abs(v[2 * f] - v[2 * f - 2]));
    return step;
}

}  // namespace

TEST(AudioMusicMixer, LoopingTrackWrapsAndOneShotEnds) {
    MusicMixer m(kRate);
    m.Play(Ramp("ramp", 1000), true, 0);
    std::vector<int16_t> out = MixFor(m, 3500);
    // The position runs on during the opening ramp, so frame 2345 must read 345.
    for (int f = kSettled; f < 3500; ++f) {
        ASSERT_EQ(Left(out, f), f % 1000) << f;
        ASSERT_EQ(out[2 * f + 1], -(f % 1000)) << f;
    }
    EXPECT_TRUE(m.active());
    EXPECT_EQ(m.current(), "ramp");

    MusicMixer once(kRate);
    once.Play(Constant("c", 1000, 800), false, 0);
    out = MixFor(once, 2000);
    // Frame 700 lies after the opening ramp and before the track's end at 800, so it shows the
    // full value.
    EXPECT_EQ(Left(out, 700), 1000);
    for (int f = 800; f < 2000; ++f) ASSERT_EQ(Left(out, f), 0) << f;
    EXPECT_FALSE(once.active());
    EXPECT_EQ(once.current(), "");
}

TEST(AudioMusicMixer, CrossfadeMovesSmoothlyToTheNewTrack) {
    MusicMixer m(kRate);
    m.Play(Constant("a", 8000, 5000), true, 0);
    // Lets the first track reach full level, so the crossfade starts from a steady 8000.
    MixFor(m, 1000);
    m.Play(Constant("b", -8000, 5000), true, 0.1f);
    EXPECT_EQ(m.current(), "b");
    std::vector<int16_t> out = MixFor(m, 6000);
    // 16000 of travel over 4410 frames: no step much above 4 per frame.
    EXPECT_LE(LargestStep(out), 8);
    EXPECT_GT(Left(out, 1000), -8000);  // still on the way
    EXPECT_EQ(Left(out, 5999), -8000);
}

TEST(AudioMusicMixer, PlayingTheCurrentTrackAgainDoesNotRestartIt) {
    MusicMixer m(kRate);
    auto t = Ramp("ramp", 5000);
    m.Play(t, true, 0);
    MixFor(m, 1200);
    // The same track again, so neither the position nor the gain may change: the very next frame
    // is 1200 at full level in spite of the half-second fade.
    m.Play(t, true, 0.5f);
    EXPECT_EQ(m.position(), 1200u);
    std::vector<int16_t> out = MixFor(m, 10);
    EXPECT_EQ(Left(out, 0), 1200);
}

TEST(AudioMusicMixer, PauseHoldsThePlaceAndResumeGoesOnFromIt) {
    MusicMixer m(kRate);
    m.Play(Ramp("ramp", 20000), true, 0);
    MixFor(m, 1000);
    m.Pause();
    std::vector<int16_t> fading = MixFor(m, 2000);
    const size_t held = m.position();
    // The track keeps moving while the pause fades out, so the held place is a little past 1000,
    // not exactly on it.
    EXPECT_LT(held, 1000u + kSettled);
    for (int f = kSettled; f < 2000; ++f) ASSERT_EQ(Left(fading, f), 0) << f;
    EXPECT_LE(LargestStep(fading), 20) << "the pause glides down";
    MixFor(m, 500);
    EXPECT_EQ(m.position(), held);
    EXPECT_TRUE(m.paused());
    EXPECT_TRUE(m.active());

    m.Resume();
    std::vector<int16_t> back = MixFor(m, 1000);
    EXPECT_EQ(m.position(), held + 1000);
    EXPECT_EQ(Left(back, 999), static_cast<int>(held + 999));
}

TEST(AudioMusicMixer, VolumeScalesAndStopFadesToSilence) {
    MusicMixer m(kRate);
    m.Play(Constant("c", 10000, 4000), true, 0);
    m.SetVolume(0.25f);
    std::vector<int16_t> out = MixFor(m, 2000);
    EXPECT_EQ(Left(out, 1999), 2500);
    m.Stop(0.05f);
    // Stop counts as inactive at once, while later Mix calls still give out the fade of 0.05 s, or
    // 2205 frames.
    EXPECT_FALSE(m.active());
    out = MixFor(m, 4000);
    EXPECT_LE(LargestStep(out), 10);
    EXPECT_EQ(Left(out, 3999), 0);
    EXPECT_EQ(m.current(), "");
}

TEST(AudioMusicMixer, AddsToWhatIsThereWithoutWrappingRound) {
    MusicMixer m(kRate);
    m.Play(Constant("loud", 10000, 4000), true, 0);
    std::vector<int16_t> out = MixFor(m, 2000, 30000);
    // 30000 + 10000 is 40000, held at 32767; wrapping round would give -25536.
    EXPECT_EQ(Left(out, 1999), 32767);
    MusicMixer n(kRate);
    n.Play(Constant("quiet", -10000, 4000), true, 0);
    out = MixFor(n, 2000, -30000);
    EXPECT_EQ(Left(out, 1999), -32768);
}
