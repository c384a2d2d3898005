#pragma once
// A posed skeleton drawn in the interface as a stick figure: thick rounded limbs, a head and
// whatever else its skin attaches to the bones.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationState.h"
#include "platform/anim/Skeleton.h"
#include "platform/ui/UiGraphic.h"

namespace rb {

namespace anim {

// A shape carried by a bone, in that bone's space (x along the bone, y to its left), figure units.
// With no bone it stays in the figure's own space (a shadow, a ground crack).
struct Attachment {
    enum class Kind {
        Limb,     // a rounded bar between points[0] and points[1]; no points: the whole bone
        Circle,   // a disc of radius `size` at points[0] (the bone's origin without one)
        Polygon,  // a filled outline through the points
        Line,     // an open line through the points, `size` wide, with round caps
    };
    std::string bone;
    Kind kind = Kind::Limb;
    std::vector<Vec2> points;
    float size = 0.7f;  // width of a limb or line, radius of a circle
    Color color = Color::White();
    bool outline = true;  // a dark rim around it, drawn just before it
    std::string group;    // attachments shown or hidden together ("legs")
    bool shown = true;    // while no playing clip keys its group
};

// What a figure wears: attachments drawn in order, later ones on top.
struct Skin {
    std::vector<Attachment> attachments;
    Color outlineColor{0.06f, 0.07f, 0.14f, 1};
    float outlineWidth = 0.26f;  // figure units
};

// Figure units to the element's local space: scale, then the figure's origin at `at`; mirrored
// about x = 0 of the figure when flipped.
struct FigureFrame {
    float scale = 1;
    Vec2 at{};
    bool flipX = false;
    Vec2 Apply(Vec2 figure) const { return at + Vec2{flipX ? -figure.x : figure.x, figure.y} * scale; }
};

// The frame that fits `view` (figure units) inside `rect`, centred, keeping proportions.
FigureFrame FitView(const ui::Rect& view, const ui::Rect& rect, bool flipX);

// Draws the skin over placed bones, the attachments that `visible` lets through (all without
// one). Attachments naming an unknown bone are skipped.
void DrawSkin(const ui::Paint& p, const SkeletonData& data, const std::vector<BoneWorld>& bones,
              const Skin& skin, const FigureFrame& frame,
              const std::function<bool(const Attachment&)>& visible = nullptr);

}  // namespace anim

// The figure element: plays its clips and draws the posed skin, fitted into its rectangle.
class UiSkeleton : public UiGraphic {
  public:
    anim::Skin skin;
    // The part of the figure (figure units, y up) that is fitted into the element.
    ui::Rect view{{-3.5f, -0.3f}, {3.5f, 10.5f}};
    bool flipX = false;        // the figure faces -x
    bool unscaledTime = true;  // menus keep moving while a match is paused under them
    float timeScale = 1;
    int autoPlay = 0;  // clip looped at start when nothing plays; -1 for none
    std::vector<std::string> hiddenGroups;

    UiSkeleton() { raycastTarget = false; }

    // Tracks keep playing when the new data has their clips.
    void SetData(std::shared_ptr<const anim::SkeletonData> data);
    const std::shared_ptr<const anim::SkeletonData>& data() const { return state_.data(); }
    anim::AnimationState& state() { return state_; }
    // Bones as posed by the last update (the rest pose before the first).
    const std::vector<anim::BoneWorld>& bones();
    // Moves the clips on by dt seconds and poses the bones again.
    void Advance(float dt);
    // Not in a hidden group, and shown by the playing clip (or by default when none keys it).
    bool Shows(const anim::Attachment& a) const;

    void Start() override;
    void Update() override;
    void Paint(const ui::Paint& p) override;

  private:
    void Pose();
    anim::AnimationState state_;
    std::vector<anim::BonePose> local_;
    std::vector<anim::BoneWorld> world_;
    bool posed_ = false;
};

}  // namespace rb
