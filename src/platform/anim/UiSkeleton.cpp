/*
 * Turns a posed skeleton and a skin into paint calls inside an interface rectangle. Advancing the
 * clips fills the local bone poses, which become placed bones; painting then carries each
 * attachment's points from bone space through the fitted frame to the element. The posed flag
 * links these steps: new data clears it, and the next request for the bones poses again, so
 * painting does not depend on an update having run first.
 */
#include "platform/anim/UiSkeleton.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace rb {

namespace anim {

FigureFrame FitView(const ui::Rect& view, const ui::Rect& rect, bool flipX) {
    FigureFrame f;
    f.flipX = flipX;
    // The floor keeps a view of zero width or height from dividing by zero.
    const float vw = std::max(view.width(), 1e-3f), vh = std::max(view.height(), 1e-3f);
    // The smaller ratio wins so the whole view fits: a view 7 by 10.8 in a rectangle 70 by 216
    // gives min(10, 20) = 10.
    f.scale = std::max(0.0f, std::min(rect.width() / vw, rect.height() / vh));
    // The view's centre lands on the rectangle's centre.
    const Vec2 c = view.center();
    // Apply mirrors before it scales, so the centre must be mirrored here too. With centre x 2,
    // scale 10 and a rectangle centred at 50, a flipped frame gets 50 + 20 = 70, and Apply(2)
    // gives 70 - 20 = 50.
    f.at = rect.center() - Vec2{flipX ? -c.x : c.x, c.y} * f.scale;
    return f;
}

namespace {

void DrawOne(const ui::Paint& p, const Attachment& a, const BoneWorld& bone, float boneLength,
             const FigureFrame& frame, float rim, Color rimColor, std::vector<Vec2>& scratch) {
    auto At = [&](Vec2 local) { return frame.Apply(bone.Point(local)); };
    const float s = frame.scale;
    switch (a.kind) {
        case Attachment::Kind::Limb: {
            const Vec2 from = At(a.points.size() >= 2 ? a.points[0] : Vec2{0, 0});
            const Vec2 to = At(a.points.size() >= 2 ? a.points[1] : Vec2{boneLength, 0});
            if (a.outline) p.Capsule(from, to, (a.size + rim) * s, rimColor);
            p.Capsule(from, to, a.size * s, a.color);
            break;
        }
        case Attachment::Kind::Circle: {
            const Vec2 c = At(a.points.empty() ? Vec2{0, 0} : a.points[0]);
            // Size is a radius here but a width for limbs and lines, so half the rim is added to
            // leave the same border on each side.
            if (a.outline) p.FillCircle(c, (a.size + rim * 0.5f) * s, rimColor);
            p.FillCircle(c, a.size * s, a.color);
            break;
        }
        case Attachment::Kind::Polygon: {
            if (a.points.size() < 3) break;
            scratch.clear();
            for (Vec2 q : a.points) scratch.push_back(At(q));
            if (a.outline) p.StrokePolygon(scratch, rim * s, rimColor);
            p.FillPolygon(scratch, a.color);
            break;
        }
        case Attachment::Kind::Line: {
            if (a.points.size() < 2) break;
            scratch.clear();
            for (Vec2 q : a.points) scratch.push_back(At(q));
            if (a.outline) p.Polyline(scratch, (a.size + rim) * s, rimColor);
            p.Polyline(scratch, a.size * s, a.color);
            break;
        }
    }
}

}  // namespace

void DrawSkin(const ui::Paint& p, const SkeletonData& data, const std::vector<BoneWorld>& bones,
              const Skin& skin, const FigureFrame& frame,
              const std::function<bool(const Attachment&)>& visible) {
    if (frame.scale <= 0) return;
    std::vector<Vec2> scratch;
    // Attachments without a bone go through the same path with a default placement. Their bone
    // length is 0, so a limb without points shrinks to a dot at the origin.
    const BoneWorld figureSpace{};
    for (const Attachment& a : skin.attachments) {
        if (visible && !visible(a)) continue;
        if (a.bone.empty()) {
            DrawOne(p, a, figureSpace, 0, frame, skin.outlineWidth, skin.outlineColor, scratch);
            continue;
        }
        const int b = data.FindBone(a.bone);
        // The bone list may be shorter than the data's, so the index is checked against both.
        if (b < 0 || static_cast<size_t>(b) >= bones.size()) continue;
        DrawOne(p, a, bones[static_cast<size_t>(b)], data.bones[static_cast<size_t>(b)].length, frame,
                skin.outlineWidth, skin.outlineColor, scratch);
    }
}

}  // namespace anim

void UiSkeleton::SetData(std::shared_ptr<const anim::SkeletonData> data) {
    state_.SetData(std::move(data));
    // The placed bones still belong to the old skeleton until the next pose.
    posed_ = false;
}

void UiSkeleton::Start() {
    const auto& d = state_.data();
    if (autoPlay >= 0 && d && !state_.Current(0) && autoPlay < static_cast<int>(d->animations.size()))
        state_.SetAnimation(0, autoPlay, true, 0);
    Pose();
}

void UiSkeleton::Update() {
    Advance((unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * timeScale);
}

void UiSkeleton::Advance(float dt) {
    state_.Update(dt);
    Pose();
}

void UiSkeleton::Pose() {
    const auto& d = state_.data();
    if (!d) {
        world_.clear();
        posed_ = true;
        return;
    }
    state_.Apply(local_);
    anim::ComputeWorld(*d, local_, world_);
    posed_ = true;
}

const std::vector<anim::BoneWorld>& UiSkeleton::bones() {
    if (!posed_) Pose();
    return world_;
}

bool UiSkeleton::Shows(const anim::Attachment& a) const {
    if (a.group.empty()) return true;
    // A hidden group wins over a clip that shows it.
    if (std::find(hiddenGroups.begin(), hiddenGroups.end(), a.group) != hiddenGroups.end()) return false;
    return state_.GroupShown(a.group).value_or(a.shown);
}

void UiSkeleton::Paint(const ui::Paint& p) {
    const auto& d = state_.data();
    if (!d) return;
    const std::vector<anim::BoneWorld>& placed = bones();
    anim::DrawSkin(p, *d, placed, skin, anim::FitView(view, p.rect, flipX),
                   [this](const anim::Attachment& a) { return Shows(a); });
}

}  // namespace rb
