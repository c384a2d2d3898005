/*
 * Keeps a list of music voices and adds them into a 16-bit stereo buffer under one mutex. Control
 * calls set targets, step sizes and flags; Mix() then moves the gains towards those targets frame
 * by frame, advances the positions and drops finished voices. The last voice in the list is the
 * current track unless it is leaving, which is why the queries look at back(). Fades advance
 * inside Mix(), so they stand still while the music is fully paused.
 */
#include "platform/audio/MusicMixer.h"

#include <algorithm>
#include <cmath>

namespace rb::audio {

namespace {
// Volume and pause changes glide over this long; fast enough to feel instant, slow enough that
// the step can't be heard.
constexpr float kDeclickSeconds = 0.012f;
}  // namespace

// Gain change per frame that covers `distance` in `seconds`. At 44100 Hz, 0.012 s is 529.2 frames,
// so a full 0 to 1 ramp moves about 0.0019 per frame. The floor of one frame avoids dividing by
// zero.
float MusicMixer::Step(float seconds, float distance) const {
    float frames = std::max(1.0f, seconds * static_cast<float>(rate_));
    return distance / frames;
}

void MusicMixer::Play(std::shared_ptr<const Track> track, bool loop, float fadeSeconds) {
    if (!track || track->frames() == 0) return;
    std::lock_guard lock(m_);
    fadeSeconds = std::max(fadeSeconds, kDeclickSeconds);
    // Tracks are compared by pointer, not by name. A match keeps its position and its fade.
    if (!voices_.empty() && !voices_.back().leaving && voices_.back().track == track) {
        voices_.back().loop = loop;
        return;
    }
    for (Voice& v : voices_) {
        v.leaving = true;
        v.target = 0;
        // The step is scaled to the present gain, so a voice caught halfway through a fade still
        // reaches silence in fadeSeconds.
        v.step = Step(fadeSeconds, v.gain);
    }
    Voice v;
    v.track = std::move(track);
    v.loop = loop;
    v.gain = 0;
    v.target = 1;
    v.step = Step(fadeSeconds, 1.0f);
    voices_.push_back(std::move(v));
    // A new track starts playing even if the music was paused.
    paused_ = false;
}

void MusicMixer::Stop(float fadeSeconds) {
    std::lock_guard lock(m_);
    fadeSeconds = std::max(fadeSeconds, kDeclickSeconds);
    for (Voice& v : voices_) {
        v.leaving = true;
        v.target = 0;
        v.step = Step(fadeSeconds, v.gain);
    }
}

void MusicMixer::Pause() {
    std::lock_guard lock(m_);
    paused_ = true;
}

void MusicMixer::Resume() {
    std::lock_guard lock(m_);
    paused_ = false;
}

void MusicMixer::SetVolume(float volume) {
    std::lock_guard lock(m_);
    volumeTarget_ = std::clamp(volume, 0.0f, 1.0f);
}

bool MusicMixer::active() const {
    std::lock_guard lock(m_);
    if (voices_.empty()) return false;
    const Voice& v = voices_.back();
    return !v.leaving && (v.loop || v.pos < v.track->frames());
}

bool MusicMixer::paused() const {
    std::lock_guard lock(m_);
    return paused_;
}

std::string MusicMixer::current() const {
    std::lock_guard lock(m_);
    if (voices_.empty() || voices_.back().leaving) return {};
    return voices_.back().track->name;
}

float MusicMixer::volume() const {
    std::lock_guard lock(m_);
    return volumeTarget_;
}

size_t MusicMixer::position() const {
    std::lock_guard lock(m_);
    if (voices_.empty() || voices_.back().leaving) return 0;
    return voices_.back().pos;
}

void MusicMixer::Mix(int16_t* out, int frames) {
    std::lock_guard lock(m_);
    const float volStep = Step(kDeclickSeconds, 1.0f);
    const float pauseStep = volStep;
    for (int f = 0; f < frames; ++f) {
        // Master ramps.
        if (volume_ < volumeTarget_) volume_ = std::min(volumeTarget_, volume_ + volStep);
        if (volume_ > volumeTarget_) volume_ = std::max(volumeTarget_, volume_ - volStep);
        const float pauseTarget = paused_ ? 0.0f : 1.0f;
        if (pauseGain_ < pauseTarget) pauseGain_ = std::min(1.0f, pauseGain_ + pauseStep);
        if (pauseGain_ > pauseTarget) pauseGain_ = std::max(0.0f, pauseGain_ - pauseStep);
        // Leaving before the voices are touched keeps the rest of `out` as it was. The pause ramp
        // runs first, so music moves on slightly while it fades.
        if (pauseGain_ <= 0.0f) break;  // fully paused: positions hold still

        float l = 0, r = 0;
        for (Voice& v : voices_) {
            if (v.pos >= v.track->frames()) continue;  // ended, not looping
            const int16_t* s = v.track->pcm.data() + 2 * v.pos;
            l += s[0] * v.gain;
            r += s[1] * v.gain;
            // A looping voice wraps here; a one-shot stays at the end, where the check above skips
            // it until it is dropped.
            if (++v.pos >= v.track->frames() && v.loop) v.pos = 0;
            if (v.gain < v.target) v.gain = std::min(v.target, v.gain + v.step);
            if (v.gain > v.target) v.gain = std::max(v.target, v.gain - v.step);
        }
        const float g = volume_ * pauseGain_;
        // Summed in 32 bits so loud mixes clip instead of wrapping: 30000 + 5000 becomes 32767.
        int32_t ol = out[2 * f] + static_cast<int32_t>(std::lrint(l * g));
        int32_t orr = out[2 * f + 1] + static_cast<int32_t>(std::lrint(r * g));
        out[2 * f] = static_cast<int16_t>(std::clamp(ol, -32768, 32767));
        out[2 * f + 1] = static_cast<int16_t>(std::clamp(orr, -32768, 32767));
    }
    // Drop voices that have faded out or ended.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     // The ramp is clamped to its target, so a leaving voice
                                     // reaches exactly 0.
                                     return (v.leaving && v.gain <= 0.0f) ||
                                            (!v.loop && v.pos >= v.track->frames());
                                 }),
                  voices_.end());
}

}  // namespace rb::audio
