/*
 * Breaks marked-up text into lines, sizes it and draws it. LayOut does the wrapping and measuring
 * in whole font pixels; Cached keeps its last result and, on request, searches for a smaller size
 * that fits. BeforeLayout uses that result to size the rectangle, Paint to draw and MeasureAsDrawn
 * to report where the text lands. The canvas scale seen by BeforeLayout and Paint is remembered
 * for preferredSize, which is given none. Layout values are in pixels and have to be divided by
 * the scale to become canvas units.
 */
#include "platform/ui/UiLabel.h"

#include <map>
#include <tuple>

#include "platform/render/Font.h"

namespace rb {

namespace {

struct Metrics {
    float height = 0, skip = 0;
};

Metrics MetricsFor(int px, bool bold) {
    // Shared by all labels. The address of the font set is part of the key, so another set gets
    // its own entries.
    static std::map<std::tuple<const FontSet*, int, bool>, Metrics> cache;
    FontSet& fonts = ui::Fonts();
    auto key = std::make_tuple(&fonts, px, bold);
    // An entry with zero height does not count and is measured again.
    if (auto it = cache.find(key); it != cache.end() && it->second.height > 0) return it->second;
    Metrics m;
    m.height = fonts.Measure("Ag", static_cast<float>(px), bold).y;
    // The distance between lines is what a second line adds: if one line is 24 high and two are
    // 50, it is 26.
    m.skip = fonts.Measure("Ag\nAg", static_cast<float>(px), bold).y - m.height;
    if (m.skip <= 0) m.skip = m.height;
    // Keeps the cache bounded. Results are returned by value, so emptying it harms no caller.
    if (cache.size() > 256) cache.clear();
    cache[key] = m;
    return m;
}

float Width(std::string_view s, int px, bool bold) {
    if (s.empty()) return 0;
    return ui::Fonts().Measure(s, static_cast<float>(px), bold).x;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}
bool IsContinuation(char c) {
    // UTF-8 bytes of the form 10xxxxxx continue a character. In C3 A9 the second byte gives A9 &
    // C0 = 80, so the two must not be separated.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

// Greedy wrapping: the runs are split into words, spaces and line breaks, and a word moves to a
// new line if it would pass maxWidthPx. A limit of 0 or less turns wrapping off. It touches no
// label state, so Cached can try out sizes with it.
UiLabel::Layout UiLabel::LayOut(std::string_view text, int px, bool bold, float maxWidthPx,
                                float lineSpacing) {
    Layout out;
    out.px = px;
    if (px <= 0) return out;
    std::vector<ui::TextRun> runs = ui::ParseMarkup(text);
    Metrics metrics = MetricsFor(px, bold);
    // There is always at least one line, which add relies on when it takes the last one.
    out.lines.emplace_back();
    float x = 0;  // width of the current line so far, spaces included

    auto sameLook = [](const Piece& p, const ui::TextRun& r, bool b) {
        return p.bold == b && p.hasColor == r.hasColor && (!r.hasColor || p.color == r.color);
    };
    auto add = [&](const ui::TextRun& r, bool b, std::string_view token, float w) {
        Line& line = out.lines.back();
        // Neighbouring tokens that look alike are merged into one piece, to be measured and drawn
        // as one string.
        if (!line.pieces.empty() && sameLook(line.pieces.back(), r, b)) {
            line.pieces.back().text.append(token);
        } else {
            Piece p;
            p.text = std::string(token);
            p.bold = b;
            p.hasColor = r.hasColor;
            p.color = r.color;
            line.pieces.push_back(std::move(p));
        }
        x += w;
    };
    auto newLine = [&] {
        out.lines.emplace_back();
        x = 0;
    };

    for (const ui::TextRun& r : runs) {
        const bool b = bold || r.bold;
        std::string_view s = r.text;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                newLine();
                ++i;
                continue;
            }
            size_t j = i;
            bool space = IsSpace(s[i]);
            while (j < s.size() && s[j] != '\n' && IsSpace(s[j]) == space) ++j;
            std::string_view token = s.substr(i, j - i);
            i = j;
            float w = Width(token, px, b);
            if (space) {
                // The first line and lines after a line break lose their leading spaces too.
                // Spaces never cause a wrap themselves, but they count in x for the next word.
                if (x > 0) add(r, b, token, w);  // no spaces at the start of a wrapped line
                continue;
            }
            // With a limit of 100, x = 70 and a word of 40, 110 is too wide and the word starts a
            // new line. At x = 0 a break would only leave an empty line.
            if (maxWidthPx > 0 && x > 0 && x + w > maxWidthPx) newLine();
            if (maxWidthPx > 0 && w > maxWidthPx) {
                // A word longer than the line is cut where it fills the line.
                size_t start = 0;
                while (start < token.size()) {
                    size_t end = start, good = start;
                    while (end < token.size()) {
                        // Steps over a whole UTF-8 character, so a cut never falls inside one.
                        size_t next = end + 1;
                        while (next < token.size() && IsContinuation(token[next])) ++next;
                        // The good > start test lets the first character through even if it alone
                        // is too wide. Without it the chunk would be empty and the outer loop
                        // would never end.
                        if (x + Width(token.substr(start, next - start), px, b) > maxWidthPx && good > start)
                            break;
                        good = next;
                        end = next;
                    }
                    std::string_view chunk = token.substr(start, good - start);
                    add(r, b, chunk, Width(chunk, px, b));
                    start = good;
                    // No break after the last chunk, so the following text continues on its line.
                    if (start < token.size()) newLine();
                }
                continue;
            }
            add(r, b, token, w);
        }
    }

    // Measure what was put together (kerning across the joined words) and drop trailing spaces.
    for (Line& line : out.lines) {
        while (!line.pieces.empty()) {
            std::string& t = line.pieces.back().text;
            while (!t.empty() && IsSpace(t.back())) t.pop_back();
            if (!t.empty()) break;
            // A piece of nothing but spaces goes entirely, and the loop then trims the one before
            // it.
            line.pieces.pop_back();
        }
        float lx = 0;
        for (Piece& p : line.pieces) {
            p.x = lx;
            p.width = Width(p.text, px, p.bold);
            lx += p.width;
        }
        line.width = lx;
        out.width = std::max(out.width, lx);
    }
    out.lineSkip = metrics.skip * lineSpacing;
    bool any = false;
    for (const Line& line : out.lines) any = any || !line.pieces.empty();
    // The last line adds no skip: three lines with height 24 and skip 26 make 24 + 2 * 26 = 76.
    // Text without anything visible has height 0, however many line breaks it holds.
    out.height = any ? metrics.height + out.lineSkip * static_cast<float>(out.lines.size() - 1) : 0;
    return out;
}

// Keeps one layout and builds it anew when the key changes, so the returned reference shows other
// contents after a call with different arguments. A negative boxW means there is no box to shrink
// into.
const UiLabel::Layout& UiLabel::Cached(int px, float wrapPx, float boxW, float boxH) {
    bool shrink = shrinkToFit && boxW >= 0;
    Key k{text,
          px,
          wrapPx > 0 ? static_cast<int>(wrapPx) : -1,
          bold,
          lineSpacing,
          shrink ? static_cast<int>(boxW) : -1,
          shrink ? static_cast<int>(boxH) : -1,
          shrink ? minShrink : 0};
    if (k == key_) return layout_;
    // Wraps at the truncated width stored in the key, so widths of 240.2 and 240.7 share one
    // layout.
    float wrapTo = wrapPx > 0 ? static_cast<float>(k.wrapPx) : 0;
    layout_ = LayOut(text, px, bold, wrapTo, lineSpacing);
    auto fits = [&](const Layout& lay) {
        // Width is not tested when wrapping, as the line breaks already limit it. Half a pixel is
        // allowed for rounding.
        return (wrapTo > 0 || lay.width <= boxW + 0.5f) && lay.height <= boxH + 0.5f;
    };
    if (shrink && !fits(layout_)) {
        // The largest size that fits, by halving the range.
        int lo = std::max(1, static_cast<int>(std::ceil(px * Clamp01(minShrink)))), hi = px - 1;
        int best = lo;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(LayOut(text, mid, bold, wrapTo, lineSpacing))) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        layout_ = LayOut(text, best, bold, wrapTo, lineSpacing);
    }
    // The key holds the requested size, while layout_.px may be smaller after shrinking; callers
    // have to draw with the latter.
    key_ = std::move(k);
    return layout_;
}

// Size of the unwrapped, unshrunk text in canvas units, at the last known scale, or at 1 if none
// has been recorded.
Vec2 UiLabel::preferredSize() {
    float ppu = lastPixelsPerUnit_ > 0 ? lastPixelsPerUnit_ : 1;
    int px = FontPixelSize(fontSize * ppu);
    const Layout& l = Cached(px, 0, -1, -1);
    return Vec2{l.width, l.height} / ppu;
}

void UiLabel::BeforeLayout(UiRect& rect, float ppu) {
    if (!autoSize || !(ppu > 0)) return;
    lastPixelsPerUnit_ = ppu;
    int px = FontPixelSize(fontSize * ppu);
    // Between separate anchors the size depends on the parent, so that axis is read but not
    // written.
    bool stretchedX = rect.anchorMin.x != rect.anchorMax.x;
    bool stretchedY = rect.anchorMin.y != rect.anchorMax.y;
    float width = stretchedX ? rect.rect().width() : rect.sizeDelta.x;
    // No box is passed, because here the rectangle follows the text and shrinking would be
    // circular.
    const Layout& l = Cached(px, wrap ? width * ppu : 0, -1, -1);
    if (!wrap && !stretchedX) rect.sizeDelta.x = l.width / ppu;
    if (!stretchedY) rect.sizeDelta.y = l.height / ppu;
}

// Repeats Paint's size, wrap and box arguments to Cached, so it reports the same layout. Without a
// laid-out rectangle, text or a positive scale, the returned Fit keeps its defaults.
UiLabel::Fit UiLabel::MeasureAsDrawn() {
    Fit fit;
    UiRect* rect = GetComponent<UiRect>();
    if (!rect || !rect->laidOut() || text.empty()) return fit;
    const ui::Affine& m = rect->screenMatrix();
    const ui::Rect& r = rect->rect();
    const float ppu = m.UniformScale();
    if (!(ppu > 0)) return fit;
    const float boxW = r.width() * ppu, boxH = r.height() * ppu;
    const Vec2 center = m.Apply(r.center());
    // An upright box around the transformed centre; a rotation of the element is not included.
    // Pixel y grows downwards, so min.y is the top.
    fit.box = {{center.x - boxW * 0.5f, center.y - boxH * 0.5f},
               {center.x + boxW * 0.5f, center.y + boxH * 0.5f}};
    const int px = FontPixelSize(fontSize * ppu);
    if (px <= 0) return fit;
    const Layout& l = Cached(px, wrap ? boxW : 0, boxW, boxH);
    fit.px = l.px;
    const float left = align == TextAlign::Left    ? fit.box.min.x
                       : align == TextAlign::Right ? fit.box.max.x - l.width
                                                   : center.x - l.width * 0.5f;
    const float top = valign == TextVAlign::Top      ? fit.box.min.y
                      : valign == TextVAlign::Bottom ? fit.box.max.y - l.height
                                                     : center.y - l.height * 0.5f;
    fit.text = {{left, top}, {left + l.width, top + l.height}};
    if (wrap) {
        for (const ui::TextRun& run : ui::ParseMarkup(text)) {
            const bool b = bold || run.bold;
            std::string_view s = run.text;
            size_t i = 0;
            while (i < s.size() && !fit.wordCut) {
                while (i < s.size() && (IsSpace(s[i]) || s[i] == '\n')) ++i;
                size_t j = i;
                while (j < s.size() && !IsSpace(s[j]) && s[j] != '\n') ++j;
                // LayOut would have cut such a word. The test uses l.px, the size after shrinking,
                // and measures each markup run separately.
                if (j > i && Width(s.substr(i, j - i), l.px, b) > boxW + 0.5f) fit.wordCut = true;
                i = j;
            }
        }
    }
    return fit;
}

void UiLabel::Paint(const ui::Paint& p) {
    if (text.empty()) return;
    const float ppu = p.pixelsPerUnit();
    if (!(ppu > 0)) return;
    lastPixelsPerUnit_ = ppu;
    const ui::Rect& r = p.rect;
    const float boxW = r.width() * ppu, boxH = r.height() * ppu;
    int px = FontPixelSize(fontSize * ppu);
    if (px <= 0) return;
    const Layout* l = &Cached(px, wrap ? boxW : 0, boxW, boxH);
    Vec2 center = p.m.Apply(r.center());
    float left = center.x - boxW * 0.5f, top = center.y - boxH * 0.5f;
    float y0 = valign == TextVAlign::Top      ? top
               : valign == TextVAlign::Bottom ? top + boxH - l->height
                                              : top + (boxH - l->height) * 0.5f;
    auto lineX = [&](const Line& line) {
        return align == TextAlign::Left    ? left
               : align == TextAlign::Right ? left + boxW - line.width
                                           : left + (boxW - line.width) * 0.5f;
    };
    auto colourOf = [&](const Piece& piece) {
        return piece.hasColor ? Color(piece.color.r, piece.color.g, piece.color.b, piece.color.a * color.a)
                              : color;
    };
    // Draws all lines once, shifted by offset in pixels. An override replaces the colour but keeps
    // the piece's opacity: 0.5 over a piece at 0.8 gives 0.4, so effects fade with their text.
    auto draw = [&](Vec2 offset, const Color* override) {
        for (size_t i = 0; i < l->lines.size(); ++i) {
            const Line& line = l->lines[i];
            float lx = lineX(line), ly = y0 + l->lineSkip * static_cast<float>(i);
            for (const Piece& piece : line.pieces) {
                Color c = override
                              ? Color(override->r, override->g, override->b, override->a * colourOf(piece).a)
                              : colourOf(piece);
                if (!p.Visible(c)) continue;
                TextStyle style;
                style.size = static_cast<float>(l->px);
                style.color = p.Shade(c);
                // Alignment is already worked into lx and ly, so each piece is placed by its top
                // left corner.
                style.align = TextAlign::Left;
                style.valign = TextVAlign::Top;
                style.bold = piece.bold;
                p.list->Text(piece.text, {lx + piece.x + offset.x, ly + offset.y}, style, p.at);
            }
        }
    };
    if (effect != Effect::None && effectColor.a > 0) {
        // At least one pixel, or the effect would vanish at small scales.
        float s = std::max(1.0f, effectSize * ppu);
        if (effect == Effect::Shadow || effect == Effect::OutlineShadow)
            draw({0, s * (effect == Effect::OutlineShadow ? 2.0f : 1.2f)}, &effectColor);
        if (effect == Effect::Outline || effect == Effect::OutlineShadow)
            for (int k = 0; k < 8; ++k) {
                // Eight copies, 45 degrees apart, form the outline. Offsets are rounded to whole
                // pixels: at s = 1 the diagonal 0.71 becomes 1.
                float a = k * kPi / 4;
                draw({std::round(std::cos(a) * s), std::round(std::sin(a) * s)}, &effectColor);
            }
    }
    // The text itself comes last, on top of its shadow and outline.
    draw({0, 0}, nullptr);
}

}  // namespace rb
