#pragma once
#include <string>
#include <vector>

#include "platform/ui/Markup.h"
#include "platform/ui/UiGraphic.h"

namespace rb {

// Text with inline markup ("[b]" bold, "[RRGGBB]" / "[RRGGBBAA]" colour, "[-]" back; see
// ui::ParseMarkup) in the system's font, which covers Latin, Cyrillic and Vietnamese. Sizes are in
// canvas units. The text block sits in the element's rectangle by align/valign.
class UiLabel : public UiGraphic {
  public:
    enum class Effect { None, Shadow, Outline, OutlineShadow };

    std::string text;
    float fontSize = 40;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    // wrap: break lines at spaces to the rectangle's width. autoSize: the rectangle takes the text's
    // size (only its height when wrapping). shrinkToFit: a text too big for the rectangle is drawn
    // smaller, down to minShrink of fontSize (long translations).
    bool wrap = false;
    bool autoSize = false;
    bool shrinkToFit = false;
    float minShrink = 0.5f;
    float lineSpacing = 1.0f;
    // Readability over the arena: a dark rim and/or a drop shadow of effectSize canvas units.
    Effect effect = Effect::None;
    Color effectColor = Color(0.05f, 0.07f, 0.16f, 0.85f);
    float effectSize = 3;

    UiLabel() { raycastTarget = false; }
    void SetText(std::string t) { text = std::move(t); }
    // The text's size in canvas units at this label's font size (as laid out at the last draw or
    // layout; unwrapped if the label has not been laid out yet).
    Vec2 preferredSize();

    void BeforeLayout(UiRect& rect, float pixelsPerUnit) override;
    void Paint(const ui::Paint& p) override;

    // How the text lays out as it is drawn at the last layout (after any shrinking), in screen
    // pixels: the box, the block of text placed in it by align/valign, and whether a word had to be
    // cut because it is wider than a wrapped line.
    struct Fit {
        ui::Rect box, text;
        int px = 0;
        bool wordCut = false;
        bool overflows() const {
            return text.width() > box.width() + 1 || text.height() > box.height() + 1 || wordCut;
        }
    };
    Fit MeasureAsDrawn();

    struct Piece {
        std::string text;
        bool bold = false;
        bool hasColor = false;
        Color color;
        float x = 0, width = 0;  // pixels from the line's start
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        float width = 0, height = 0;  // pixels
        float lineSkip = 0;
        int px = 0;
    };
    // Lays the text out at a pixel size, wrapping to maxWidthPx when it is > 0.
    static Layout LayOut(std::string_view text, int px, bool bold, float maxWidthPx, float lineSpacing);

  private:
    // boxW < 0: no shrinking (sizing passes).
    const Layout& Cached(int px, float wrapPx, float boxW, float boxH);
    struct Key {
        std::string text;
        int px = -1;
        int wrapPx = -1;
        bool bold = false;
        float spacing = 1;
        int boxW = -1, boxH = -1;
        float minShrink = 0;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    Layout layout_;
    float lastPixelsPerUnit_ = 0;
};

}  // namespace rb
