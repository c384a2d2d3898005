/*
 * Shows the endless best score on a label, stores a higher one in the progress data, and keeps a
 * flag that TakeNewBest reads and clears.
 */
#include "match/EndlessBestDisplay.h"

#include "match/HudCommon.h"
#include "match/MatchTexts.h"
#include "progress/GameData.h"

namespace rb {

void EndlessBestDisplay::ShowBest(int best) {
    if (!label) return;
    label->SetText(IngameText("highscorez") + std::to_string(best));
    hud::SetShown(label.get(), true);
}

void EndlessBestDisplay::ShowNewBest(int kills) {
    isNewBest = true;
    UiLabel* l = label.get();
    // Only a resting label has its own colour; mid-blink it shows the animation's.
    if (l && !IsInvoking("StopHighScoreBlink")) restingColor = l->color;
    GameData* gd = GameData::Instance();
    if (gd && kills > gd->EndlessBest()) gd->SetEndlessBest(kills);
    const int best = gd ? gd->EndlessBest() : kills;
    if (l) l->SetText(IngameText("highscorez") + std::to_string(best));
    if (UiColorTween* b = blink.get()) b->PlayForward();
    // A further best within the 2 s drops the pending stop, so the blink ends 2 s after the latest
    // one.
    CancelInvoke("StopHighScoreBlink");
    Invoke("StopHighScoreBlink", 2.0, [this] {
        if (UiColorTween* b = blink.get()) b->Stop();
        // Restored after the tween stops, since a running one would write over it.
        if (UiLabel* l = label.get()) l->color = restingColor;
    });
}

bool EndlessBestDisplay::TakeNewBest() {
    const bool was = isNewBest;
    isNewBest = false;
    return was;
}

}  // namespace rb
