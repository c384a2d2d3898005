#include "platform/render/Font.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/core/Log.h"
#include "platform/render/FontImpl.h"

namespace rb {
namespace {

// More open sizes than this and the old ones are closed; already rendered labels stay valid.
constexpr size_t kMaxOpenFaces = 24;

std::string PatternString(FcPattern* p, const char* object) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, 0, &s) != FcResultMatch || !s) return {};
    return reinterpret_cast<const char*>(s);
}

std::string Match(FcConfig* config, const std::string& pattern, std::string* family) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return {};
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return {};
    std::string file = PatternString(match, FC_FILE);
    if (family) *family = PatternString(match, FC_FAMILY);
    int weight = 0;
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) != FcResultMatch) weight = 0;
    FcPatternDestroy(match);
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return {};
    // A bold request answered with a regular face is no bold face.
    if (pattern.find(":bold") != std::string::npos && weight < FC_WEIGHT_BOLD) return {};
    return file;
}

void WarnOnce(const std::string& what) {
    static std::mutex m;
    static std::set<std::string> seen;
    std::lock_guard lock(m);
    if (seen.insert(what).second) LogWarning(what);
}

// Decodes one code point; returns false on malformed input.
bool NextCodePoint(std::string_view s, size_t& i, uint32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra;
    if (c < 0x80)
        extra = 0;
    else if ((c >> 5) == 6)
        extra = 1;
    else if ((c >> 4) == 14)
        extra = 2;
    else if ((c >> 3) == 30)
        extra = 3;
    else
        return false;
    if (i + static_cast<size_t>(extra) >= s.size()) return false;
    cp = extra == 0 ? c : c & (0x3fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d >> 6) != 2) return false;
        cp = (cp << 6) | (d & 0x3fu);
    }
    i += 1 + static_cast<size_t>(extra);
    return cp <= 0x10ffff;
}

// A private configuration, destroyed after use: the library's shared one is never freed and shows
// up as a leak under the sanitizers, and we only ask for a file name or two per run.
struct Config {
    FcConfig* config = FcInitLoadConfigAndFonts();
    ~Config() {
        if (config) FcConfigDestroy(config);
    }
};

}  // namespace

std::string MatchFontFile(const std::string& pattern) {
    Config c;
    return c.config ? Match(c.config, pattern, nullptr) : std::string();
}

const FontPaths& SystemFontPaths() {
    static const FontPaths paths = [] {
        FontPaths p;
        Config c;
        if (!c.config) return p;
        std::string family;
        // Asking for Vietnamese coverage picks a face that also has every mark it stacks.
        p.regular = Match(c.config, "sans-serif:lang=vi", &family);
        if (p.regular.empty()) p.regular = Match(c.config, "sans-serif", &family);
        if (!p.regular.empty() && !family.empty()) p.bold = Match(c.config, family + ":bold", nullptr);
        return p;
    }();
    return paths;
}

TtfFaces::TtfFaces(const FontPaths* paths) {
    // The system lookup waits for the first text, so renderers that never draw any skip it.
    if (paths)
        paths_ = *paths;
    else
        useSystemFonts_ = true;
}

TtfFaces::~TtfFaces() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

bool TtfFaces::Open() {
    if (tried_) return ok_;
    tried_ = true;
    if (!Paths().found()) {
        WarnOnce("Text: no font found for \"sans-serif\"; text will not be drawn");
        return false;
    }
    if (TTF_Init() != 0) {
        WarnOnce(std::string("Text: SDL_ttf failed to start: ") + TTF_GetError());
        return false;
    }
    ttfStarted_ = true;
    TTF_Font* probe = TTF_OpenFont(paths_.regular.c_str(), 16);
    if (!probe) {
        WarnOnce("Text: cannot open font " + paths_.regular + "; text will not be drawn");
        return false;
    }
    fonts_[{16, false}] = probe;
    ok_ = true;
    return true;
}

TTF_Font* TtfFaces::Get(int px, bool bold) {
    if (px <= 0 || !Open()) return nullptr;
    auto it = fonts_.find({px, bold});
    if (it != fonts_.end()) return it->second;
    if (fonts_.size() >= kMaxOpenFaces) {
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
        fonts_.clear();
    }
    TTF_Font* font = nullptr;
    if (bold && !paths_.bold.empty()) font = TTF_OpenFont(paths_.bold.c_str(), px);
    if (!font) {
        font = TTF_OpenFont(paths_.regular.c_str(), px);
        if (font && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    if (!font) {
        WarnOnce("Text: cannot open font " + paths_.regular + " at " + std::to_string(px) + " px");
        return nullptr;
    }
    fonts_[{px, bold}] = font;
    return font;
}

const FontPaths& TtfFaces::Paths() {
    if (useSystemFonts_) {
        paths_ = SystemFontPaths();
        useSystemFonts_ = false;
    }
    return paths_;
}

Vec2 TtfFaces::Measure(std::string_view utf8, int px, bool bold) {
    TTF_Font* font = Get(px, bold);
    if (!font || utf8.empty()) return {};
    int lines = 0, widest = 0;
    size_t start = 0;
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        std::string line(utf8.substr(start, end - start));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        ++lines;
        start = end + 1;
    }
    float height = static_cast<float>(TTF_FontHeight(font) + (lines - 1) * TTF_FontLineSkip(font));
    return {static_cast<float>(widest), height};
}

bool TtfFaces::Covers(std::string_view utf8, bool bold) {
    TTF_Font* font = Get(16, bold);
    if (!font) return false;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        if (!NextCodePoint(utf8, i, cp)) return false;
        if (cp == '\n') continue;
        if (!TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}

namespace {

std::unique_ptr<FontFaces> MakeTtfFaces(const FontPaths* paths) {
    return std::make_unique<TtfFaces>(paths);
}

// Installed when the program loads (the SDL back end is linked whole), so text measures the same in
// a window, a headless run and a test that never opens a renderer.
[[maybe_unused]] const bool kTtfInstalled = (SetFontFacesMaker(&MakeTtfFaces), true);

}  // namespace

}  // namespace rb
