/*
 * Keeps the clocks of clips playing on numbered tracks, reports the passes they finish and layers
 * them into one local pose. Update moves the clocks in the tracks' entries and raises completions;
 * Apply and GroupShown just read them, so they show the figure as the last Update left it. Clip
 * lookups answer null for an index outside the current data, and such a clip is skipped.
 */
#include "platform/anim/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace rb::anim {

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

// Tracks are matched to the new data by clip index, not by name: a track on clip 3 carries on at
// its current time with whatever clip is number 3 there, and is emptied if there are fewer than
// four.
void AnimationState::SetData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    for (auto& t : tracks_) {
        if (!t) continue;
        if (!Clip(t->clip)) {
            t.reset();
            continue;
        }
        if (!Clip(t->fromClip)) t->fromClip = -1;
    }
}

const AnimationClip* AnimationState::Clip(int index) const {
    if (!data_ || index < 0 || index >= static_cast<int>(data_->animations.size())) return nullptr;
    return &data_->animations[static_cast<size_t>(index)];
}

bool AnimationState::SetAnimation(int track, int clip, bool loop, float mix) {
    if (track < 0 || !Clip(clip)) {
        LogWarning("animation: no clip ", clip, " to play on track ", track, " (the figure has ",
                   data_ ? data_->animations.size() : 0, ")");
        return false;
    }
    if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<size_t>(track) + 1);
    std::optional<Entry>& slot = tracks_[static_cast<size_t>(track)];
    Entry e;
    e.clip = clip;
    e.loop = loop;
    // The fade starts from the clip that was playing, at the time it had reached; a fade still
    // running into that clip is not carried over. An empty track has nothing to fade from and
    // snaps.
    if (slot && mix > 0) {
        e.mixDuration = mix;
        e.fromClip = slot->clip;
        e.fromLoop = slot->loop;
        e.fromTime = slot->time;
    }
    slot = e;
    return true;
}

bool AnimationState::SetAnimation(int track, std::string_view name, bool loop, float mix) {
    const int clip = data_ ? data_->FindAnimation(name) : -1;
    if (clip < 0) {
        LogWarning("animation: the figure has no clip '", name, "'");
        return false;
    }
    return SetAnimation(track, clip, loop, mix);
}

void AnimationState::ClearTrack(int track) {
    if (track >= 0 && static_cast<size_t>(track) < tracks_.size())
        tracks_[static_cast<size_t>(track)].reset();
}

const AnimationState::Entry* AnimationState::Current(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    const auto& t = tracks_[static_cast<size_t>(track)];
    return t ? &*t : nullptr;
}

// With a duration of 2, a time of 5 gives 1 in a loop and 2 in a one-shot, which thus holds its
// last frame. A clip without length is sampled at 0.
float AnimationState::ClipTime(int clip, bool loop, float time) const {
    const AnimationClip* c = Clip(clip);
    if (!c || c->duration <= 0) return 0;
    if (loop) return std::fmod(time, c->duration);
    return std::min(time, c->duration);
}

void AnimationState::Update(float dt) {
    if (!(dt > 0)) return;  // also refuses NaN
    std::vector<Completion> done;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        if (!tracks_[i]) continue;
        Entry& e = *tracks_[i];
        const AnimationClip* c = Clip(e.clip);
        if (!c) continue;
        const float before = e.time;
        e.time += dt;
        if (e.fromClip >= 0) {
            e.fromTime += dt;
            e.mixTime += dt;
            if (e.mixTime >= e.mixDuration) e.fromClip = -1;
        }
        // Passes that ended in this step: each loop boundary crossed, or the one end of a one-shot.
        int ended = 0;
        // A clip without length ends once per update in a loop, and once in total as a one-shot.
        if (c->duration <= 0) {
            ended = e.loop || e.passes == 0 ? 1 : 0;
        } else if (e.loop) {
            // The entry's time is not wrapped, so loops are counted by difference: with a duration
            // of 1, a step from 0.9 to 2.1 gives 2 - 0 = 2 passes.
            const double a = std::floor(static_cast<double>(before) / c->duration);
            const double b = std::floor(static_cast<double>(e.time) / c->duration);
            ended = static_cast<int>(std::min<double>(b - a, kMaxCompletionsPerUpdate));
        } else if (before < c->duration && e.time >= c->duration) {
            ended = 1;
        }
        for (int k = 0; k < ended; ++k) {
            ++e.passes;
            done.push_back({static_cast<int>(i), e.clip, c->name, e.passes});
        }
    }
    // Listeners may change the tracks; the list above is complete by now.
    for (const Completion& c : done) onComplete.Raise(c);
}

void AnimationState::Apply(std::vector<BonePose>& pose) const {
    if (!data_) {
        pose.clear();
        return;
    }
    pose = data_->RestPose();
    for (size_t i = 0; i < tracks_.size(); ++i) {
        if (!tracks_[i]) continue;
        const Entry& e = *tracks_[i];
        const AnimationClip* c = Clip(e.clip);
        if (!c) continue;
        const bool keyedOnly = i > 0;
        const AnimationClip* from = Clip(e.fromClip);
        if (from && e.mixDuration > 0) {
            // The old clip is laid down in full and the new one blended over it: 0.05 s into a 0.2
            // s fade the new clip weighs a quarter.
            from->Apply(*data_, ClipTime(e.fromClip, e.fromLoop, e.fromTime), pose, 1, keyedOnly);
            c->Apply(*data_, ClipTime(e.clip, e.loop, e.time), pose, e.mixTime / e.mixDuration, keyedOnly);
        } else {
            c->Apply(*data_, ClipTime(e.clip, e.loop, e.time), pose, 1, keyedOnly);
        }
    }
}

std::optional<bool> AnimationState::GroupShown(std::string_view group) const {
    // Runs from the top track down. Fades play no part: the new clip's keys decide from its first
    // moment.
    for (size_t i = tracks_.size(); i-- > 0;) {
        if (!tracks_[i]) continue;
        const Entry& e = *tracks_[i];
        if (const AnimationClip* c = Clip(e.clip))
            if (auto shown = c->GroupShown(group, ClipTime(e.clip, e.loop, e.time))) return shown;
    }
    return std::nullopt;
}

}  // namespace rb::anim
