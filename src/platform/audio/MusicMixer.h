#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rb::audio {

// A stereo 16-bit music track in memory.
struct Track {
    std::string name;
    std::vector<int16_t> pcm;  // interleaved left, right
    size_t frames() const { return pcm.size() / 2; }
};

// The music path: one current track, crossfades from the previous one, volume and pause, all
// ramped per sample so nothing clicks. Control calls come from the main thread; Mix() runs on
// the audio thread. No SDL here, so it can be tested by calling Mix() directly.
class MusicMixer {
  public:
    explicit MusicMixer(int sampleRate = 44100) : rate_(sampleRate) {}

    // Starts a track, fading it in while whatever played before fades out. Playing the track that
    // is already current (and not fading out) only changes its looping.
    void Play(std::shared_ptr<const Track> track, bool loop, float fadeSeconds);
    void Stop(float fadeSeconds);
    void Pause();
    void Resume();
    // 0..1; reached over a few milliseconds.
    void SetVolume(float volume);

    // A current track that has not ended, whether paused or not.
    bool active() const;
    bool paused() const;
    std::string current() const;
    float volume() const;
    // Frame position in the current track (0 when none).
    size_t position() const;

    // Adds `frames` stereo frames of music into out (saturating).
    void Mix(int16_t* out, int frames);

  private:
    struct Voice {
        std::shared_ptr<const Track> track;
        size_t pos = 0;
        bool loop = true;
        float gain = 0, step = 0, target = 1;  // fade ramp, per frame
        bool leaving = false;                  // fading out, removed at silence
    };
    float Step(float seconds, float distance) const;

    mutable std::mutex m_;
    int rate_;
    std::vector<Voice> voices_;  // the current one, if any, is last and not leaving
    float volume_ = 1, volumeTarget_ = 1;
    float pauseGain_ = 1;
    bool paused_ = false;
};

}  // namespace rb::audio
