/*
 * Turns the recipes into a table of clip facts and, on request, into samples. The table is built
 * once from the effect and music recipes, and lookups by name search it in order. Synthesise()
 * finds the clip's kind there, renders the matching recipe to floats and converts the result to
 * 16-bit. Nothing rendered is kept here, so each call does the work again.
 */
#include "platform/audio/ClipLibrary.h"

#include <cmath>
#include <mutex>
#include <set>

#include "platform/audio/ClipRecipes.h"
#include "platform/core/Log.h"

namespace rb::audio {

using namespace rb::synth;

namespace {

size_t MusicFrames(float bpm, int bars) {
    // Four beats to the bar: the 8-bar menu loop at 100 bpm lasts 8 * 4 * 60 / 100 = 19.2 s, or
    // 846720 frames at 44.1 kHz.
    return static_cast<size_t>(std::lround(bars * 4 * 60.0 / bpm * kSampleRate));
}

std::vector<ClipInfo> BuildTable() {
    std::vector<ClipInfo> t;
    for (const auto& r : detail::EffectRecipes()) {
        ClipInfo c;
        c.name = r.name;
        c.kind = r.loop ? ClipKind::Loop : ClipKind::Effect;
        // Goes through the frame count so the listed length is that of a whole number of frames.
        c.seconds = static_cast<float>(ToFrames(r.seconds)) / kSampleRate;
        c.channels = 1;
        c.voiceLimit = r.voiceLimit;
        t.push_back(c);
    }
    for (const auto& r : detail::MusicRecipes()) {
        ClipInfo c;
        c.name = r.name;
        c.kind = ClipKind::Music;
        c.seconds = static_cast<float>(MusicFrames(r.bpm, r.bars)) / kSampleRate;
        c.channels = 2;
        c.voiceLimit = 1;
        c.bpm = r.bpm;
        c.beats = r.bars * 4;
        t.push_back(c);
    }
    return t;
}

}  // namespace

namespace detail {
void WarnUnknownClip(const std::string& name) {
    static std::mutex m;
    static std::set<std::string> warned;
    std::lock_guard lock(m);
    // insert() reports true just for a new name, which limits the log to one line per name; the
    // lock lets several threads ask at once.
    if (warned.insert(name).second) LogWarning("audio: no clip named \"", name, "\"");
}
}  // namespace detail

const std::vector<ClipInfo>& ClipTable() {
    static const std::vector<ClipInfo> table = BuildTable();
    return table;
}

std::vector<std::string> ClipNames() {
    std::vector<std::string> names;
    for (const auto& c : ClipTable()) names.push_back(c.name);
    return names;
}

const ClipInfo* FindClip(const std::string& name) {
    for (const auto& c : ClipTable())
        if (c.name == name) return &c;
    return nullptr;
}

bool IsMusic(const std::string& name) {
    const ClipInfo* c = FindClip(name);
    return c && c->kind == ClipKind::Music;
}

float Duration(const std::string& name) {
    if (const ClipInfo* c = FindClip(name)) return c->seconds;
    detail::WarnUnknownClip(name);
    return 0;
}

Buffer RenderEffect(const std::string& name) {
    for (const auto& r : detail::EffectRecipes()) {
        if (r.name != name) continue;
        Buffer b = Buffer::Seconds(r.seconds, 1);
        r.make(b);
        if (r.loop) {
            RemoveDcLooped(b, 20);
        } else {
            RemoveDc(b, 20);
        }
        // Round off the loudest peaks, then set the level the clip is meant to have.
        Normalise(b, 0.97f);
        // Soft clipping changes the peak, hence the second Normalise() to bring it to the recipe's
        // level.
        ApplySoftClip(b, 0.25f);
        Normalise(b, r.peak);
        // A loop is left unfaded, since a fade at its ends would be heard as a dip at each repeat.
        if (!r.loop) FadeEdges(b, 0.001f, 0.012f);
        return b;
    }
    return {};
}

Buffer RenderMusic(const std::string& name) {
    for (const auto& r : detail::MusicRecipes()) {
        if (r.name != name) continue;
        Buffer b(MusicFrames(r.bpm, r.bars), 2);
        r.make(b, r.bpm, r.bars);  // finished at its own level
        return b;
    }
    return {};
}

RenderedClip Synthesise(const std::string& name) {
    RenderedClip out;
    out.name = name;
    const ClipInfo* info = FindClip(name);
    if (!info) {
        detail::WarnUnknownClip(name);
        return out;
    }
    Buffer b = info->kind == ClipKind::Music ? RenderMusic(name) : RenderEffect(name);
    out.channels = b.channels;
    out.pcm = ToPcm16(b);
    return out;
}

std::vector<RenderedClip> SynthesiseAll() {
    std::vector<RenderedClip> all;
    for (const auto& c : ClipTable()) all.push_back(Synthesise(c.name));
    return all;
}

}  // namespace rb::audio
