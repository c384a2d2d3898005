/*
 * Fills the end-of-match card and carries out its coin buttons. ShowMode picks the visible group,
 * and one of ShowLevel, ShowEndless or ShowTrial writes the content; those three do not switch
 * groups, so both calls are needed. ShowLevel sets starsEarned and starts the LightStars routine,
 * which lights the stars over time and then, if rateAskPending is still set, calls the rating
 * request. ShowTrial stores worldPrice, which UnlockTriedWorld later checks and charges.
 */
#include "match/ResultPanel.h"

#include <memory>

#include "match/Controller.h"
#include "match/GameplayController.h"
#include "match/HudCommon.h"
#include "match/MatchTexts.h"
#include "match/RatePrompt.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "services/Bridge.h"
#include "sound/GameMusicPlayer.h"

namespace rb {

namespace {
constexpr Color kWinTitle{255 / 255.0f, 138 / 255.0f, 0, 1};
constexpr Color kLoseTitle{255 / 255.0f, 72 / 255.0f, 0, 1};
constexpr int kVideoCoins = 50;
}  // namespace

void ResultPanel::ShowMode(GameMode mode) {
    hud::SetShown(trialGroup.get(), mode == GameMode::TRYFREE);
    hud::SetShown(buttonRow.get(), mode != GameMode::TRYFREE);
    hud::SetShown(levelGroup.get(), mode == GameMode::NORMAL);
    hud::SetShown(endlessGroup.get(), mode == GameMode::ENDLESS);
}

void ResultPanel::PlayLoseJingle() {
    // With the voice off the jingle is skipped and the music is left playing.
    if (!hud::VoiceOn(voice.get())) return;
    if (GameMusicPlayer* m = GameMusicPlayer::Instance()) m->PauseMusic();
    hud::PlayOn(voice.get(), loseJingle);
}

void ResultPanel::ShowLevel(const MapData* level, const bool done[3], bool win) {
    rateAskPending = true;
    starsEarned = hud::ShowMissionLines(level, missionLines, missionChecks, done, true, win);

    // Next level: never after the last level of the last world.
    GameConfig* cfg = GameConfig::Instance();
    GameData* gd = GameData::Instance();
    const int world = cfg ? cfg->selectingWorld : 0;
    const int lv = cfg ? cfg->selectingLevel : 0;
    bool showNext = false;
    if (gd) {
        const int worlds = gd->GetWorldCount();
        // With 3 worlds and 10 levels in the last one, world 2 with level 9 is the last (2 >= 2
        // and 9 >= 9), while level 8 is not.
        const bool last = world >= worlds - 1 && lv >= gd->GetLevelCount(world) - 1;
        // A win with at least one star shows the button even when the unlock check says no.
        showNext = !last && (gd->CheckNextLevelUnlocked(world, lv) || (win && starsEarned > 0));
    }
    hud::SetShown(nextButton.get(), showNext);

    hud::SetShown(winRays.get(), win);
    hud::SetShown(winRibbon.get(), win);
    hud::SetShown(loseRibbon.get(), !win);
    if (title) {
        title->SetText("[b]" + IngameText(win ? "winstory" : "overstory"));
        title->color = win ? kWinTitle : kLoseTitle;
    }
    if (!win) PlayLoseJingle();
    if (cardIn) cardIn->PlayForward();

    PlaceButtons(showNext);
    trace::Emit("result_panel",
                {{"mode", "normal"}, {"win", win}, {"stars", starsEarned}, {"next", showNext}});

    starSoundsPlayed_ = 0;
    starsLit = 0;
    for (int i = 0; i < 3; ++i)
        if (UiImage* slot = starSlots[i].get())
            if (GameObject* lit = slot->gameObject()->transform().Find("Lit")) lit->SetActive(false);
    // A card shown again while stars are still lighting must end the old run first, or both would
    // raise starsLit and play sounds.
    starRoutine_.Stop();
    starRoutine_ = StartCoroutine(LightStars(starsEarned));
}

void ResultPanel::ShowEndless(int kills, int best, bool newBest) {
    hud::SetShown(winRays.get(), false);
    // An earlier reward may have hidden this button, so an endless result brings it back.
    hud::SetShown(videoButton.get(), true);
    PlaceButtons(false);
    if (killsLabel) killsLabel->SetText("[b]" + std::to_string(kills));
    if (bestLabel)
        bestLabel->SetText(Spaced(IngameText(newBest ? "newhighscorez" : "highscorez")) +
                           std::to_string(best));
    if (title) {
        title->SetText("[b]" + IngameText("gameover"));
        title->color = kLoseTitle;
    }
    trace::Emit("result_panel", {{"mode", "endless"}, {"kills", kills}, {"newBest", newBest}});
}

void ResultPanel::ShowTrial(bool win, int price) {
    hud::SetShown(winRays.get(), win);
    // Kept for UnlockTriedWorld, which charges this amount and not a fresh catalogue price.
    worldPrice = price;
    if (priceLabel) priceLabel->SetText("[b]" + std::to_string(worldPrice));
    if (title) {
        title->SetText("[b]" + IngameText(win ? "winstory" : "overstory"));
        title->color = win ? kWinTitle : kLoseTitle;
    }
    trace::Emit("result_panel", {{"mode", "tryfree"}, {"price", worldPrice}});
}

// Three buttons with the next level, two without.
void ResultPanel::PlaceButtons(bool withNext) {
    hud::SetShown(nextButton.get(), withNext);
    for (int i = 0; i < 3; ++i)
        if (UiButton* b = rowButtons[i].get()) {
            auto* r = b->GetComponent<UiRect>();
            if (!r) continue;
            // With two buttons, index 2 keeps its old position, since that is the hidden next
            // button.
            if (withNext)
                r->anchoredPosition = threeButtonSlots[i];
            else if (i < 2)
                r->anchoredPosition = twoButtonSlots[i];
        }
}

// Each earned star takes 0.3 s in two waits, so 2 stars end after 0.6 s and the rating request
// follows then. Unearned slots take no time; they just have their tweens stopped.
Routine ResultPanel::LightStars(int count) {
    for (int i = 0; i < 3; ++i) {
        if (i < count) {
            if (UiImage* slot = starSlots[i].get())
                if (GameObject* lit = slot->gameObject()->transform().Find("Lit")) lit->SetActive(true);
            starsLit += 1;
            if (UiScaleTween* in = starIn[i].get()) {
                hud::SetShown(in, true);
                in->PlayForward();
            }
            if (hud::VoiceOn(voice.get()) && starSoundsPlayed_ < static_cast<int>(starSounds.size()))
                hud::PlayOn(voice.get(), starSounds[starSoundsPlayed_]);
            // The index advances even when the voice is off or the list is too short, so star i
            // keeps sound i.
            starSoundsPlayed_ += 1;
            co_await WaitForSeconds{0.15};
            if (UiScaleTween* idle = starIdle[i].get()) idle->PlayForward();
            co_await WaitForSeconds{0.15};
        } else if (UiScaleTween* in = starIn[i].get()) {
            if (UiScaleTween* idle = starIdle[i].get()) idle->Stop();
            in->Stop();
        }
    }
    // Read after the waits, so a ClearRateAsk during the stars still cancels the request.
    if (rateAskPending)
        if (RatePrompt* r = rate.get()) r->Ask();
}

void ResultPanel::WatchVideoForCoins() {
    Bridge* bridge = Bridge::Instance();
    if (!showRewardedVideo && !bridge) {
        LogWarning("no rewarded video can be shown here");
        return;
    }
    // The reward may arrive after the panel is gone, so the callback holds a Ref and checks it
    // before hiding the button; the coins do not depend on the panel.
    Ref<ResultPanel> self = this;
    // Shared between copies of the callback; a plain captured bool would be separate in each copy
    // and could pay twice.
    auto paid = std::make_shared<bool>(false);
    auto reward = [self, paid] {
        // One reward per view, however often the service reports it.
        if (*paid) return;
        *paid = true;
        if (GameData* gd = GameData::Instance()) gd->AddCoin(kVideoCoins);
        if (ResultPanel* p = self.get()) hud::SetShown(p->videoButton.get(), false);
    };
    if (showRewardedVideo)
        showRewardedVideo(reward);
    else
        bridge->ShowReward(reward);
}

void ResultPanel::LeaveTrial() {
    if (GameplayController* gc = GameplayController::Instance()) gc->results.ToMenu();
}

void ResultPanel::UnlockTriedWorld() {
    GameData* gd = GameData::Instance();
    GameConfig* cfg = GameConfig::Instance();
    if (!gd || !cfg) return;
    // A world the catalogue does not sell cannot be bought, whatever the coins.
    if (cfg->tryFreeMap < 0 || gd->GetWorldPrice(cfg->tryFreeMap) == ShopCatalogue::kMissingPrice) {
        LogWarning("the tried world ", cfg->tryFreeMap, " is not in the catalogue; nothing is bought");
        return;
    }
    Controller* c = controls ? controls.get() : Controller::Instance();
    const bool enough = c ? c->CheckEnoughCoin(worldPrice) : gd->Coin() > worldPrice;
    if (!enough) return;
    // Payment and unlock come before leaving for the menu, and the refusals above return before
    // the coins are touched.
    gd->AddCoin(-static_cast<long long>(worldPrice));
    gd->SaveNewWorldUnlock(cfg->tryFreeMap, 0);
    if (GameplayController* gc = GameplayController::Instance()) gc->results.ToMenu();
}

}  // namespace rb
