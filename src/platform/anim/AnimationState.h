#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Skeleton.h"
#include "platform/core/Event.h"

namespace rb::anim {

// A pass of a clip came to its end: for a looping clip at the end of each loop, for a one-shot clip
// once, when it reaches its last frame.
struct Completion {
    int track = 0;
    int clip = -1;
    std::string name;
    int passes = 0;  // passes completed so far by this play of the clip
};

// Plays clips on numbered tracks. Track 0 poses the whole figure; a higher track overrides only the
// bones its clip keys. Changing the clip on a track fades from the old pose over the mix time, or
// snaps with a mix of 0.
class AnimationState {
  public:
    struct Entry {
        int clip = -1;
        bool loop = false;
        float time = 0;  // seconds since the clip started on this track
        int passes = 0;
        float mixDuration = 0;
        float mixTime = 0;
        // What played before, while the fade from it runs.
        int fromClip = -1;
        bool fromLoop = false;
        float fromTime = 0;
    };

    explicit AnimationState(std::shared_ptr<const SkeletonData> data = nullptr);

    // Swaps the figure's bones and clips. Tracks keep playing when their clip exists in the new data.
    void SetData(std::shared_ptr<const SkeletonData> data);
    const std::shared_ptr<const SkeletonData>& data() const { return data_; }

    // False (with a log line) for a clip that does not exist; the track then keeps what it plays.
    bool SetAnimation(int track, int clip, bool loop, float mix);
    bool SetAnimation(int track, std::string_view name, bool loop, float mix);
    bool SetAnimation(int track, int clip, bool loop) { return SetAnimation(track, clip, loop, defaultMix); }
    void ClearTrack(int track);
    const Entry* Current(int track) const;

    // Advances every track by dt and then raises the completions that happened in it, in order.
    void Update(float dt);
    // Poses from the rest pose through every track.
    void Apply(std::vector<BonePose>& pose) const;
    // Whether the clips playing now show an attachment group: the highest track whose clip keys
    // it decides; none when no clip does.
    std::optional<bool> GroupShown(std::string_view group) const;

    Event<const Completion&> onComplete;
    float defaultMix = 0.2f;
    // A clip whose passes are shorter than a frame raises at most this many completions an update.
    static constexpr int kMaxCompletionsPerUpdate = 64;

  private:
    const AnimationClip* Clip(int index) const;
    float ClipTime(int clip, bool loop, float time) const;
    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::optional<Entry>> tracks_;
};

}  // namespace rb::anim
