#pragma once
// For the SDL back end only: the SDL_ttf faces behind FontSet, and the system font lookup.
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <utility>

#include "platform/render/Font.h"

namespace rb {

// The system's "sans-serif" for Latin, Cyrillic and Vietnamese and its bold face, asked of fontconfig
// once per run. Empty when nothing usable is installed.
const FontPaths& SystemFontPaths();
// The file fontconfig picks for a pattern such as "DejaVu Sans:bold"; empty if it names no readable file.
std::string MatchFontFile(const std::string& pattern);

class TtfFaces final : public FontFaces {
  public:
    // nullptr: the system's faces, looked up on first use.
    explicit TtfFaces(const FontPaths* paths);
    ~TtfFaces() override;

    bool Open() override;
    const FontPaths& Paths() override;
    Vec2 Measure(std::string_view utf8, int px, bool bold) override;
    bool Covers(std::string_view utf8, bool bold) override;
    // nullptr when there is no font or the size is 0.
    TTF_Font* Get(int px, bool bold);

  private:
    FontPaths paths_;
    bool useSystemFonts_ = false;
    bool tried_ = false, ok_ = false, ttfStarted_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace rb
