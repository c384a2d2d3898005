/*
 * Fills the card shown before a match from the mode, the level and the current language, and picks
 * a random tip.
 */
#include "match/PregamePanel.h"

#include "match/HudCommon.h"
#include "match/MatchTexts.h"
#include "platform/core/Engine.h"
#include "progress/GameConfig.h"

namespace rb {

namespace {
// Matches the keys "tip0" to "tip11" of the English table; a higher count needs further texts
// there.
constexpr int kTipCount = 12;
}  // namespace

void PregamePanel::Show(GameMode mode, int worldID, int mapID, const MapData* level) {
    // Ids count from 0 and are shown from 1, so worldID 0 reads "World 1" in English.
    if (worldLabel) worldLabel->SetText(Spaced(IngameText("world")) + std::to_string(worldID + 1));
    if (levelLabel) levelLabel->SetText(IngameText("level") + " [b]" + std::to_string(mapID + 1) + "[/b]");
    hud::SetShown(normalGroup.get(), mode == GameMode::NORMAL);
    hud::SetShown(endlessGroup.get(), mode == GameMode::ENDLESS);
    hud::SetShown(tryFreeGroup.get(), mode == GameMode::TRYFREE);
    // The level is passed on only in NORMAL mode; the other modes do not use it.
    if (mode == GameMode::NORMAL) {
        const bool none[3] = {false, false, false};
        hud::ShowMissionLines(level, missionLines, nullptr, none, false, false);
    } else if (mode == GameMode::ENDLESS) {
        if (endlessTitleIn) endlessTitleIn->PlayForward();
    }
    // Kept even when there is no label to show it.
    tipKey = "tip" + std::to_string(Engine::current().random().Range(0, kTipCount));
    if (tipLabel) tipLabel->SetText("[FFD34D]" + Spaced(IngameText("tip")) + "[-]" + IngameText(tipKey));
}

}  // namespace rb
