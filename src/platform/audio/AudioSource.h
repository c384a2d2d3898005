#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace rb {

// A sound made at start-up (no sound files ship with the game). Clips are named; the audio
// device layer turns the name into samples.
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
};
using ClipList = std::vector<AudioClip>;

// A voice on an object: one-shot effects and a looping clip, at a volume 0..1.
// Play() starts `clip` (looping when `loop` is set) and is tracked: isPlaying() turns false when
// a non-looping clip has finished, Stop() cuts it, and a change of `volume` or `mute` reaches the
// sound at the end of the frame. PlayOneShot() fires and forgets. Disabling or destroying the
// source stops what Play() started.
class AudioSource : public Component {
  public:
    ~AudioSource() override;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    AudioClip clip;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClip& c, float volumeScale = 1);
    bool isPlaying() const;
    bool isPaused() const { return playing_ && paused_; }
    // What this source last started, for the mixer and for tests.
    const std::string& lastPlayed() const { return lastPlayed_; }
    int playCount() const { return playCount_; }
    float lastVolume() const { return lastVolume_; }

    void LateUpdate() override;
    void OnDisable() override;

  private:
    bool playing_ = false;
    bool paused_ = false;
    std::string lastPlayed_;
    int playCount_ = 0;
    float lastVolume_ = 0;
    float sentVolume_ = 0;  // what the backend was last told for Play()
};

namespace audio {
// Set by the audio device layer; without it sources stay silent.
struct Backend {
    virtual ~Backend() = default;
    virtual void PlayOneShot(const std::string& clip, float volume) = 0;
    virtual void PlayLoop(AudioSource* source, const std::string& clip, float volume) = 0;
    // Stops whatever the source started with Play(), looping or not.
    virtual void StopLoop(AudioSource* source) = 0;
    // A non-looping Play(); a backend that doesn't track sources plays it as a one-shot.
    virtual void PlayTracked(AudioSource* source, const std::string& clip, float volume) {
        (void)source;
        PlayOneShot(clip, volume);
    }
    // Whether what the source started with Play() still sounds; a backend that can't tell says yes.
    virtual bool IsPlaying(const AudioSource* source) const {
        (void)source;
        return true;
    }
    virtual void SetVolume(AudioSource* source, float volume) { (void)source, (void)volume; }
    virtual void Pause(AudioSource* source) { (void)source; }
    virtual void Resume(AudioSource* source) { (void)source; }
    // The source is going away: stop what it started and forget it.
    virtual void Release(AudioSource* source) { StopLoop(source); }
};
void SetBackend(Backend* backend);
Backend* GetBackend();
}  // namespace audio

}  // namespace rb
