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
class AudioSource : public Component {
public:
    float volume = 1;
    bool loop = false;
    bool mute = false;
    AudioClip clip;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClip& c, float volumeScale = 1);
    bool isPlaying() const { return playing_; }
    // What this source last started, for the mixer and for tests.
    const std::string& lastPlayed() const { return lastPlayed_; }
    int playCount() const { return playCount_; }
    float lastVolume() const { return lastVolume_; }

private:
    bool playing_ = false;
    std::string lastPlayed_;
    int playCount_ = 0;
    float lastVolume_ = 0;
};

namespace audio {
// Set by the audio device layer; without it sources stay silent.
struct Backend {
    virtual ~Backend() = default;
    virtual void PlayOneShot(const std::string& clip, float volume) = 0;
    virtual void PlayLoop(AudioSource* source, const std::string& clip, float volume) = 0;
    virtual void StopLoop(AudioSource* source) = 0;
};
void SetBackend(Backend* backend);
Backend* GetBackend();
}  // namespace audio

}  // namespace rb
