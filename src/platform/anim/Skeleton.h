#pragma once
// A small skeletal animation layer for drawn figures: bones in a parent chain, clips of keyed bone
// rotations and offsets, and the maths that turns a pose into bone positions.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace rb::anim {

// A bone at rest. Its origin sits at `offset` in its parent's space (x along the parent bone, y to
// its left); `rotation` (radians) is relative to the parent's; the bone reaches `length` along its
// own x. A root bone's space is the figure's.
struct BoneData {
    std::string name;
    int parent = -1;  // index of a bone that comes earlier, or -1
    float length = 0;
    Vec2 offset{};
    float rotation = 0;
};

// A bone's local placement in one pose.
struct BonePose {
    Vec2 offset{};
    float rotation = 0;
};

// A bone placed in the figure: its origin, its direction and the end of its length.
struct BoneWorld {
    Vec2 origin{};
    float rotation = 0;
    Vec2 tip{};
    // A point given in the bone's space (x along the bone, y to its left).
    Vec2 Point(Vec2 local) const { return origin + Rotate(local, rotation); }
};

// How a key moves on to the next one.
enum class Curve { Linear, Eased, Stepped };

template <class T>
struct Key {
    float time = 0;
    T value{};
    Curve curve = Curve::Linear;
};

// What a clip does to one bone: rotations (radians) and offsets added to the bone's rest values.
struct BoneTimeline {
    int bone = -1;
    std::vector<Key<float>> rotation;
    std::vector<Key<Vec2>> offset;
};

// The value of a key list at time t: the first key before it, the last one after it, and between
// two keys the earlier key's curve. An empty list gives the fallback.
float Sample(const std::vector<Key<float>>& keys, float t, float fallback = 0);
Vec2 Sample(const std::vector<Key<Vec2>>& keys, float t, Vec2 fallback = {});
// The eased fraction (smooth start and stop) used by Curve::Eased.
float EaseInOut(float u);

// When a clip shows a group of attachments (a web shot, a drawn bowstring): stepped keys, above
// 0.5 shown.
struct GroupTimeline {
    std::string group;
    std::vector<Key<float>> shown;
};

class SkeletonData;

struct AnimationClip {
    std::string name;
    float duration = 0;  // seconds of one pass
    std::vector<BoneTimeline> timelines;
    std::vector<GroupTimeline> groups;

    // Blends the clip's pose at time t into `pose` by alpha (1: the clip's pose). Bones the clip
    // does not key move toward their rest values, unless keyedOnly.
    void Apply(const SkeletonData& data, float t, std::vector<BonePose>& pose, float alpha,
               bool keyedOnly = false) const;
    const BoneTimeline* TimelineFor(int bone) const;
    // Whether the clip shows the group at time t; none when the clip does not key it.
    std::optional<bool> GroupShown(std::string_view group, float t) const;
};

// Bones and the clips that move them.
class SkeletonData {
  public:
    std::vector<BoneData> bones;
    std::vector<AnimationClip> animations;

    // Adds a bone whose parent (by name, empty for a root) is already there; returns its index,
    // or -1 with a log line when the name is taken or the parent unknown.
    int AddBone(const std::string& name, const std::string& parent, float length, Vec2 offset,
                float rotation);
    int FindBone(std::string_view name) const;
    int FindAnimation(std::string_view name) const;  // -1 when there is none
    std::vector<BonePose> RestPose() const;
};

// Places every bone from the local pose (parents first, as the bones are ordered). A pose shorter
// than the bone list leaves the missing bones at rest.
void ComputeWorld(const SkeletonData& data, std::span<const BonePose> local, std::vector<BoneWorld>& out);

}  // namespace rb::anim
