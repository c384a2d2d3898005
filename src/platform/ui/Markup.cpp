/*
 * Turns text with bracket tags into runs that carry bold and colour. ParseMarkup goes through the
 * text once: ReadTag recognises a tag, and Append adds the stretch before it in the style that
 * held until then. Brackets that form no valid tag stay as visible text. PlainText joins the same
 * runs without their style.
 */
#include "platform/ui/Markup.h"

namespace rb::ui {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class Tag { None, Bold, EndBold, Colour, Pop };

// Reads the tag that starts at text[i] == '['; returns its length (0: not a tag).
size_t ReadTag(std::string_view text, size_t i, Tag& tag, Color& colour) {
    size_t close = text.find(']', i + 1);
    // The longest valid body has 8 hex digits, which makes close - i equal to 9; much longer
    // brackets are dropped here without a look inside.
    if (close == std::string_view::npos || close - i > 10) return 0;
    std::string_view body = text.substr(i + 1, close - i - 1);
    tag = Tag::None;
    if (body == "b")
        tag = Tag::Bold;
    else if (body == "/b")
        tag = Tag::EndBold;
    else if (body == "-")
        tag = Tag::Pop;
    else if (ParseHexColor(body, colour))
        tag = Tag::Colour;
    // The length includes both brackets: for "[b]" close - i is 2 and the result is 3.
    return tag == Tag::None ? 0 : close - i + 1;
}

void Append(std::vector<TextRun>& runs, std::string_view piece, bool bold, const Color* colour) {
    if (piece.empty()) return;
    if (!runs.empty()) {
        TextRun& last = runs.back();
        // Equal neighbours are joined, so "a[b][/b]c" gives the single run "ac".
        bool sameColour = colour ? (last.hasColor && last.color == *colour) : !last.hasColor;
        if (last.bold == bold && sameColour) {
            last.text.append(piece);
            return;
        }
    }
    TextRun r;
    r.text = std::string(piece);
    r.bold = bold;
    r.hasColor = colour != nullptr;
    if (colour) r.color = *colour;
    runs.push_back(std::move(r));
}

}  // namespace

bool ParseHexColor(std::string_view hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Alpha starts at 1, so six digits give an opaque colour.
    float v[4] = {1, 1, 1, 1};
    for (size_t k = 0; k < hex.size() / 2; ++k) {
        int hi = HexDigit(hex[2 * k]), lo = HexDigit(hex[2 * k + 1]);
        if (hi < 0 || lo < 0) return false;
        // "80" is 8 * 16 + 0 = 128, which gives about 0.502. A bad digit returns before out is
        // touched.
        v[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(v[0], v[1], v[2], v[3]);
    return true;
}

std::vector<TextRun> ParseMarkup(std::string_view text) {
    std::vector<TextRun> runs;
    // A counter, not a flag: in "[b][b]x[/b]y[/b]" the y is still bold.
    int bold = 0;
    std::vector<Color> colours;
    size_t plainStart = 0;
    auto flush = [&](size_t end) {
        Append(runs, text.substr(plainStart, end - plainStart), bold > 0,
               colours.empty() ? nullptr : &colours.back());
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '[') {
            ++i;
            continue;
        }
        Tag tag;
        Color colour;
        size_t len = ReadTag(text, i, tag, colour);
        // A closer with nothing open stays visible, like any other bracketed text.
        if (len == 0 || (tag == Tag::EndBold && bold == 0) || (tag == Tag::Pop && colours.empty())) {
            // Moving on by one character lets a tag start inside: "[[b]" shows one '[' and then
            // turns bold on.
            ++i;
            continue;
        }
        // The text before the tag must be added before the switch changes the style.
        flush(i);
        switch (tag) {
            case Tag::Bold:
                ++bold;
                break;
            case Tag::EndBold:
                --bold;
                break;
            case Tag::Colour:
                colours.push_back(colour);
                break;
            case Tag::Pop:
                colours.pop_back();
                break;
            case Tag::None:
                break;
        }
        i += len;
        plainStart = i;
    }
    // Tags left open simply last until the end of the text.
    flush(text.size());
    return runs;
}

std::string PlainText(std::string_view text) {
    std::string out;
    // Using the same parser keeps unmatched closers here too, just as they are displayed.
    for (const TextRun& r : ParseMarkup(text)) out += r.text;
    return out;
}

}  // namespace rb::ui
