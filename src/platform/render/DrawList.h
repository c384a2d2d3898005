#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

// World space goes through the camera (lengths in world units); screen space is output pixels from
// the top-left corner, y down.
enum class Space : uint8_t { World, Screen };

// Where a primitive goes in the draw order: by layer, then order, then the order it was added in.
struct DrawOrder {
    int layer = 0;
    int order = 0;
    Space space = Space::World;
};

enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextVAlign : uint8_t { Top, Middle, Bottom };

struct TextStyle {
    float size = 24;  // pixels, in either space
    Color color = Color::White();
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Middle;
    bool bold = false;
};

struct DrawCommand {
    enum class Kind : uint8_t {
        FillPolygon,   // points: corners, convex or not
        Polyline,      // points; closed for outlines; width; roundCaps for open lines
        FillCircle,    // points[0] centre; radius
        StrokeCircle,  // points[0] centre; radius of the ring's middle; width
        Capsule,       // points[0..1]; width (the diameter of the round caps)
        GradientRect,  // points[0] min, points[1] max; color at min.y, color2 at max.y
        Text,          // points[0] anchor; text; style
    };
    Kind kind = Kind::FillPolygon;
    Space space = Space::World;
    bool closed = false;
    bool roundCaps = false;
    int layer = 0, order = 0;
    uint32_t first = 0, count = 0;  // range in DrawList::points()
    float width = 0, radius = 0;
    Color color, color2;
    uint32_t text = 0;  // index in DrawList::texts()
    TextStyle style;
};

// A retained list of primitives. Fill it, hand it to Renderer::Draw (as often as wanted), Clear it.
class DrawList {
  public:
    void Clear();
    bool empty() const { return commands_.empty(); }
    size_t size() const { return commands_.size(); }

    void FillPolygon(std::span<const Vec2> points, Color color, DrawOrder at = {});
    // Closed outline of `width`, centred on the edges, mitred corners.
    void StrokePolygon(std::span<const Vec2> points, float width, Color color, DrawOrder at = {});
    void Polyline(std::span<const Vec2> points, float width, Color color, DrawOrder at = {},
                  bool roundCaps = false);
    void FillCircle(Vec2 center, float radius, Color color, DrawOrder at = {});
    void StrokeCircle(Vec2 center, float radius, float width, Color color, DrawOrder at = {});
    // A thick segment with round caps; `width` is its full thickness.
    void Capsule(Vec2 a, Vec2 b, float width, Color color, DrawOrder at = {});
    void FillRect(Vec2 min, Vec2 max, Color color, DrawOrder at = {});
    void StrokeRect(Vec2 min, Vec2 max, float width, Color color, DrawOrder at = {});
    // Colours blend linearly from the edge at min.y to the edge at max.y.
    void GradientRect(Vec2 min, Vec2 max, Color atMinY, Color atMaxY, DrawOrder at = {});
    // Text is drawn in pixels at `position` (a world position is carried through the camera).
    void Text(std::string_view utf8, Vec2 position, const TextStyle& style = {},
              DrawOrder at = {0, 0, Space::Screen});

    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<Vec2>& points() const { return points_; }
    const std::vector<std::string>& texts() const { return texts_; }
    std::span<const Vec2> PointsOf(const DrawCommand& c) const { return {points_.data() + c.first, c.count}; }
    // Command indices in drawing order (stable by layer, order, insertion).
    std::vector<uint32_t> SortedOrder() const;

  private:
    DrawCommand& Add(DrawCommand::Kind kind, std::span<const Vec2> pts, Color color, const DrawOrder& at);

    std::vector<DrawCommand> commands_;
    std::vector<Vec2> points_;
    std::vector<std::string> texts_;
};

}  // namespace rb
