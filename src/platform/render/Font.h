#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace rb {

struct FontPaths {
    std::string regular, bold;  // bold may be empty: the regular face is then emboldened
    bool found() const { return !regular.empty(); }
};

// The faces behind a FontSet, opened by the text back end (SDL_ttf in the SDL layer). The core
// only measures through this, once per label and size, never per glyph drawn.
class FontFaces {
  public:
    virtual ~FontFaces() = default;
    // Opens the faces on first use; false means no text (the back end logs why, once).
    virtual bool Open() = 0;
    virtual const FontPaths& Paths() = 0;
    virtual Vec2 Measure(std::string_view utf8, int px, bool bold) = 0;
    virtual bool Covers(std::string_view utf8, bool bold) = 0;
};

// Makes the faces for a FontSet: `paths` nullptr means the system's "sans-serif", looked up on first
// text. The SDL back end installs its maker when the program loads; a program linked without it
// (the simulation) has no text, and every FontSet reports so instead of failing.
using FontFacesMaker = std::unique_ptr<FontFaces> (*)(const FontPaths* paths);
void SetFontFacesMaker(FontFacesMaker maker);

// The faces at the pixel sizes asked for, opened on first use. Without a usable font file everything
// here reports "no text" (logged once) instead of failing.
class FontSet {
  public:
    FontSet();  // the system's faces
    explicit FontSet(FontPaths paths);
    explicit FontSet(std::unique_ptr<FontFaces> faces);  // faces a back end made itself
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    bool available();
    const FontPaths& paths() const;
    // Size in pixels of the text as drawn; (0, 0) without a font.
    Vec2 Measure(std::string_view utf8, float sizePx, bool bold = false);
    // True if the font has a glyph for every code point of the text (false for malformed UTF-8).
    bool Covers(std::string_view utf8, bool bold = false);

  private:
    // Made on first use, so a maker installed after this set was built still counts.
    FontFaces* faces() const;
    std::optional<FontPaths> paths_;  // nullopt: the system's
    mutable std::unique_ptr<FontFaces> faces_;
    mutable bool made_ = false;
};

// Pixel sizes are whole numbers in [1, 512]; anything else is brought into that range (NaN gives 0 =
// nothing drawn).
int FontPixelSize(float sizePx);

}  // namespace rb
