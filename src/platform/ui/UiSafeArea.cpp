/*
 * Keeps one set of screen insets for the whole program and derives from it the safe rectangle, the
 * banner's slot and the margins of safe-area elements. Insets arrive through SetSafeInsets, and
 * ParseInsets only turns text into a value without storing it. BeforeLayout reads the stored
 * insets anew on each call, so a change reaches the elements with their next layout.
 */
#include "platform/ui/UiSafeArea.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/core/Scene.h"
#include "platform/ui/UiCanvas.h"

namespace rb {

namespace ui {

namespace {
Insets current;
}

void SetSafeInsets(const Insets& insets) {
    // A NaN or infinite inset becomes 0, as does a negative one, so SafeRect does its sums on
    // finite values.
    auto clean = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
    current = {clean(insets.left), clean(insets.top), clean(insets.right), clean(insets.bottom)};
}

Insets SafeInsets() {
    return current;
}

Rect SafeRect(int screenWidth, int screenHeight) {
    const float w = static_cast<float>(std::max(1, screenWidth)),
                h = static_cast<float>(std::max(1, screenHeight));
    Rect r{{current.left, current.top}, {w - current.right, h - current.bottom}};
    // Insets that leave nothing (a setting meant for a bigger screen) are ignored.
    if (r.width() < 1 || r.height() < 1) return {{0, 0}, {w, h}};
    return r;
}

std::optional<Insets> ParseInsets(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Insets> {
        if (error) *error = why;
        return std::nullopt;
    };
    float v[4];
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        size_t end = text.find(',', at);
        if (i < 3 && end == std::string::npos) return fail("four numbers are needed: left,top,right,bottom");
        if (i == 3 && end != std::string::npos) return fail("four numbers are needed: left,top,right,bottom");
        std::string part = text.substr(at, i == 3 ? std::string::npos : end - at);
        // Digits alone are accepted, so signs, spaces and decimals fail; at most five of them
        // keeps the value exact in a float.
        if (part.empty() || part.size() > 5 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return fail("'" + (part.size() > 8 ? part.substr(0, 8) + "..." : part) +
                        "' is not a whole number of pixels from 0 to 99999");
        v[i] = static_cast<float>(std::strtol(part.c_str(), nullptr, 10));
        at = end + 1;
    }
    return Insets{v[0], v[1], v[2], v[3]};
}

Rect BannerSlot(int screenWidth, int screenHeight) {
    const Rect safe = SafeRect(screenWidth, screenHeight);
    const float k = static_cast<float>(std::max(1, screenHeight)) / 1080.0f;
    // Only the width gives way to a narrow safe area. On 1920 x 1080 without insets, k is 1 and
    // the slot runs from x 640 to 1280 and y 0 to 100.
    const float w = std::min(kBannerWidth * k, safe.width()), h = kBannerHeight * k;
    const float cx = safe.center().x;
    return {{cx - w * 0.5f, safe.min.y}, {cx + w * 0.5f, safe.min.y + h}};
}

UiRect* AddSafeArea(GameObject* parent, const std::string& name) {
    GameObject* o = parent->scene()->CreateObject(name, parent);
    auto* r = o->AddComponent<UiRect>();
    r->SetMargins({});
    o->AddComponent<UiSafeArea>();
    return r;
}

}  // namespace ui

void UiSafeArea::BeforeLayout(UiRect& rect, float) {
    GameObject* parent = gameObject()->transform().parent();
    UiRect* room = parent ? parent->GetComponent<UiRect>() : nullptr;
    UiCanvas* canvas = rect.canvas();
    // The margins are measured from the parent's laid-out box, so without one the element keeps
    // the margins it had.
    if (!room || !room->laidOut() || !canvas) return;
    const ui::Rect outer = room->screenRect();
    const ui::Rect safe = ui::SafeRect(canvas->screenWidth(), canvas->screenHeight());
    const ui::Affine& m = room->screenMatrix();
    // Margins are in local units, so pixels are divided by the axis scale. The absolute value is
    // needed because d is negative where local y points up and screen y down; a near-zero scale
    // counts as 1.
    const float sx = std::fabs(m.a) > 1e-6f ? std::fabs(m.a) : 1,
                sy = std::fabs(m.d) > 1e-6f ? std::fabs(m.d) : 1;
    ui::Margins margins;
    // Only the part of the inset that reaches into the parent counts: a safe edge at 88, a parent
    // edge at 0 and scale 2 give 44, while a parent already inside gives 0.
    margins.left = std::max(0.0f, safe.min.x - outer.min.x) / sx;
    margins.right = std::max(0.0f, outer.max.x - safe.max.x) / sx;
    margins.top = std::max(0.0f, safe.min.y - outer.min.y) / sy;
    margins.bottom = std::max(0.0f, outer.max.y - safe.max.y) / sy;
    rect.SetMargins(margins);
}

}  // namespace rb
