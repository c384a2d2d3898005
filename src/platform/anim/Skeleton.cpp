/*
 * Samples keyed clips into a local pose and turns that pose into bone positions in the figure. A
 * clip's keys are added to the bones' rest values and blended into the pose handed in;
 * ComputeWorld then places the bones in one pass. Two orders carry the code: keys sorted by time,
 * which the binary search needs, and parents ahead of their children, which AddBone ensures by
 * looking a parent up among the bones already there.
 */
#include "platform/anim/Skeleton.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace rb::anim {

namespace {

// The index of the last key at or before t (keys are sorted by time), or -1 before the first.
template <class T>
int KeyBefore(const std::vector<Key<T>>& keys, float t) {
    // upper_bound finds the first key later than t, and the one before it is wanted: keys at 0, 1
    // and 2 with t = 1 give 2 - 1 = 1. Of keys that share a time, the last counts.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key<T>& k) { return v < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

template <class T>
T SampleKeys(const std::vector<Key<T>>& keys, float t, T fallback) {
    if (keys.empty()) return fallback;
    const int i = KeyBefore(keys, t);
    if (i < 0) return keys.front().value;
    if (i + 1 >= static_cast<int>(keys.size())) return keys.back().value;
    const Key<T>& a = keys[static_cast<size_t>(i)];
    const Key<T>& b = keys[static_cast<size_t>(i) + 1];
    const float span = b.time - a.time;
    if (a.curve == Curve::Stepped || span <= 0) return a.value;
    float u = std::clamp((t - a.time) / span, 0.0f, 1.0f);
    if (a.curve == Curve::Eased) u = EaseInOut(u);
    // Keys of 0 at 0 s and 10 at 2 s give 2.5 at 0.5 s when linear, about 1.56 when eased.
    // Rotations are plain numbers here: from 350 to 10 degrees a bone turns back through 340.
    return a.value + (b.value - a.value) * u;
}

}  // namespace

float EaseInOut(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

float Sample(const std::vector<Key<float>>& keys, float t, float fallback) {
    return SampleKeys(keys, t, fallback);
}

Vec2 Sample(const std::vector<Key<Vec2>>& keys, float t, Vec2 fallback) {
    return SampleKeys(keys, t, fallback);
}

const BoneTimeline* AnimationClip::TimelineFor(int bone) const {
    for (const BoneTimeline& tl : timelines)
        if (tl.bone == bone) return &tl;
    return nullptr;
}

void AnimationClip::Apply(const SkeletonData& data, float t, std::vector<BonePose>& pose, float alpha,
                          bool keyedOnly) const {
    const size_t n = data.bones.size();
    // A short pose is filled up at rest so that the loop can index it by bone; entries beyond the
    // bone list are left alone.
    if (pose.size() < n) {
        const std::vector<BonePose> rest = data.RestPose();
        pose.insert(pose.end(), rest.begin() + static_cast<long>(pose.size()), rest.end());
    }
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        const BoneData& b = data.bones[i];
        const BoneTimeline* tl = TimelineFor(static_cast<int>(i));
        if (!tl && keyedOnly) continue;
        BonePose target{b.offset, b.rotation};
        // A timeline with keys in just one list still sets both values, since the empty list
        // samples to 0, which means rest. With a rest rotation of 1 and a key of 0.5 the target is
        // 1.5; from a pose of 0.5, an alpha of 0.5 reaches 1.
        if (tl) {
            target.rotation += Sample(tl->rotation, t);
            target.offset += Sample(tl->offset, t);
        }
        BonePose& p = pose[i];
        p.rotation = Lerp(p.rotation, target.rotation, alpha);
        p.offset = Vec2::Lerp(p.offset, target.offset, alpha);
    }
}

// KeyBefore gives -1 ahead of the first key; raised to 0, it lets the first key's state hold from
// the start.
std::optional<bool> AnimationClip::GroupShown(std::string_view group, float t) const {
    for (const GroupTimeline& g : groups)
        if (g.group == group && !g.shown.empty()) {
            // Stepped whatever the keys say: a shape is either there or not.
            const int i = std::max(0, KeyBefore(g.shown, t));
            return g.shown[static_cast<size_t>(i)].value > 0.5f;
        }
    return std::nullopt;
}

int SkeletonData::AddBone(const std::string& name, const std::string& parent, float length, Vec2 offset,
                          float rotation) {
    if (name.empty() || FindBone(name) >= 0) {
        LogWarning("skeleton: bone name '", name, "' is empty or taken; bone left out");
        return -1;
    }
    int parentIndex = -1;
    if (!parent.empty()) {
        parentIndex = FindBone(parent);
        if (parentIndex < 0) {
            LogWarning("skeleton: bone '", name, "' names the parent '", parent,
                       "', which is not defined before it; bone left out");
            return -1;
        }
    }
    bones.push_back({name, parentIndex, length, offset, rotation});
    return static_cast<int>(bones.size()) - 1;
}

int SkeletonData::FindBone(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindAnimation(std::string_view name) const {
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<BonePose> SkeletonData::RestPose() const {
    std::vector<BonePose> pose;
    pose.reserve(bones.size());
    for (const BoneData& b : bones) pose.push_back({b.offset, b.rotation});
    return pose;
}

void ComputeWorld(const SkeletonData& data, std::span<const BonePose> local, std::vector<BoneWorld>& out) {
    out.resize(data.bones.size());
    for (size_t i = 0; i < data.bones.size(); ++i) {
        const BoneData& b = data.bones[i];
        const BonePose p = i < local.size() ? local[i] : BonePose{b.offset, b.rotation};
        BoneWorld& w = out[i];
        // A parent index that does not come earlier would read an unplaced bone: treat it as a root.
        if (b.parent >= 0 && static_cast<size_t>(b.parent) < i) {
            // The parent's entry is already filled for this pose, as bones run in index order.
            // Rotations add up: a parent at 30 degrees and a child at 20 put the child at 50.
            const BoneWorld& parent = out[static_cast<size_t>(b.parent)];
            w.origin = parent.Point(p.offset);
            w.rotation = parent.rotation + p.rotation;
        } else {
            w.origin = p.offset;
            w.rotation = p.rotation;
        }
        w.tip = w.Point({b.length, 0});
    }
}

}  // namespace rb::anim
