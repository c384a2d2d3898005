/*
 * Paints a UiImage in layers, from back to front: shadow, lip, face, gloss, outline and icon.
 * Shape::Icon and Shape::None leave early, since they have no face to decorate. The layers share
 * faceBox, which a bevel shortens from below, so gloss and icon stay on the raised face. Shaded
 * and Mixed are the colour helpers, also used by the icons.
 */
#include "platform/ui/UiImage.h"

#include <vector>

#include "platform/ui/UiShapes.h"

namespace rb {

namespace ui {

Color Shaded(Color c, float k) {
    // Clamped because k may exceed 1: 0.95 * 1.12 = 1.064 becomes 1.
    return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a};
}
Color Mixed(Color c, Color to, float t) {
    return {Lerp(c.r, to.r, t), Lerp(c.g, to.g, t), Lerp(c.b, to.b, t), c.a};
}

}  // namespace ui

void UiImage::Paint(const ui::Paint& p) {
    const ui::Rect r = p.rect;
    if (r.width() <= 0 || r.height() <= 0) return;
    const float ppu = p.pixelsPerUnit();
    std::vector<Vec2> face, clipped;
    auto outlineOf = [&](const ui::Rect& box, std::vector<Vec2>& out) {
        if (shape == Shape::Circle)
            ui::shapes::Ellipse(box.center(), box.size() * 0.5f, ppu, out);
        else
            ui::shapes::RoundedRect(box, cornerRadius, ppu, out);
    };

    if (shape == Shape::Icon) {
        if (shadowColor.a > 0) {
            // An icon's shadow is a plain silhouette without blur, moved by half the offset: (0,
            // -8) becomes (0, -4).
            ui::Rect s{r.min + shadowOffset * 0.5f, r.max + shadowOffset * 0.5f};
            ui::DrawIcon(p, icon, s, shadowColor, true);
        }
        ui::DrawIcon(p, icon, r, color);
        return;
    }
    if (shape == Shape::None) {
        if (icon != ui::Icon::None) ui::DrawIcon(p, icon, r, iconColor);
        return;
    }

    if (shadowColor.a > 0) {
        float radius = shape == Shape::Circle ? std::min(r.width(), r.height()) * 0.5f : cornerRadius;
        const bool opaque = p.Shade(color).a >= 0.999f;
        if (shape == Shape::Circle && std::fabs(r.width() - r.height()) < 0.5f)
            p.SoftCircleShadow(r.center(), radius, shadowOffset, shadowBlur, shadowColor);
        else
            p.SoftShadow(r, radius, shadowOffset, shadowBlur, shadowColor, opaque);
    }
    ui::Rect faceBox = r;
    if (bevel > 0) {
        // The lip is the full box; the face sits on top of it, raised by the bevel.
        outlineOf(r, face);
        p.FillPolygon(face, ui::Shaded(color, 0.68f));
        // The lip takes at most 40% of the height: with height 100 and bevel 60 the face still
        // keeps 60.
        faceBox.min.y += std::min(bevel, r.height() * 0.4f);
    }
    outlineOf(faceBox, face);
    p.FillPolygon(face, color);
    if (gloss > 0) {
        // Light on the upper part, kept a little inside the edge.
        float inset = std::min(faceBox.width(), faceBox.height()) * 0.06f;
        ui::Rect g = faceBox.Expanded(-inset);
        std::vector<Vec2> inner;
        if (shape == Shape::Circle)
            ui::shapes::Ellipse(g.center(), g.size() * 0.5f, ppu, inner);
        else
            ui::shapes::RoundedRect(g, std::max(0.0f, cornerRadius - inset), ppu, inner);
        // The cut lies 52% up the inset box, so the gloss covers a little less than half of it.
        ui::shapes::ClipConvex(inner, {0, -1}, -(g.min.y + g.height() * 0.52f), clipped);
        p.FillPolygon(clipped, Color(1, 1, 1, 0.22f * Clamp01(gloss) * color.a));
    }
    if (outlineWidth > 0 && outlineColor.a > 0) {
        // face holds the outline of the raised part here; it is rebuilt from the full box so that
        // the stroke goes round the lip too.
        if (bevel > 0) outlineOf(r, face);
        p.StrokePolygon(face, outlineWidth, outlineColor);
    }
    if (icon != ui::Icon::None) {
        float side = std::min(faceBox.width(), faceBox.height()) * iconScale;
        Vec2 c = faceBox.center();
        ui::DrawIcon(p, icon, {c - Vec2{side, side} * 0.5f, c + Vec2{side, side} * 0.5f}, iconColor);
    }
}

}  // namespace rb
