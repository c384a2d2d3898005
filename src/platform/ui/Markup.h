#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace rb::ui {

// A stretch of label text with one look.
struct TextRun {
    std::string text;
    bool bold = false;
    bool hasColor = false;  // false: the label's own colour
    Color color = Color::White();
    bool operator==(const TextRun&) const = default;
};

// Splits label text with inline markup into runs:
//   "[b]" ... "[/b]"            bold
//   "[RRGGBB]" or "[RRGGBBAA]"  colour (hex, either case) until the matching "[-]"
// Tags nest: "[-]" goes back to the colour before, "[/b]" ends the innermost "[b]". An opening tag
// that is never closed holds to the end of the text (labels such as "[b]" + count rely on it).
// Anything else in brackets, and a closing tag with nothing open, is shown as it is written.
// Adjacent runs with the same look are merged; empty runs are dropped.
std::vector<TextRun> ParseMarkup(std::string_view text);

// The text as the player reads it, without the tags.
std::string PlainText(std::string_view text);

// "RRGGBB" or "RRGGBBAA" → colour; false for anything else.
bool ParseHexColor(std::string_view hex, Color& out);

}  // namespace rb::ui
