#pragma once
// What is wrong with the layout of the interface as it stands now, for tests that build a screen
// at a given size and want it fit for a player:
//
//   ui::SetSafeInsets({88, 0, 88, 0});      // optional: a notch
//   ... build the screen at Screen::width x Screen::height, let it settle ...
//   std::vector<ui::LayoutFinding> found = ui::CheckLayout();
//   EXPECT_TRUE(found.empty()) << ui::Describe(found);
//
// It looks at the top layer, as the interface report does (the topmost shown window, or the whole
// screen when none is open): every element a player can press and every text drawn there.
#include <string>
#include <vector>

#include "platform/ui/UiRect.h"

namespace rb::ui {

struct LayoutFinding {
    enum class Kind {
        Covered,  // part of its tap area is taken by another element above it, or hidden by an opaque panel
        OffSafeScreen,  // part of its tap area lies off the screen or in the insets of the safe area
        UnderBanner,    // part of its tap area lies under the ad banner's slot
        TextOverflow,   // the text, at the size it is drawn, needs more room than its box (or a word is cut)
        TextOffScreen,  // drawn text reaches off the safe screen
        TextOverText,   // two texts are drawn over each other
    };
    Kind kind;
    // An element by its name in the interface report ("settings", "shop.close"); a text by the
    // element it belongs to and its object ("campaign/Label"), or its object's path.
    std::string element;
    std::string detail;  // what is wrong, naming the other element where there is one
    Rect box;            // screen pixels of what is wrong (the tap area, the drawn text)
    std::string ToString() const;
};

const char* KindName(LayoutFinding::Kind kind);

// Every finding on the top layer now. Lays the canvases out first.
std::vector<LayoutFinding> CheckLayout();
// One finding a line, for a test's failure message.
std::string Describe(const std::vector<LayoutFinding>& findings);

}  // namespace rb::ui
