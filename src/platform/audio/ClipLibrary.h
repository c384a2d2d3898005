#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"

// The game's sounds, all made in code. Each clip has a fixed recipe, so the same build always
// makes the same bytes.
namespace rb::audio {

enum class ClipKind { Effect, Loop, Music };

struct ClipInfo {
    std::string name;
    ClipKind kind = ClipKind::Effect;
    float seconds = 0;
    int channels = 1;    // effects are mono; music is stereo
    int voiceLimit = 3;  // how many copies may sound at once
    float bpm = 0;       // music only
    int beats = 0;       // music only
};

// Every known clip, effects first, then music.
const std::vector<ClipInfo>& ClipTable();
std::vector<std::string> ClipNames();
const ClipInfo* FindClip(const std::string& name);
bool IsMusic(const std::string& name);
// Length in seconds; 0 (and a warning, once per name) for a name that is not a clip.
float Duration(const std::string& name);

// 16-bit samples at 44.1 kHz, interleaved when stereo.
struct RenderedClip {
    std::string name;
    int channels = 1;
    std::vector<int16_t> pcm;
    size_t frames() const { return channels ? pcm.size() / channels : 0; }
};

// Empty pcm for an unknown name.
RenderedClip Synthesise(const std::string& name);
std::vector<RenderedClip> SynthesiseAll();

// Float renders before conversion; used by the above and by the benchmarks.
synth::Buffer RenderEffect(const std::string& name);
synth::Buffer RenderMusic(const std::string& name);

}  // namespace rb::audio
