#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"

// Inside the audio module only: the recipes behind ClipLibrary.
namespace rb::audio::detail {

struct EffectRecipe {
    std::string name;
    float seconds;
    int voiceLimit;
    float peak;                                // loudness after normalising, below full scale
    bool loop;                                 // a seamless loop rather than a one-shot
    std::function<void(synth::Buffer&)> make;  // draws into a mono buffer of `seconds`
};

struct MusicRecipe {
    std::string name;
    float bpm;
    int bars;                                                       // of four beats
    std::function<void(synth::Buffer&, float bpm, int bars)> make;  // stereo, loop length
};

// Logs "no clip named ..." the first time a name is asked for.
void WarnUnknownClip(const std::string& name);

const std::vector<EffectRecipe>& EffectRecipes();
const std::vector<MusicRecipe>& MusicRecipes();

}  // namespace rb::audio::detail
