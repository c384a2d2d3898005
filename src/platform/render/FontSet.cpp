/*
 * Forwards text queries to faces made by an installed maker, and answers with empty results when
 * there are none.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Font.h"

namespace rb {
namespace {

FontFacesMaker g_maker = nullptr;

}  // namespace

void SetFontFacesMaker(FontFacesMaker maker) {
    g_maker = maker;
}

int FontPixelSize(float sizePx) {
    // The negated test also catches NaN, which would pass through the clamp.
    if (!(sizePx > 0)) return 0;
    // Clamping first keeps infinity out of lround; 0.3 becomes 1 and 14.5 becomes 15.
    return static_cast<int>(std::lround(std::clamp(sizePx, 1.0f, 512.0f)));
}

FontSet::FontSet() = default;
FontSet::FontSet(FontPaths paths) : paths_(std::move(paths)) {}
// Marked as made, so the maker is not consulted even if `faces` is null.
FontSet::FontSet(std::unique_ptr<FontFaces> faces) : faces_(std::move(faces)), made_(true) {}
FontSet::~FontSet() = default;

FontFaces* FontSet::faces() const {
    if (made_) return faces_.get();
    // Set before the attempt, so a set first used without a maker stays without text even if one
    // is installed later.
    made_ = true;
    if (g_maker) {
        faces_ = g_maker(paths_ ? &*paths_ : nullptr);
    } else {
        static bool warned = false;
        if (!warned) LogWarning("Text: no text back end in this program; text will not be drawn");
        warned = true;
    }
    return faces_.get();
}

bool FontSet::available() {
    FontFaces* f = faces();
    return f && f->Open();
}

const FontPaths& FontSet::paths() const {
    static const FontPaths none;
    if (FontFaces* f = faces()) return f->Paths();
    return paths_ ? *paths_ : none;
}

Vec2 FontSet::Measure(std::string_view utf8, float sizePx, bool bold) {
    FontFaces* f = faces();
    return f ? f->Measure(utf8, FontPixelSize(sizePx), bold) : Vec2{};
}

bool FontSet::Covers(std::string_view utf8, bool bold) {
    FontFaces* f = faces();
    return f && f->Covers(utf8, bold);
}

}  // namespace rb
