/*
 * Runs an AudioDevice against SDL's dummy and disk drivers and a driver name that does not exist,
 * picked through environment variables that must be set before Open. Sound is started either
 * through AudioSource components in an Engine scene or directly on the device. Results are read
 * back as voice counts, as music state, or as raw samples from the file the disk driver writes.
 * The device runs in real time on its own thread, so tests poll with WaitFor or sleep instead of
 * expecting playback to move on at once.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace rb;
using audio::AudioDevice;

namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
  public:
    // Keeps the name pointer without copying it, so the name must outlive the object; string
    // literals do.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv gave.
        // had_ tells a variable that was unset from one that was set to an empty string.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Waits (real time, the device runs on its own thread) until cond holds or a generous limit.
bool WaitFor(const std::function<bool()>& cond, double seconds = 5) {
    // A steady clock, so a change of the system time can neither cut the wait short nor stretch
    // it.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the limit, so it gets at least one try even with a limit of
    // zero.
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Reads 16-bit samples in the machine's byte order. fromByte must be even or every sample is put
// together from halves of two; an odd byte at the end is dropped, so 8193 bytes give 4096 samples.
// A file that cannot be opened gives an empty vector.
std::vector<int16_t> ReadSamples(const std::string& path, size_t fromByte = 0) {
    std::ifstream f(path, std::ios::binary);
    f.seekg(static_cast<std::streamoff>(fromByte));
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int16_t> s(bytes.size() / 2);
    if (!s.empty()) std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

// Opening at the end makes the first tellg the size. A file that cannot be opened counts as 0, so
// a WaitFor on the size just keeps polling.
size_t FileSize(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    return f ? static_cast<size_t>(f.tellg()) : 0;
}

// Widening to int first matters for -32768, whose absolute value does not fit in 16 bits. No
// samples give 0.
int Loudest(const std::vector<int16_t>& s) {
    int p = 0;
    for (int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

// mkstemp fills in the X's in place and creates the file, which reserves the name. Only the name
// is needed, so the descriptor is closed at once; the caller removes the file.
std::string TempPath() {
    char name[] = "/tmp/ragbrawl-audio-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return name;
}

// Opens with the clips a test needs already made.
audio::DeviceOptions Ready(std::vector<std::string> clips) {
    audio::DeviceOptions o;
    o.synthesiseInBackground = false;
    o.only = std::move(clips);
    return o;
}

// A device on SDL's dummy driver: real mixing, no sound card.
class AudioDeviceTest : public ::testing::Test {
  protected:
    // Declared before the device so that the variable is set when SetUp opens it, and is put back
    // only after the device has been destroyed.
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    Engine engine;
    AudioDevice device;

    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // device that did not open.
        ASSERT_TRUE(device.Open(Ready({"spin_tick", "laser_hum", "hit1", "hit2", "menu", "match"})));
    }
    AudioSource* Source(const char* name = "voice") {
        return engine.scene().CreateObject(name)->AddComponent<AudioSource>();
    }
};

}  // namespace

// SDL's disk driver writes the mixed output to the file named in SDL_DISKAUDIOFILE, so the samples
// themselves can be checked without a sound card.
TEST(AudioDeviceDisk, HitThroughASourceReachesTheOutput) {
    const std::string file = TempPath();
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file);
    Engine engine;
    AudioDevice device;
    ASSERT_TRUE(device.Open(Ready({"hit1"})));
    ASSERT_TRUE(device.ready());
    // Some silence first, so the test can tell the hit from whatever the device starts with.
    ASSERT_TRUE(WaitFor([&] { return FileSize(file) > 8192; }));
    // Marks where the silence ends, in bytes. The wait below reads only from here on, and 2000 is
    // about 6% of full scale, well clear of silence.
    const size_t before = FileSize(file);
    EXPECT_EQ(Loudest(ReadSamples(file)), 0);

    auto* src = engine.scene().CreateObject("fighter")->AddComponent<AudioSource>();
    src->volume = 0.8f;
    src->PlayOneShot({"hit1"});
    EXPECT_TRUE(WaitFor([&] { return Loudest(ReadSamples(file, before)) > 2000; }));
    // Closed before the file is removed, so the device is no longer writing to it.
    device.Close();
    std::remove(file.c_str());
}

TEST(AudioDeviceDisk, MusicReachesTheOutput) {
    const std::string file = TempPath();
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file);
    AudioDevice device;
    ASSERT_TRUE(device.Open(Ready({"menu"})));
    ASSERT_TRUE(device.PlayMusic("menu", 0.05f));
    EXPECT_TRUE(device.musicPlaying());
    EXPECT_EQ(device.currentMusic(), "menu");
    EXPECT_TRUE(WaitFor([&] { return Loudest(ReadSamples(file)) > 2000; }));
    device.Close();
    std::remove(file.c_str());
}

// A source keeps its own play state when Open fails: the loop reports that it is playing until
// Stop, while the device counts no voices and refuses music.
TEST(AudioDeviceSilent, WithoutADeviceEverythingIsAQuietNoOp) {
    ScopedEnv driver("SDL_AUDIODRIVER", "nosuchdriver");
    // Capture starts before Open, since Open is what logs the message looked for below.
    log::SetCapture(true);
    log::ClearCaptured();
    Engine engine;
    AudioDevice device;
    EXPECT_FALSE(device.Open());
    EXPECT_FALSE(device.active());
    EXPECT_EQ(audio::GetBackend(), &device);  // still the backend, so sources don't need to care
    EXPECT_NE(log::Captured().find("runs silent"), std::string::npos);

    auto* src = engine.scene().CreateObject("s")->AddComponent<AudioSource>();
    src->PlayOneShot({"hit1"});
    src->clip = {"laser_hum"};
    src->loop = true;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    src->volume = 0.3f;
    engine.Frame(1 / 60.f);
    src->Pause();
    src->UnPause();
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FALSE(device.PlayMusic("menu"));
    EXPECT_FALSE(device.musicPlaying());
    device.PauseMusic();
    device.ResumeMusic();
    device.SetMusicVolume(0.5f);
    device.PauseAll();
    device.ResumeAll();
    // Must return even though no device was opened; a hang here would stall the whole run.
    device.WaitUntilReady();
    EXPECT_EQ(device.voicesPlaying("hit1"), 0);
    Destroy(src->gameObject());
    engine.Frame(1 / 60.f);
    device.Close();
    EXPECT_EQ(audio::GetBackend(), nullptr);
    log::SetCapture(false);
}

TEST_F(AudioDeviceTest, NonLoopingPlayEndsAndLoopPlaysUntilStopped) {
    AudioSource* tick = Source();
    tick->clip = {"spin_tick"};
    tick->Play();
    EXPECT_TRUE(tick->isPlaying());
    EXPECT_TRUE(WaitFor([&] { return !tick->isPlaying(); }));

    AudioSource* hum = Source("hum");
    hum->clip = {"laser_hum"};
    hum->loop = true;
    hum->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // longer than the clip
    EXPECT_TRUE(hum->isPlaying());
    hum->Pause();
    EXPECT_FALSE(hum->isPlaying());
    EXPECT_TRUE(hum->isPaused());
    // A paused voice is not counted as playing, so the count goes 0, 1, 0 over Pause, UnPause and
    // Stop.
    EXPECT_EQ(device.voicesPlaying("laser_hum"), 0);
    hum->UnPause();
    EXPECT_EQ(device.voicesPlaying("laser_hum"), 1);
    hum->Stop();
    EXPECT_FALSE(hum->isPlaying());
    EXPECT_EQ(device.voicesPlaying("laser_hum"), 0);
}

TEST_F(AudioDeviceTest, LoopStopsWhenItsSourceIsDisabledOrDestroyed) {
    AudioSource* a = Source("a");
    a->clip = {"laser_hum"};
    a->loop = true;
    a->Play();
    AudioSource* b = Source("b");
    b->clip = {"laser_hum"};
    b->loop = true;
    b->Play();
    // Two sources looping the same clip hold a voice each, even when started together; the sharing
    // tested below is for one-shots.
    EXPECT_EQ(device.voicesPlaying("laser_hum"), 2);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(device.voicesPlaying("laser_hum"), 1);
    Destroy(b->gameObject());
    // The count is read after one frame has run since Destroy, whereas SetActive(false) must
    // silence the loop at once.
    engine.Frame(1 / 60.f);
    EXPECT_EQ(device.voicesPlaying("laser_hum"), 0);
}

TEST_F(AudioDeviceTest, SimultaneousHitsShareAVoiceAndRapidHitsKeepToTheLimit) {
    AudioSource* s = Source();
    for (int i = 0; i < 10; ++i) s->PlayOneShot({"hit1"});
    EXPECT_EQ(device.voicesPlaying("hit1"), 1) << "ten identical starts at once are one sound";

    // Taken from the clip table so the test follows a change to the limit, which has to be at
    // least 2 for the overlap check below.
    const int limit = audio::FindClip("hit1")->voiceLimit;
    for (int i = 0; i < 8; ++i) {
        // Starts 35 ms apart are far enough from each other to get separate voices, unlike the ten
        // above that fold into one.
        std::this_thread::sleep_for(std::chrono::milliseconds(35));
        s->PlayOneShot({"hit1"});
        EXPECT_LE(device.voicesPlaying("hit1"), limit);
    }
    EXPECT_GE(device.voicesPlaying("hit1"), 2) << "hits in quick succession still overlap";
    // Other clips keep their own voices.
    s->PlayOneShot({"hit2"});
    EXPECT_EQ(device.voicesPlaying("hit2"), 1);
}

TEST_F(AudioDeviceTest, UnknownClipWarnsOncePerNameAndPlaysNothing) {
    log::SetCapture(true);
    log::ClearCaptured();
    AudioSource* s = Source();
    s->PlayOneShot({"device_test_missing"});
    s->PlayOneShot({"device_test_missing"});
    s->clip = {"device_test_missing"};
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->PlayOneShot({"device_test_missing_too"});
    // Copied out and capture switched off before the asserts, because a failing ASSERT leaves the
    // test early and would leave capture on.
    std::string logged = log::Captured();
    log::SetCapture(false);
    // The quotes are part of the search, so the longer name ending in _too does not count as a
    // second warning for this one.
    size_t first = logged.find("\"device_test_missing\"");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(logged.find("\"device_test_missing\"", first + 1), std::string::npos);
    EXPECT_NE(logged.find("\"device_test_missing_too\""), std::string::npos);
}

TEST_F(AudioDeviceTest, MusicSourcesShareOneTrackWithCrossfades) {
    AudioSource* menu = Source("menu music");
    menu->clip = {"menu"};
    menu->loop = true;
    menu->Play();
    EXPECT_EQ(device.currentMusic(), "menu");
    EXPECT_TRUE(menu->isPlaying());

    AudioSource* match = Source("match music");
    match->clip = {"match"};
    match->loop = true;
    match->Play();
    EXPECT_EQ(device.currentMusic(), "match");
    // There is one music track for the whole device, so the newer source owns it and the older one
    // stops reporting that it plays.
    EXPECT_FALSE(menu->isPlaying()) << "the match source took the music over";
    EXPECT_TRUE(match->isPlaying());

    match->Pause();
    EXPECT_FALSE(device.musicPlaying());
    match->UnPause();
    EXPECT_TRUE(device.musicPlaying());
    match->Stop();
    EXPECT_FALSE(device.musicPlaying());
    EXPECT_FALSE(device.PlayMusic("hit1")) << "an effect is not music";
}

TEST(AudioDeviceBackground, ClipsArriveFromTheWorker) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioDevice device;
    audio::DeviceOptions o;
    // Unlike Ready, this leaves synthesiseInBackground at its default, so Open can return before
    // the clips are made.
    o.only = {"coin", "match2"};
    ASSERT_TRUE(device.Open(o));
    // Music asked for before it exists starts once it is made.
    EXPECT_TRUE(device.PlayMusic("match2"));
    EXPECT_TRUE(device.musicPlaying());
    // The effect is played only after this wait, so its voice count does not depend on how fast
    // the worker is.
    device.WaitUntilReady();
    EXPECT_TRUE(device.ready());
    EXPECT_EQ(device.currentMusic(), "match2");
    device.PlayOneShot("coin", 1);
    EXPECT_EQ(device.voicesPlaying("coin"), 1);
    device.Close();
}
