/*
 * Runs the offer to continue an endless run after the player falls. ShowPanel halts the match and,
 * after the fall has played out, ShowAfterFall fills the values of the card; FixedUpdate then
 * counts down to a refusal. Paying with coins or a video ends in HidePanel(true), which brings the
 * match back, while refusing or running out of time ends in HidePanel(false), which finishes the
 * run. open_ covers the whole offer including the wait, whereas makesureshowing is set only once
 * the card is up and gates the countdown and both ways to pay.
 */
#include "match/PanelContinueEndless.h"

#include <cmath>

#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "match/Camera.h"
#include "match/GameMusicPlayer.h"
#include "match/GameplayController.h"
#include "match/MatchTexts.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"

namespace rb {

void PanelContinueEndless::Awake() {
    if (!AttackSource) AttackSource = GetComponent<AudioSource>();
}

// The volume is set again before each beep, so a changed sound setting takes effect at the next
// one.
void PanelContinueEndless::Beep() {
    if (AttackSource && GameConfig::Sound() > 0) {
        AttackSource->volume = GameConfig::Sound();
        AttackSource->PlayOneShot(timesound);
    }
}

void PanelContinueEndless::RestartTraps() {
    if (GameplayController* gc = GameplayController::instance(); gc && gc->onTrapsRestart)
        gc->onTrapsRestart(true);
}

void PanelContinueEndless::ShowPanel(Stickman* fallen) {
    GameplayController* gc = GameplayController::instance();
    // 1.
    if (gc && gc->onTrapsRestart) gc->onTrapsRestart(false);
    if (gc) {
        // Stays set through the wait for the fall; ShowAfterFall clears it once the card is up, or
        // HidePanel if the offer closes sooner.
        gc->chekPanelContin = true;
        for (auto& p : gc->players)
            if (Stickman* b = p.get(); b && b->isBot)
                if (auto* m = b->movement.get()) m->Freeze();
        gc->CancelInvoke("CountGameTime");
    }
    if (CameraFollow* cam = CameraFollow::instance()) cam->allowFollow = false;
    s = fallen;
    open_ = true;
    trace::Emit("continue_offer");
    // An earlier showing is stopped first, so two routines cannot both fill the card and restart
    // its countdown.
    showing_.Stop();
    showing_ = StartCoroutine(ShowAfterFall());
}

Routine PanelContinueEndless::ShowAfterFall() {
    // 2. The fall plays out first.
    co_await WaitForSeconds{2};
    Beep();
    if (GameMusicPlayer* music = GameMusicPlayer::instance()) music->ShowDialogAll();
    // Nothing below waits again, so FixedUpdate does not run between this flag and the setting of
    // openTime.
    makesureshowing = true;
    watchingVideo = false;
    // The next whole second to beep at. FixedUpdate cuts the remaining time to an integer, so the
    // first beep comes when it drops below 5 and the following ones below 4, 3, 2 and 1.
    timesoundSound = 4;
    vongShow = 1;
    lbTime = std::to_string(static_cast<int>(std::lround(totalTime)));
    btnoThank = false;
    panel = true;
    openTime = Time::time();
    Stickman* fallen = s.get();
    kill_ = MatchText("killz") + std::to_string(fallen ? fallen->killCount : 0);
    GameData* gd = GameData::instance();
    best = "Best: " + std::to_string(gd ? gd->EndlessBest() : 0);
    int coins = gd ? gd->Coin() : 0;
    // Just one way to pay is offered: coins when the balance covers the price, an exact match
    // included, and the video otherwise.
    btVideo = coins < RespawnPrice;
    btCoin = !btVideo;
    if (GameplayController* gc = GameplayController::instance()) gc->chekPanelContin = false;
}

// The time left is worked out from openTime at every step rather than counted down, so moving
// openTime forward is enough to give time back.
void PanelContinueEndless::FixedUpdate() {
    // 3.
    if (!makesureshowing || watchingVideo) return;
    float remaining = totalTime - static_cast<float>(Time::time() - openTime);
    if (static_cast<int>(remaining) == timesoundSound) {
        timesoundSound -= 1;
        Beep();
    }
    vongShow = totalTime > 0 ? std::max(0.0f, remaining / totalTime) : 0;
    // The refusal button appears with 3 seconds left. As this branch comes first, the offer cannot
    // expire in the same step that reveals the button.
    if (remaining <= 3 && !btnoThank) {
        btnoThank = true;
    } else if (remaining <= 0) {
        NoThanks();
        return;
    }
    // Rounded, not cut as for the beep: 2.6 seconds left reads "3".
    lbTime = std::to_string(std::max(0, static_cast<int>(std::lround(remaining))));
}

void PanelContinueEndless::RespawnWithCoin() {
    // A second tap after the offer closed must neither pay nor bring a second fighter.
    if (!makesureshowing || watchingVideo) return;
    GameData* gd = GameData::instance();
    // The balance is checked again at the tap. With too few coins nothing is taken and the offer
    // stays open.
    if (!gd || gd->Coin() < RespawnPrice) return;
    gd->SetCoin(gd->Coin() - RespawnPrice);
    trace::Emit("continue", {{"with", "coins"}, {"price", RespawnPrice}});
    Respawn();
}

void PanelContinueEndless::RespawnWithVideo() {
    if (!makesureshowing || watchingVideo) return;
    if (!rewardedVideo) {
        LogWarning("no rewarded video is available; the offer stays open");
        return;
    }
    Ref<PanelContinueEndless> self = this;
    // Set before the call, because the callback may answer before rewardedVideo returns and
    // ignores any answer that finds this flag unset.
    watchingVideo = true;
    videoStartedAt_ = Time::time();
    bool started = rewardedVideo([self](bool rewarded) {
        PanelContinueEndless* p = self.get();
        if (!p || !p->watchingVideo) return;  // the match is gone or the video was already answered
        p->watchingVideo = false;
        if (rewarded && p->makesureshowing) {
            trace::Emit("continue", {{"with", "video"}});
            p->Respawn();
        } else {
            // The countdown takes up where it stood when the video began.
            p->openTime += Time::time() - p->videoStartedAt_;
        }
    });
    if (!started) {
        // Without this reset the countdown and both ways to pay would stay blocked.
        watchingVideo = false;
        LogWarning("the rewarded video could not be shown; the offer stays open");
    }
}

void PanelContinueEndless::Respawn() {
    HidePanel(true);
}

// Thaws the bots that ShowPanel froze before the run is closed as declined.
void PanelContinueEndless::NoThanks() {
    // 6.
    if (GameplayController* gc = GameplayController::instance())
        for (auto& p : gc->players)
            if (Stickman* b = p.get(); b && b->isBot)
                if (auto* m = b->movement.get()) m->DeFreeze();
    HidePanel(false);
}

void PanelContinueEndless::HidePanel(bool count) {
    if (!open_) return;  // already closed: a late tap or reward changes nothing
    // Cleared before any call into the match, so a call that leads back here returns at the check
    // above.
    open_ = false;
    // If the offer closes during the wait for the fall, this keeps the card from coming up
    // afterwards.
    showing_.Stop();
    GameplayController* gc = GameplayController::instance();
    if (gc) gc->chekPanelContin = false;
    panel = false;
    makesureshowing = false;
    watchingVideo = false;
    btCoin = btVideo = btnoThank = false;
    if (count) {
        respawns += 1;
        if (gc) gc->cChaychay = gc->StartCoroutine(gc->chaychay());
        RestartTraps();
        // The clock runs on at once; the new fighter waits for its countdown.
        if (gc) gc->StartGameTime();
    } else {
        trace::Emit("continue_declined");
        RestartTraps();
        // The run is over: its clock stays stopped.
        if (gc) gc->PostGame(false);
    }
}

// Counts as a refusal: an open offer ends the run through PostGame(false).
void PanelContinueEndless::ForceHide() {
    NoThanks();
    lbTime = "00:00";
}

}  // namespace rb
