#pragma once
// For the renderer only: the SDL_ttf side of FontSet.
#include <SDL_ttf.h>

#include <map>
#include <utility>

#include "platform/render/Font.h"

namespace rb {

struct FontSet::Impl {
    FontPaths paths;
    bool useSystemFonts = false;
    bool tried = false, ok = false, ttfStarted = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;

    ~Impl();
    const FontPaths& ResolvedPaths();
    bool Open();
    // nullptr when there is no font or the size is 0.
    TTF_Font* Get(int px, bool bold);
};

}  // namespace rb
