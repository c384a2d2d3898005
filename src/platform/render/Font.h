#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace rb {

struct FontPaths {
    std::string regular, bold;  // bold may be empty: the regular face is then emboldened
    bool found() const { return !regular.empty(); }
};

// The system's "sans-serif" for Latin, Cyrillic and Vietnamese and its bold face, asked of fontconfig
// once per run. Empty when nothing usable is installed.
const FontPaths& SystemFontPaths();
// The file fontconfig picks for a pattern such as "DejaVu Sans:bold"; empty if it names no readable file.
std::string MatchFontFile(const std::string& pattern);

// The faces at the pixel sizes asked for, opened on first use. Without a usable font file everything
// here reports "no text" (logged once) instead of failing.
class FontSet {
  public:
    FontSet();  // SystemFontPaths()
    explicit FontSet(FontPaths paths);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    bool available();
    const FontPaths& paths() const;
    // Size in pixels of the text as drawn; (0, 0) without a font.
    Vec2 Measure(std::string_view utf8, float sizePx, bool bold = false);
    // True if the font has a glyph for every code point of the text (false for malformed UTF-8).
    bool Covers(std::string_view utf8, bool bold = false);

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

// Pixel sizes are whole numbers in [1, 512]; anything else is brought into that range (NaN gives 0 =
// nothing drawn).
int FontPixelSize(float sizePx);

}  // namespace rb
