#include "platform/audio/AudioSource.h"

namespace rb {

namespace audio {
namespace {
Backend* g_backend = nullptr;
}
void SetBackend(Backend* backend) { g_backend = backend; }
Backend* GetBackend() { return g_backend; }
}  // namespace audio

void AudioSource::Play() {
    if (clip.empty()) return;
    playing_ = true;
    lastPlayed_ = clip.name;
    lastVolume_ = volume;
    ++playCount_;
    if (auto* b = audio::GetBackend(); b && !mute) {
        if (loop)
            b->PlayLoop(this, clip.name, volume);
        else
            b->PlayOneShot(clip.name, volume);
    }
}

void AudioSource::Stop() {
    if (playing_ && loop)
        if (auto* b = audio::GetBackend()) b->StopLoop(this);
    playing_ = false;
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (c.empty()) return;
    lastPlayed_ = c.name;
    lastVolume_ = volume * volumeScale;
    ++playCount_;
    if (auto* b = audio::GetBackend(); b && !mute) b->PlayOneShot(c.name, volume * volumeScale);
}

}  // namespace rb
