/*
 * Records drawing calls as flat commands whose points and strings live in two shared arrays. The
 * shape methods go through Add, which stores the common fields and copies the points, and then
 * fill in what their kind needs on the command it returns. Commands stay in insertion order;
 * SortedOrder gives the drawing order as a separate list of indices.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <numeric>

namespace rb {

// The three arrays must be emptied together, since commands hold positions in the other two.
void DrawList::Clear() {
    commands_.clear();
    points_.clear();
    texts_.clear();
}

// The returned reference lasts only until the next Add, which may reallocate commands_. `pts` must
// not view points_ itself, because a vector cannot insert a range of its own elements.
DrawCommand& DrawList::Add(DrawCommand::Kind kind, std::span<const Vec2> pts, Color color,
                           const DrawOrder& at) {
    DrawCommand& c = commands_.emplace_back();
    c.kind = kind;
    c.space = at.space;
    c.layer = at.layer;
    c.order = at.order;
    // Taken before the points are appended: with 10 points stored, a triangle gets first 10 and
    // count 3.
    c.first = static_cast<uint32_t>(points_.size());
    c.count = static_cast<uint32_t>(pts.size());
    c.color = color;
    points_.insert(points_.end(), pts.begin(), pts.end());
    return c;
}

void DrawList::FillPolygon(std::span<const Vec2> points, Color color, DrawOrder at) {
    Add(DrawCommand::Kind::FillPolygon, points, color, at);
}

void DrawList::StrokePolygon(std::span<const Vec2> points, float width, Color color, DrawOrder at) {
    DrawCommand& c = Add(DrawCommand::Kind::Polyline, points, color, at);
    c.width = width;
    c.closed = true;
}

void DrawList::Polyline(std::span<const Vec2> points, float width, Color color, DrawOrder at,
                        bool roundCaps) {
    DrawCommand& c = Add(DrawCommand::Kind::Polyline, points, color, at);
    c.width = width;
    c.roundCaps = roundCaps;
}

void DrawList::FillCircle(Vec2 center, float radius, Color color, DrawOrder at) {
    // A span over the parameter is enough here, as Add copies the point before returning.
    Add(DrawCommand::Kind::FillCircle, {&center, 1}, color, at).radius = radius;
}

void DrawList::StrokeCircle(Vec2 center, float radius, float width, Color color, DrawOrder at) {
    DrawCommand& c = Add(DrawCommand::Kind::StrokeCircle, {&center, 1}, color, at);
    c.radius = radius;
    c.width = width;
}

void DrawList::Capsule(Vec2 a, Vec2 b, float width, Color color, DrawOrder at) {
    const Vec2 ends[2] = {a, b};
    Add(DrawCommand::Kind::Capsule, ends, color, at).width = width;
}

void DrawList::FillRect(Vec2 min, Vec2 max, Color color, DrawOrder at) {
    // Corners run around the rectangle; swapping the last two would make the outline cross itself.
    const Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    Add(DrawCommand::Kind::FillPolygon, corners, color, at);
}

void DrawList::StrokeRect(Vec2 min, Vec2 max, float width, Color color, DrawOrder at) {
    const Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    StrokePolygon(corners, width, color, at);
}

void DrawList::GradientRect(Vec2 min, Vec2 max, Color atMinY, Color atMaxY, DrawOrder at) {
    const Vec2 corners[2] = {min, max};
    Add(DrawCommand::Kind::GradientRect, corners, atMinY, at).color2 = atMaxY;
}

void DrawList::Text(std::string_view utf8, Vec2 position, const TextStyle& style, DrawOrder at) {
    DrawCommand& c = Add(DrawCommand::Kind::Text, {&position, 1}, style.color, at);
    c.style = style;
    // The index is read before the string is appended, so it names the new entry.
    c.text = static_cast<uint32_t>(texts_.size());
    texts_.emplace_back(utf8);
}

std::vector<uint32_t> DrawList::SortedOrder() const {
    std::vector<uint32_t> idx(commands_.size());
    std::iota(idx.begin(), idx.end(), 0u);
    // Stability keeps equal keys in insertion order: (layer, order) pairs (1,0), (0,5), (0,5) give
    // indices 1, 2, 0. Space plays no part in the comparison.
    std::stable_sort(idx.begin(), idx.end(), [this](uint32_t a, uint32_t b) {
        const DrawCommand& x = commands_[a];
        const DrawCommand& y = commands_[b];
        if (x.layer != y.layer) return x.layer < y.layer;
        return x.order < y.order;
    });
    return idx;
}

}  // namespace rb
