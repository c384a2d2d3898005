/*
 * Decides after each counted match whether to swap the result card for a rating dialog, and
 * handles the dialog's answers. The match count lives in the session and the number of requests in
 * the key-value store. Rate and Never both set the game-rated flag, which Ask checks before it
 * opens the dialog again.
 */
#include "match/RatePrompt.h"

#include <algorithm>

#include "match/HudCommon.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameData.h"
#include "progress/Session.h"
#include "services/Bridge.h"

namespace rb {

namespace {
int StoredRateRequests() {
    int n = KeyValueStore::instance().GetInt("ShowRateGame", 0);
    return std::max(0, n);
}
}  // namespace

void RatePrompt::Ask() {
    int& played = Session::Current().matchesPlayed;
    played += 1;
    GameData* gd = GameData::Instance();
    // A count of 5 passes and 4 returns; stored requests of 0, 1 and 2 pass, 3 returns.
    if (played <= 4 || (gd && gd->GameRated()) || StoredRateRequests() > 2) return;
    KeyValueStore::instance().SetInt("ShowRateGame", StoredRateRequests() + 1);
    masked = true;
    // An unmask still pending from an earlier request would end this one's 2 s too soon.
    CancelInvoke("UnmaskRate");
    Invoke("UnmaskRate", 2.0, [this] { masked = false; });
    played = 0;
    hud::SetShown(dialog.get(), true);
    hud::SetShown(resultCard.get(), false);
}

void RatePrompt::BackToResult() {
    hud::SetShown(dialog.get(), false);
    hud::SetShown(resultCard.get(), true);
}

void RatePrompt::Rate() {
    if (masked) return;
    if (openStorePage)
        openStorePage();
    else if (Bridge* b = Bridge::Instance())
        b->Rated();
    else
        LogWarning("no store page to open for the rating");
    if (GameData* gd = GameData::Instance()) gd->SetGameRated(true);
    BackToResult();
}

void RatePrompt::Never() {
    if (masked) return;
    if (GameData* gd = GameData::Instance()) gd->SetGameRated(true);
    BackToResult();
}

void RatePrompt::Later() {
    if (masked) return;
    BackToResult();
}

}  // namespace rb
