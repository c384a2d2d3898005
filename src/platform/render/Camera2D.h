#pragma once
#include "platform/core/Math.h"

namespace rb {

// Orthographic side-on camera. orthographicSize is half the visible height in world units; the
// viewport's aspect ratio decides the half-width. Screen coordinates are pixels from the top-left
// corner with y down; world y is up.
class Camera2D {
  public:
    Camera2D() = default;
    Camera2D(Vec2 center, float orthographicSize, int viewportWidth, int viewportHeight);

    Vec2 center() const { return center_; }
    void SetCenter(Vec2 c);
    float orthographicSize() const { return size_; }
    // Non-finite or non-positive sizes are refused (logged once per camera) and the old size kept.
    void SetOrthographicSize(float size);
    // A minimised window reports 0x0; sizes below one pixel count as one.
    void SetViewport(int width, int height);
    int viewportWidth() const { return width_; }
    int viewportHeight() const { return height_; }

    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    float halfWidth() const { return size_ * aspect(); }
    float pixelsPerUnit() const { return static_cast<float>(height_) / (2 * size_); }
    float WorldToPixels(float length) const { return length * pixelsPerUnit(); }

    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    // The visible world rectangle.
    Vec2 worldMin() const { return center_ - Vec2{halfWidth(), size_}; }
    Vec2 worldMax() const { return center_ + Vec2{halfWidth(), size_}; }

  private:
    Vec2 center_{0, 0};
    float size_ = 5;
    int width_ = 1, height_ = 1;
    bool warned_ = false;  // a caller stuck on a bad value would otherwise log every frame
};

}  // namespace rb
