/*
 * Plays the game's synthesised clips through SDL_mixer: effects on mixer channels, music through a
 * MusicMixer hooked in as the mixer's music source. A worker renders the clips and queues them,
 * and Adopt moves them into their slots before a sound is started. On the audio thread
 * CaptureVoice collects the effect voices in a float buffer, which MasterBus joins with the music
 * and limits. Until Open succeeds, calls to play are accepted but stay silent. Close joins the
 * worker and detaches the callbacks before it frees what they read.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/ClipRecipes.h"
#include "platform/audio/Limiter.h"
#include "platform/audio/MusicMixer.h"
#include "platform/core/Log.h"

namespace rb::audio {

namespace {
using Clock = std::chrono::steady_clock;
// The device is opened at the rate the clips are synthesised at, so effect samples go into their
// chunks without resampling.
constexpr int kRate = synth::kSampleRate;
// Two starts of the same clip this close together are one sound: identical waveforms started
// together only add up to a louder, clipped copy.
constexpr auto kRetrigger = std::chrono::milliseconds(30);
// Effects fade briefly instead of being cut, as a waveform broken off midway clicks. These two are
// milliseconds; kMusicFade is in seconds.
constexpr int kStealFadeMs = 15;
constexpr int kStopFadeMs = 20;
constexpr float kMusicFade = 0.5f;

// The device opened last, not owned. Open sets it even when there turns out to be no sound, and
// Close clears it only if it still points to the device being closed.
AudioDevice* g_instance = nullptr;

// Called on the audio thread. len counts bytes, and a stereo 16-bit frame takes 4, so 4096 bytes
// are 1024 frames.
void MusicHook(void* udata, Uint8* stream, int len) {
    static_cast<MusicMixer*>(udata)->Mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

// The effect voices are summed here in floats rather than by the mixer, whose 16-bit sum clips
// before anything could limit it; the master bus then adds the music and limits the whole.
struct EffectsBus {
    std::vector<float> sum;   // stereo samples of this buffer, full scale 1.0
    std::vector<int> filled;  // per channel: samples of this buffer it has added
    PeakLimiter limiter{kRate};
};

// Channel effect, run on the audio thread: adds the voice to the bus and blanks the mixer's copy.
// At channel volume 64 of 128, a sample of 16384 adds 0.25.
void CaptureVoice(int channel, void* stream, int len, void* udata) {
    auto* bus = static_cast<EffectsBus*>(udata);
    if (channel < 0 || channel >= static_cast<int>(bus->filled.size())) return;
    auto* s = static_cast<int16_t*>(stream);
    const int n = len / static_cast<int>(sizeof(int16_t));
    // The mixer scales by the channel's volume after its effects; here it is ours to apply.
    const float volume = Mix_Volume(channel, -1) / static_cast<float>(MIX_MAX_VOLUME) / 32768.0f;
    // The mixer may hand over one buffer in several pieces, as when a loop wraps. If the first
    // piece had 600 samples, the next is added from 600 on instead of over the start.
    int& at = bus->filled[channel];
    // Samples beyond the end of sum are dropped, but the position still moves on by all of n.
    const int room = std::max(0, std::min(n, static_cast<int>(bus->sum.size()) - at));
    for (int i = 0; i < room; ++i) bus->sum[at + i] += s[i] * volume;
    at += n;
    std::fill(s, s + n, int16_t{0});  // the mixer adds silence for this voice
}

// Runs once the channels have been mixed, when sum holds all voices of this buffer. It has to be
// read before it is cleared, and filled goes back to 0 so that the next buffer starts at its
// beginning.
void MasterBus(int /*channel*/, void* stream, int len, void* udata) {
    auto* bus = static_cast<EffectsBus*>(udata);
    const int frames = std::min(len / 4, static_cast<int>(bus->sum.size()) / 2);
    FinishMasterBus(static_cast<int16_t*>(stream), bus->sum.data(), frames, bus->limiter);
    std::fill(bus->sum.begin(), bus->sum.begin() + 2 * frames, 0.0f);
    std::fill(bus->filled.begin(), bus->filled.end(), 0);
}

// Rounds 0..1 to the mixer's 0..128: 0.3 gives 38.4 and so 38. The lower clamp matters because
// Mix_Volume takes a negative value as a question and changes nothing.
int ToMixVolume(float v) {
    return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}
}  // namespace

// State of one session. Open and Close each put a new one in place, so volumes, pause flags and
// voices start again from the defaults below.
struct AudioDevice::Impl {
    // One per ClipTable entry, at the same index. Effects fill pcm and chunk, music fills track;
    // ready is set once that has worked.
    struct Slot {
        std::vector<int16_t> pcm;  // stereo; the chunk points into it
        Mix_Chunk* chunk = nullptr;
        std::shared_ptr<const Track> track;
        bool ready = false;
    };
    // What the channel of the same index was last started with. It is not cleared when the sound
    // ends, so a matching clip or owner does not yet mean that anything is heard.
    struct Voice {
        int clip = -1;
        const AudioSource* owner = nullptr;
        bool loop = false;
        bool paused = false;  // by its source
        float volume = 1;
        // Start order: the lowest number is the oldest voice.
        uint64_t seq = 0;
        Clock::time_point started;
    };
    struct Made {
        int clip;
        std::vector<int16_t> pcm;
        std::shared_ptr<const Track> track;
    };
    struct MusicRequest {
        int clip = -1;
        bool loop = true;
        float fade = kMusicFade;
    };

    bool open = false, sdlInit = false;
    DeviceOptions options;
    std::unordered_map<std::string, int> index;
    std::vector<Slot> slots;
    std::vector<Voice> voices;
    uint64_t seq = 0;
    float effectsVolume = 1, musicVolume = 1, musicSourceVolume = 1;
    // Only compared by address, never dereferenced. Null when the music was started by name or as
    // a one-shot.
    const AudioSource* musicOwner = nullptr;
    // Two independent reasons for silence: the whole app is paused, or just the music. The music
    // mixer is resumed only when neither holds.
    bool allPaused = false, musicPaused = false;
    MusicMixer mixer{kRate};
    EffectsBus bus;

    std::thread worker;
    // Looked at between clips, so Close waits for the clip being made but not for the rest.
    std::atomic<bool> cancel{false};
    std::atomic<bool> workerDone{true};
    std::mutex madeMutex;  // guards made and pendingMusic
    std::vector<Made> made;
    MusicRequest pendingMusic;

    Impl() {
        const auto& table = ClipTable();
        // Clip numbers throughout are positions in ClipTable.
        for (size_t i = 0; i < table.size(); ++i) index[table[i].name] = static_cast<int>(i);
        slots.resize(table.size());
    }

    int Find(const std::string& name) const {
        auto it = index.find(name);
        if (it != index.end()) return it->second;
        detail::WarnUnknownClip(name);
        return -1;
    }
    static bool IsMusicClip(int clip) { return ClipTable()[clip].kind == ClipKind::Music; }

    // ---- making the clips ----
    void Synthesise() {
        const auto& table = ClipTable();
        for (size_t i = 0; i < table.size() && !cancel; ++i) {
            const auto& only = options.only;
            if (!only.empty() && std::find(only.begin(), only.end(), table[i].name) == only.end()) continue;
            RenderedClip r = audio::Synthesise(table[i].name);
            Made m{static_cast<int>(i), {}, nullptr};
            if (table[i].kind == ClipKind::Music) {
                auto t = std::make_shared<Track>();
                t->name = r.name;
                t->pcm = std::move(r.pcm);
                m.track = std::move(t);
            } else {
                m.pcm.resize(r.pcm.size() * 2);
                // The device is stereo, so each effect sample is written to both sides: a, b
                // becomes a, a, b, b.
                for (size_t s = 0; s < r.pcm.size(); ++s) m.pcm[2 * s] = m.pcm[2 * s + 1] = r.pcm[s];
            }
            std::lock_guard lock(madeMutex);
            // Music asked for while it was still being made starts right here, without waiting for
            // the main thread. The request is then cleared so that it is not started twice.
            if (m.track && pendingMusic.clip == m.clip) {
                mixer.Play(m.track, pendingMusic.loop, pendingMusic.fade);
                pendingMusic = {};
            }
            made.push_back(std::move(m));
        }
        workerDone = true;
    }

    // Takes in what the worker has made (main thread).
    void Adopt() {
        std::vector<Made> batch;
        {
            // The lock is held just for the swap; the chunks are built after it, so the worker is
            // not kept waiting.
            std::lock_guard lock(madeMutex);
            if (made.empty()) return;
            batch.swap(made);
        }
        for (Made& m : batch) {
            Slot& s = slots[m.clip];
            if (m.track) {
                s.track = std::move(m.track);
            } else {
                s.pcm = std::move(m.pcm);
                // The mixer does not copy these samples: pcm must not be resized or freed while
                // the chunk is in use.
                s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.pcm.data()),
                                            static_cast<Uint32>(s.pcm.size() * sizeof(int16_t)));
                if (!s.chunk) {
                    LogWarning("audio: could not load \"", ClipTable()[m.clip].name, "\": ", Mix_GetError());
                    // The slot stays unready, and StartEffect answers -1 for this clip.
                    continue;
                }
            }
            s.ready = true;
        }
    }

    // ---- effects ----
    bool Sounding(int ch) const {
        // Leaves out voices that are paused or fading out, so one already making room no longer
        // counts towards its clip's limit.
        return Mix_Playing(ch) && !Mix_Paused(ch) && Mix_FadingChannel(ch) != MIX_FADING_OUT;
    }
    // Unlike Sounding, this counts a paused voice, so a paused source still reports that it is
    // playing.
    bool InProgress(int ch) const { return Mix_Playing(ch) && Mix_FadingChannel(ch) != MIX_FADING_OUT; }

    // A voice at 0.5 with effects at 0.5 plays at 0.25, which is 32 of the mixer's 128.
    void ApplyVolume(int ch) { Mix_Volume(ch, ToMixVolume(voices[ch].volume * effectsVolume)); }

    // Returns the channel used, or -1 when the clip is not ready or no channel can be had. The
    // merging of near-simultaneous starts comes first, since a merged sound needs neither room nor
    // a channel.
    int StartEffect(int clip, float volume, bool loop, const AudioSource* owner) {
        Adopt();
        Slot& slot = slots[clip];
        if (!slot.ready || !slot.chunk) return -1;
        volume = std::clamp(volume, 0.0f, 1.0f);
        const auto now = Clock::now();
        const int n = static_cast<int>(voices.size());
        // A source must be able to stop and query its own voice, so only one-shots without an
        // owner are merged.
        if (!loop && !owner) {
            for (int ch = 0; ch < n; ++ch) {
                Voice& v = voices[ch];
                if (v.clip == clip && !v.loop && !v.owner && Sounding(ch) && now - v.started < kRetrigger) {
                    // The louder one wins: 0.4 followed 10 ms later by 0.7 becomes one voice at
                    // 0.7.
                    v.volume = std::max(v.volume, volume);
                    ApplyVolume(ch);
                    return ch;
                }
            }
        }
        // Keep to the clip's voice limit by fading out its oldest voice.
        int count = 0, oldest = -1;
        for (int ch = 0; ch < n; ++ch) {
            if (voices[ch].clip != clip || !Sounding(ch)) continue;
            ++count;
            // Loops count towards the limit but are not chosen. If loops alone fill it, oldest
            // stays -1 and the new voice starts all the same.
            if (!voices[ch].loop && (oldest < 0 || voices[ch].seq < voices[oldest].seq)) oldest = ch;
        }
        if (count >= ClipTable()[clip].voiceLimit && oldest >= 0) {
            Mix_FadeOutChannel(oldest, kStealFadeMs);
            // From here on the fading voice no longer answers for its source in IsPlaying,
            // SetVolume or Pause.
            voices[oldest].owner = nullptr;
        }
        int ch = -1;
        // A voice that is fading out still holds its channel, so the new one needs another.
        for (int c = 0; c < n && ch < 0; ++c)
            if (!Mix_Playing(c)) ch = c;
        if (ch < 0) {
            // Every channel busy: take the oldest one-shot.
            for (int c = 0; c < n; ++c)
                if (!voices[c].loop && (ch < 0 || voices[c].seq < voices[ch].seq)) ch = c;
            // Every channel holds a loop, and loops are not cut off for a new sound.
            if (ch < 0) return -1;
            Mix_HaltChannel(ch);
        }
        // Filled in before ApplyVolume, which reads the volume from this entry.
        voices[ch] = Voice{clip, owner, loop, false, volume, ++seq, now};
        ApplyVolume(ch);
        // The voice goes to the effects bus; the mixer drops a channel's effects when it stops.
        Mix_UnregisterEffect(ch, CaptureVoice);
        // Registered before the channel starts, so that the very first buffer is captured too.
        Mix_RegisterEffect(ch, CaptureVoice, nullptr, &bus);
        if (Mix_PlayChannel(ch, slot.chunk, loop ? -1 : 0) < 0) {
            LogDebug("audio: could not play \"", ClipTable()[clip].name, "\": ", Mix_GetError());
            voices[ch] = Voice{};
            return -1;
        }
        // A sound started while everything is paused waits at its beginning for ResumeAll.
        if (allPaused) Mix_Pause(ch);
        return ch;
    }

    // Stops the effect voices a source started with Play().
    void StopEffects(const AudioSource* owner) {
        // One-shots have a null owner, so without this check a null source would stop all of them.
        if (!owner) return;
        for (int ch = 0; ch < static_cast<int>(voices.size()); ++ch) {
            if (voices[ch].owner != owner) continue;
            if (Mix_Playing(ch)) Mix_FadeOutChannel(ch, kStopFadeMs);
            voices[ch].owner = nullptr;
        }
    }
    // ... and the music too, when the source is the one playing it.
    void StopOwned(const AudioSource* owner) {
        StopEffects(owner);
        if (owner && musicOwner == owner) {
            StopMusic(kMusicFade);
            musicOwner = nullptr;
        }
    }

    // A source takes over the music.
    void PlayMusicFor(AudioSource* source, int clip, float volume, bool loop) {
        // Stops the source's effects but not its music, which PlayMusic replaces with a fade.
        StopEffects(source);
        musicOwner = source;
        musicSourceVolume = std::clamp(volume, 0.0f, 1.0f);
        ApplyMusicVolume();
        PlayMusic(clip, loop, kMusicFade);
    }

    // ---- music ----
    void ApplyMusicVolume() { mixer.SetVolume(musicVolume * musicSourceVolume); }

    bool PlayMusic(int clip, bool loop, float fade) {
        Adopt();
        // New music lifts a pause of the music, but not PauseAll: then it waits for ResumeAll.
        musicPaused = false;
        if (!allPaused) mixer.Resume();
        if (slots[clip].ready) {
            std::lock_guard lock(madeMutex);
            // An older request still waiting for its clip is dropped, or the worker would later
            // start it over this track.
            pendingMusic = {};
            mixer.Play(slots[clip].track, loop, fade);
            return true;
        }
        // Not made yet: the worker starts it the moment it is.
        std::lock_guard lock(madeMutex);
        pendingMusic = {clip, loop, fade};
        return true;
    }

    void StopMusic(float fade) {
        {
            std::lock_guard lock(madeMutex);
            // Cleared before the mixer stops, so that a clip finished later does not start playing
            // after all.
            pendingMusic = {};
        }
        mixer.Stop(fade);
    }

    bool MusicPending() {
        std::lock_guard lock(madeMutex);
        return pendingMusic.clip >= 0;
    }
};

AudioDevice::AudioDevice() : impl_(std::make_unique<Impl>()) {}

AudioDevice::~AudioDevice() {
    Close();
}

AudioDevice* AudioDevice::instance() {
    return g_instance;
}

bool AudioDevice::Open(const DeviceOptions& options) {
    Close();
    impl_ = std::make_unique<Impl>();
    Impl& d = *impl_;
    d.options = options;
    // Registered before the device is tried and kept if that fails: the game's calls still arrive
    // here, and unknown clip names are still reported in a silent run.
    g_instance = this;
    SetBackend(this);

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarning("audio: no sound (", SDL_GetError(), "); the game runs silent");
        return false;
    }
    d.sdlInit = true;
    // No format changes allowed: SDL converts for the hardware, and our chunks stay valid.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, std::max(256, options.bufferFrames), nullptr, 0) != 0) {
        LogWarning("audio: no sound device (", Mix_GetError(), "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d.sdlInit = false;
        return false;
    }
    d.open = true;
    const int channels = std::max(1, options.mixChannels);
    Mix_AllocateChannels(channels);
    d.voices.assign(channels, Impl::Voice{});
    // Sized here so that the audio thread never has to grow it. With bufferFrames at 1024 the
    // minimum applies: 16384 frames, or 32768 floats.
    d.bus.sum.assign(2 * static_cast<size_t>(std::max(16384, 4 * options.bufferFrames)), 0.0f);
    d.bus.filled.assign(channels, 0);
    d.ApplyMusicVolume();
    // The audio thread may call the hooks from here on, so the bus has to be sized already.
    Mix_HookMusic(MusicHook, &d.mixer);
    // After the music and every channel: the sum, limited below full scale.
    Mix_RegisterEffect(MIX_CHANNEL_POST, MasterBus, nullptr, &d.bus);
    LogInfo("audio: ", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", " device open, ",
            channels, " effect voices");

    // Set before the worker starts; set afterwards, it could overwrite the worker's own true and
    // ready() would stay false.
    d.workerDone = false;
    if (options.synthesiseInBackground) {
        // The thread works on *impl_ by reference, so impl_ may be replaced only after a join.
        d.worker = std::thread([&d] { d.Synthesise(); });
    } else {
        d.Synthesise();
        d.Adopt();
    }
    return true;
}

// Can be called again, or without a successful Open. The order matters: the worker uses this Impl
// and is joined first, then the callbacks are detached and the channels halted, and only then are
// the chunks they were reading freed.
void AudioDevice::Close() {
    if (!impl_) return;
    Impl& d = *impl_;
    d.cancel = true;
    if (d.worker.joinable()) d.worker.join();
    if (d.open) {
        Mix_HookMusic(nullptr, nullptr);
        Mix_UnregisterAllEffects(MIX_CHANNEL_POST);
        Mix_HaltChannel(-1);
        // Frees the chunk headers only; the samples belong to each slot's pcm.
        for (auto& s : d.slots)
            if (s.chunk) Mix_FreeChunk(s.chunk);
        Mix_CloseAudio();
    }
    if (d.sdlInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Another device may have been opened since, and its registration must stay.
    if (GetBackend() == this) SetBackend(nullptr);
    if (g_instance == this) g_instance = nullptr;
    impl_ = std::make_unique<Impl>();
}

bool AudioDevice::active() const {
    return impl_->open;
}

// Blocks until the worker has ended. After that it is no longer joinable, so a second call merely
// adopts.
void AudioDevice::WaitUntilReady() {
    if (impl_->worker.joinable()) impl_->worker.join();
    impl_->Adopt();
}

// Can be true while the last clips still wait for Adopt; the next start takes them in.
bool AudioDevice::ready() const {
    return impl_->open && impl_->workerDone;
}

void AudioDevice::SetEffectsVolume(float volume) {
    Impl& d = *impl_;
    d.effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!d.open) return;
    // Idle channels are skipped, as StartEffect applies the volume when it uses one.
    for (int ch = 0; ch < static_cast<int>(d.voices.size()); ++ch)
        if (Mix_Playing(ch)) d.ApplyVolume(ch);
}

void AudioDevice::StopAllEffects() {
    if (!impl_->open) return;
    Mix_FadeOutChannel(-1, kStopFadeMs);
    // The sources stop counting as playing at once, although the fade still runs.
    for (auto& v : impl_->voices) v.owner = nullptr;
}

bool AudioDevice::PlayMusic(const std::string& name, float fadeSeconds, bool loop) {
    Impl& d = *impl_;
    int clip = d.Find(name);
    if (clip < 0) return false;
    if (!Impl::IsMusicClip(clip)) {
        LogWarning("audio: \"", name, "\" is an effect, not music");
        return false;
    }
    if (!d.open) return false;
    // Music started by name belongs to no source, so the volume left by an earlier owner is reset.
    d.musicOwner = nullptr;
    d.musicSourceVolume = 1;
    d.ApplyMusicVolume();
    return d.PlayMusic(clip, loop, fadeSeconds);
}

void AudioDevice::StopMusic(float fadeSeconds) {
    Impl& d = *impl_;
    if (!d.open) return;
    d.StopMusic(fadeSeconds);
    d.musicOwner = nullptr;
}

void AudioDevice::PauseMusic() {
    Impl& d = *impl_;
    d.musicPaused = true;
    if (d.open) d.mixer.Pause();
}

void AudioDevice::ResumeMusic() {
    Impl& d = *impl_;
    d.musicPaused = false;
    if (d.open && !d.allPaused) d.mixer.Resume();
}

void AudioDevice::SetMusicVolume(float volume) {
    Impl& d = *impl_;
    d.musicVolume = std::clamp(volume, 0.0f, 1.0f);
    d.ApplyMusicVolume();
}

bool AudioDevice::musicPlaying() const {
    Impl& d = *impl_;
    // Looks at the music's own pause, not at PauseAll. Music still being made counts as playing.
    return d.open && !d.musicPaused && (d.mixer.active() || d.MusicPending());
}

std::string AudioDevice::currentMusic() const {
    Impl& d = *impl_;
    {
        std::lock_guard lock(d.madeMutex);
        // A waiting request comes before the track in the mixer, since it was asked for later.
        if (d.pendingMusic.clip >= 0) return ClipTable()[d.pendingMusic.clip].name;
    }
    return d.mixer.current();
}

void AudioDevice::PauseAll() {
    Impl& d = *impl_;
    d.allPaused = true;
    if (!d.open) return;
    // The voices' paused flags are left alone, so ResumeAll can tell which ones their own source
    // had paused.
    Mix_Pause(-1);
    d.mixer.Pause();
}

void AudioDevice::ResumeAll() {
    Impl& d = *impl_;
    d.allPaused = false;
    if (!d.open) return;
    for (int ch = 0; ch < static_cast<int>(d.voices.size()); ++ch)
        if (!d.voices[ch].paused) Mix_Resume(ch);
    if (!d.musicPaused) d.mixer.Resume();
}

int AudioDevice::voicesPlaying(const std::string& clip) const {
    Impl& d = *impl_;
    if (!d.open) return 0;
    auto it = d.index.find(clip);
    // Uses the index directly instead of Find, so an unknown name gives 0 without a warning.
    if (it == d.index.end()) return 0;
    int n = 0;
    for (int ch = 0; ch < static_cast<int>(d.voices.size()); ++ch)
        if (d.voices[ch].clip == it->second && d.Sounding(ch)) ++n;
    return n;
}

// ---- Backend ----

void AudioDevice::PlayOneShot(const std::string& clip, float volume) {
    Impl& d = *impl_;
    int c = d.Find(clip);
    if (c < 0 || !d.open) return;
    // Music clips go to the music mixer even as a one-shot: played once, without an owner,
    // replacing the current track.
    if (Impl::IsMusicClip(c)) {
        d.musicOwner = nullptr;
        d.musicSourceVolume = std::clamp(volume, 0.0f, 1.0f);
        d.ApplyMusicVolume();
        d.PlayMusic(c, false, kMusicFade);
        return;
    }
    d.StartEffect(c, volume, false, nullptr);
}

void AudioDevice::PlayLoop(AudioSource* source, const std::string& clip, float volume) {
    Impl& d = *impl_;
    int c = d.Find(clip);
    if (c < 0 || !d.open) return;
    if (Impl::IsMusicClip(c)) {
        d.PlayMusicFor(source, c, volume, true);
        return;
    }
    // Stops the source's music as well as its effects, since it now plays an effect instead.
    d.StopOwned(source);
    d.StartEffect(c, volume, true, source);
}

void AudioDevice::PlayTracked(AudioSource* source, const std::string& clip, float volume) {
    Impl& d = *impl_;
    int c = d.Find(clip);
    if (c < 0 || !d.open) return;
    if (Impl::IsMusicClip(c)) {
        d.PlayMusicFor(source, c, volume, false);
        return;
    }
    d.StopOwned(source);
    d.StartEffect(c, volume, false, source);
}

void AudioDevice::StopLoop(AudioSource* source) {
    if (impl_->open) impl_->StopOwned(source);
}

bool AudioDevice::IsPlaying(const AudioSource* source) const {
    Impl& d = *impl_;
    if (!d.open) return true;  // silent: the source's own flag is all there is
    // Music never appears among the voices, so its owner is answered from the mixer and the
    // waiting request.
    if (source && source == d.musicOwner) return d.mixer.active() || d.MusicPending();
    for (int ch = 0; ch < static_cast<int>(d.voices.size()); ++ch)
        if (d.voices[ch].owner == source && d.InProgress(ch)) return true;
    return false;
}

void AudioDevice::SetVolume(AudioSource* source, float volume) {
    Impl& d = *impl_;
    if (!d.open) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    for (int ch = 0; ch < static_cast<int>(d.voices.size()); ++ch) {
        if (d.voices[ch].owner != source) continue;
        d.voices[ch].volume = volume;
        d.ApplyVolume(ch);
    }
    if (source == d.musicOwner) {
        d.musicSourceVolume = volume;
        d.ApplyMusicVolume();
    }
}

void AudioDevice::Pause(AudioSource* source) {
    Impl& d = *impl_;
    if (!d.open) return;
    for (int ch = 0; ch < static_cast<int>(d.voices.size()); ++ch) {
        if (d.voices[ch].owner != source) continue;
        d.voices[ch].paused = true;
        Mix_Pause(ch);
    }
    if (source == d.musicOwner) PauseMusic();
}

void AudioDevice::Resume(AudioSource* source) {
    Impl& d = *impl_;
    if (!d.open) return;
    for (int ch = 0; ch < static_cast<int>(d.voices.size()); ++ch) {
        if (d.voices[ch].owner != source) continue;
        d.voices[ch].paused = false;
        // During PauseAll only the flag is cleared; ResumeAll then starts the voice.
        if (!d.allPaused) Mix_Resume(ch);
    }
    if (source == d.musicOwner) ResumeMusic();
}

void AudioDevice::Release(AudioSource* source) {
    if (impl_->open) impl_->StopOwned(source);
    // Also done with no device open, so the address of a source that is going away is not kept and
    // later mistaken for a new one.
    if (impl_->musicOwner == source) impl_->musicOwner = nullptr;
}

}  // namespace rb::audio
