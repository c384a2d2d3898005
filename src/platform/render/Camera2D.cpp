/*
 * Converts points between world units and viewport pixels; the setters keep the size positive and
 * the height at least one, which both conversions divide by.
 */
#include "platform/render/Camera2D.h"

#include "platform/core/Log.h"

namespace rb {

// Going through the setters means a refused argument leaves the header's default in place, such as
// a size of 5.
Camera2D::Camera2D(Vec2 center, float orthographicSize, int viewportWidth, int viewportHeight) {
    SetCenter(center);
    SetOrthographicSize(orthographicSize);
    SetViewport(viewportWidth, viewportHeight);
}

void Camera2D::SetCenter(Vec2 c) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) {
        if (!warned_) LogWarning("Camera2D: ignoring a non-finite centre (logged once per camera)");
        warned_ = true;
        return;
    }
    center_ = c;
}

void Camera2D::SetOrthographicSize(float size) {
    if (!std::isfinite(size) || size <= 0) {
        if (!warned_)
            LogWarning("Camera2D: ignoring orthographic size ", size, ", keeping ", size_,
                       " (logged once per camera)");
        warned_ = true;
        return;
    }
    size_ = size;
}

void Camera2D::SetViewport(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

Vec2 Camera2D::WorldToScreen(Vec2 world) const {
    float ppu = pixelsPerUnit();
    // The y term is subtracted because screen y runs down. At 800x600 and size 5 there are 60
    // pixels per unit, so a point one unit right of and above the centre lands at (460, 240).
    return {(world.x - center_.x) * ppu + width_ * 0.5f, height_ * 0.5f - (world.y - center_.y) * ppu};
}

Vec2 Camera2D::ScreenToWorld(Vec2 screen) const {
    float upp = 1.0f / pixelsPerUnit();
    return {center_.x + (screen.x - width_ * 0.5f) * upp, center_.y + (height_ * 0.5f - screen.y) * upp};
}

}  // namespace rb
