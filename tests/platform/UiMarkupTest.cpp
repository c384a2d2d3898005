/*
 * Checks the parser that turns text with bold and colour tags into styled runs, and the function
 * that strips the tags. A table pairs each text with its runs, which are compared as printed
 * strings, and random bracket mixtures then test the stripping.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/ui/Markup.h"

using namespace rb;
using ui::TextRun;

namespace {

// White is a filler here: with hasColor false, Describe leaves the colour out of the comparison.
TextRun Plain(const char* t) {
    return {t, false, false, Color::White()};
}
TextRun Bold(const char* t) {
    return {t, true, false, Color::White()};
}
TextRun Coloured(const char* t, Color c, bool bold = false) {
    return {t, bold, true, c};
}

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kYellow{1, 1, 0, 1};

// Comparing these strings makes a failure readable. std::to_string prints six decimals, so colours
// are compared to that precision.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string s;
    for (const TextRun& r : runs) {
        s += "{\"" + r.text + "\"";
        if (r.bold) s += " bold";
        if (r.hasColor)
            s += " rgba(" + std::to_string(r.color.r) + "," + std::to_string(r.color.g) + "," +
                 std::to_string(r.color.b) + "," + std::to_string(r.color.a) + ")";
        s += "} ";
    }
    return s;
}

}  // namespace

TEST(UiMarkup, ParsesBoldColoursNestingAndMalformedTags) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Colours nest like a stack: in "[FF0000]a[00FF00]b[-]c[-]d" the first closer returns to red
    // and the second to none. Bold is counted apart from colour, so [/b] may close before [-].
    // Neighbouring text of one style joins into one run ("deepstill"), and empty runs are dropped.
    // Eight digits add an alpha, 80 being 128 / 255.
    const Case cases[] = {
        {"plain words", {Plain("plain words")}},
        {"", {}},
        {"[b]Bold[/b] text", {Bold("Bold"), Plain(" text")}},
        {"level [b]4[/b]", {Plain("level "), Bold("4")}},
        {"[FF0000]red[-] plain", {Coloured("red", kRed), Plain(" plain")}},
        {"[ff000080]half", {Coloured("half", Color(1, 0, 0, 128 / 255.0f))}},
        {"[FF0000]a[00FF00]b[-]c[-]d",
         {Coloured("a", kRed), Coloured("b", kGreen), Coloured("c", kRed), Plain("d")}},
        {"[b]x[FFFF00]y[/b]z[-]w",
         {Bold("x"), Coloured("y", kYellow, true), Coloured("z", kYellow), Plain("w")}},
        {"[b][b]deep[/b]still[/b]not", {Bold("deepstill"), Plain("not")}},
        // An opening tag never closed holds to the end ("[b]" + a count).
        {"[b]3", {Bold("3")}},
        {"[FFFD00FF]gold", {Coloured("gold", Color(1, 253 / 255.0f, 0, 1))}},
        // Malformed or unknown tags, and closers with nothing open, stay as written.
        {"[XYZ]text", {Plain("[XYZ]text")}},
        {"[GGGGGG]no hex", {Plain("[GGGGGG]no hex")}},
        {"[FF00]short", {Plain("[FF00]short")}},
        {"[/b]stray", {Plain("[/b]stray")}},
        {"a[-]b", {Plain("a[-]b")}},
        {"open [b", {Plain("open [b")}},
        {"[]", {Plain("[]")}},
        {"[[b]x[/b]]", {Plain("["), Bold("x"), Plain("]")}},
        {"[b][/b]", {}},
        {"[FF0000][-]x", {Plain("x")}},
        {"[FFFD00FF]Привет[-] Tiếng Việt",
         {Coloured("Привет", Color(1, 253 / 255.0f, 0, 1)), Plain(" Tiếng Việt")}},
    };
    for (const Case& c : cases) {
        std::vector<TextRun> got = ui::ParseMarkup(c.text);
        EXPECT_EQ(Describe(got), Describe(c.runs)) << "text: " << c.text;
    }
}

TEST(UiMarkup, PlainTextDropsOnlyRealTags) {
    // [x] is no tag, so it stays with its brackets, while the three forms around it vanish.
    EXPECT_EQ(ui::PlainText("[b]Lv[/b] [FF8800]7[-] [x]"), "Lv 7 [x]");
    EXPECT_EQ(ui::PlainText("[b]"), "");
}

TEST(UiMarkup, RandomBracketSoupNeverBreaksAndKeepsEveryOtherCharacter) {
    // A fixed seed, so a failing string turns up again on the next run.
    std::mt19937 rng(7);
    // Mostly characters that tags are made of, so real tags do occur, plus the two bytes of one
    // UTF-8 letter, which the mixture can tear apart.
    const std::string alphabet = "[]/-bBFf0a9 x\xd0\x9f";
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        int n = static_cast<int>(rng() % 24);
        for (int k = 0; k < n; ++k) s += alphabet[rng() % alphabet.size()];
        std::string plain = ui::PlainText(s);
        ASSERT_LE(plain.size(), s.size()) << s;
        // Tags are removed whole: what is left keeps the order of the characters it came from.
        size_t at = 0;
        for (char ch : plain) {
            // Each character is searched for after the place of the previous one, so the output
            // must be the input with some characters left out. Moving on by one keeps a character
            // from being matched twice.
            at = s.find(ch, at);
            ASSERT_NE(at, std::string::npos) << s;
            ++at;
        }
    }
}
