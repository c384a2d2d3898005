/*
 * Keeps the play state of one voice and forwards it to whichever backend is registered. Play()
 * records the clip and volume and hands the sound over; Pause(), UnPause(), LateUpdate() and
 * Stop() act on that sound while playing_ is set. The state is kept with no backend too, so game
 * logic and tests behave alike on a silent machine.
 */
#include "platform/audio/AudioSource.h"

namespace rb {

namespace audio {
namespace {
Backend* g_backend = nullptr;
}
void SetBackend(Backend* backend) {
    g_backend = backend;
}
Backend* GetBackend() {
    return g_backend;
}
}  // namespace audio

AudioSource::~AudioSource() {
    if (auto* b = audio::GetBackend()) b->Release(this);
}

void AudioSource::Play() {
    if (clip.empty()) return;
    playing_ = true;
    paused_ = false;
    lastPlayed_ = clip.name;
    lastVolume_ = volume;
    // Remembers the level in effect now, so LateUpdate() sends nothing until volume or mute
    // changes.
    sentVolume_ = mute ? 0.0f : volume;
    ++playCount_;
    if (auto* b = audio::GetBackend(); b && !mute) {
        if (loop)
            b->PlayLoop(this, clip.name, volume);
        else
            b->PlayTracked(this, clip.name, volume);
    }
}

void AudioSource::Stop() {
    if (playing_)
        if (auto* b = audio::GetBackend()) b->StopLoop(this);
    playing_ = false;
    paused_ = false;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (auto* b = audio::GetBackend()) b->Pause(this);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    if (auto* b = audio::GetBackend()) b->Resume(this);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_) return false;
    auto* b = audio::GetBackend();
    // With no backend there is nothing to report an end, so the source counts as playing until
    // Stop() or Pause().
    return !b || b->IsPlaying(this);
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (c.empty()) return;
    lastPlayed_ = c.name;
    lastVolume_ = volume * volumeScale;
    ++playCount_;
    if (auto* b = audio::GetBackend(); b && !mute) b->PlayOneShot(c.name, volume * volumeScale);
}

void AudioSource::LateUpdate() {
    // Fields are set directly by the game; pass a change on to what Play() started.
    if (!playing_) return;
    float want = mute ? 0.0f : volume;
    if (want == sentVolume_) return;
    sentVolume_ = want;
    if (auto* b = audio::GetBackend()) b->SetVolume(this, want);
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace rb
