/*
 * Shows booster stock and prices and passes button clicks on to the input controller. It spends
 * nothing itself: the counts change only when SetCounts is called again, which rewrites every
 * label and badge.
 */
#include "match/BoosterBar.h"

#include <algorithm>

#include "match/Controller.h"
#include "match/HudCommon.h"
#include "platform/core/Log.h"
#include "progress/GameData.h"

namespace rb {

void BoosterBar::SetCounts(int heal, int shield, int buff, int weapon) {
    const int given[kCount] = {heal, shield, buff, weapon};
    GameData* gd = GameData::Instance();
    for (int i = 0; i < kCount; ++i) {
        // A negative stock becomes 0, so that button shows its price.
        counts[i] = std::max(0, given[i]);
        if (UiLabel* l = countLabels[i].get()) l->SetText("[b]" + std::to_string(counts[i]));
        if (UiLabel* l = priceLabels[i].get()) {
            // Without game data the price reads 0.
            const int price = gd ? gd->GetBoosterPriceAt(i) : 0;
            l->SetText("[b]" + std::to_string(price));
        }
        hud::SetShown(available[i].get(), counts[i] != 0);
        hud::SetShown(empty[i].get(), counts[i] == 0);
    }
}

void BoosterBar::Click(int index) {
    Controller* c = controls ? controls.get() : Controller::Instance();
    if (!c) {
        LogWarning("booster ", index, ": no input controller in the match");
        return;
    }
    c->UseBooster(index);
}

void BoosterBar::ToggleShown() {
    shown = !shown;
    if (UiMoveTween* t = slide.get()) {
        // Forward slides the block away, so showing it plays the tween in reverse.
        if (shown)
            t->PlayReverse();
        else
            t->PlayForward();
    }
}

}  // namespace rb
