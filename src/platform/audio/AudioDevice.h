#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"

namespace rb::audio {

struct DeviceOptions {
    int bufferFrames = 1024;  // latency vs. dropouts on slow phones
    int mixChannels = 32;     // effect voices; rapid hits need many
    // Make the clips on a worker thread so start-up doesn't wait; a clip asked for before it is
    // ready plays nothing.
    bool synthesiseInBackground = true;
    // Make only these clips (tools and tests); empty makes every clip.
    std::vector<std::string> only;
};

// The sound device: effects as SDL_mixer chunks on their own channels, music on the mixer's
// music hook. Without a device (Open fails) it still serves as the backend and every call is a
// silent no-op. One per application; Open registers it with SetBackend.
//
//   audio::AudioDevice audio;   // at start-up
//   audio.Open();
//   ...
//   audio.Close();              // at shutdown (the destructor does it too)
class AudioDevice final : public Backend {
  public:
    AudioDevice();
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens 44.1 kHz stereo 16-bit output. Returns false (and logs once) when there is no usable
    // device; the game then runs silent.
    bool Open(const DeviceOptions& options = {});
    void Close();
    bool active() const;  // a real device is open
    // Blocks until every clip has been made (loading screens, tests).
    void WaitUntilReady();
    bool ready() const;

    // Effects: a master level over every effect voice, 0..1.
    void SetEffectsVolume(float volume);
    void StopAllEffects();

    // Music, one track at a time with a crossfade. Sources that Play() a music clip use this too.
    bool PlayMusic(const std::string& name, float fadeSeconds = 0.5f, bool loop = true);
    void StopMusic(float fadeSeconds = 0.5f);
    void PauseMusic();
    void ResumeMusic();
    void SetMusicVolume(float volume);  // master music level, 0..1
    bool musicPlaying() const;
    std::string currentMusic() const;

    // The app going to the background and back.
    void PauseAll();
    void ResumeAll();

    // Effect voices of a clip that are sounding now (not paused, not fading out).
    int voicesPlaying(const std::string& clip) const;

    static AudioDevice* instance();

    // Backend
    void PlayOneShot(const std::string& clip, float volume) override;
    void PlayLoop(AudioSource* source, const std::string& clip, float volume) override;
    void StopLoop(AudioSource* source) override;
    void PlayTracked(AudioSource* source, const std::string& clip, float volume) override;
    bool IsPlaying(const AudioSource* source) const override;
    void SetVolume(AudioSource* source, float volume) override;
    void Pause(AudioSource* source) override;
    void Resume(AudioSource* source) override;
    void Release(AudioSource* source) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rb::audio
