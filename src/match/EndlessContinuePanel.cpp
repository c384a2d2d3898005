/*
 * Runs the offer to go on after the player falls in an endless match, and builds and updates its
 * card. ShowPanel freezes the bots, stops the game clock and starts a coroutine that fills in the
 * offer 2 s later; FixedUpdate then counts it down. Coins, a rewarded video, declining and running
 * out of time all end in HidePanel, which starts a respawn or posts the result. ContinueOfferView
 * reads the offer's fields each frame, and its buttons call back into whichever offer is current.
 */
#include "match/EndlessContinuePanel.h"

#include <cmath>

#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "match/Camera.h"
#include "match/GameplayController.h"
#include "match/MatchTexts.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "sound/GameMusicPlayer.h"

namespace rb {

void EndlessContinuePanel::Awake() {
    if (!soundSource) soundSource = GetComponent<AudioSource>();
}

void EndlessContinuePanel::Beep() {
    if (soundSource && GameConfig::Sound() > 0) {
        soundSource->volume = GameConfig::Sound();
        soundSource->PlayOneShot(timesound);
    }
}

// Sends true to the hook that ShowPanel called with false; HidePanel does this whether the run
// goes on or ends.
void EndlessContinuePanel::RestartTraps() {
    if (GameplayController* gc = GameplayController::Instance(); gc && gc->endless.onTrapsRestart)
        gc->endless.onTrapsRestart(true);
}

void EndlessContinuePanel::ShowPanel(Stickman* fallen) {
    GameplayController* gc = GameplayController::Instance();
    if (gc && gc->endless.onTrapsRestart) gc->endless.onTrapsRestart(false);
    if (gc) {
        // Marks the 2 s between the fall and the card. ShowAfterFall clears it when the card
        // opens, HidePanel if the offer is closed sooner.
        gc->endless.continueOpening = true;
        for (auto& p : gc->players)
            if (Stickman* b = p.get(); b && b->isBot)
                if (auto* m = b->movement.get()) m->Freeze();
        gc->CancelInvoke("CountGameTime");
    }
    if (CameraFollow* cam = CameraFollow::Instance()) cam->allowFollow = false;
    s = fallen;
    // Set before the wait, not when the card appears, so that HidePanel can also close an offer
    // that is still waiting.
    open_ = true;
    trace::Emit("continue_offer");
    // A second call replaces a wait still under way, so two coroutines never open the card one
    // after the other.
    showing_.Stop();
    showing_ = StartCoroutine(ShowAfterFall());
}

Routine EndlessContinuePanel::ShowAfterFall() {
    // The fall plays out first.
    co_await WaitForSeconds{2};
    Beep();
    if (GameMusicPlayer* music = GameMusicPlayer::Instance()) music->PlayDialogSound();
    makesureshowing = true;
    watchingVideo = false;
    // The next whole second to beep at; FixedUpdate lowers it with each beep.
    timesoundSound = 4;
    vongShow = 1;
    // Written here so that the card does not open with the text left by an earlier offer.
    lbTime = std::to_string(static_cast<int>(std::lround(totalTime)));
    btnoThank = false;
    panel = true;
    // Taken after the wait, so the 2 s of the fall are not part of the countdown.
    openTime = Time::time();
    Stickman* fallen = s.get();
    killsText = IngameText("killz") + std::to_string(fallen ? fallen->killCount : 0);
    GameData* gd = GameData::Instance();
    best = IngameText("highscorez") + std::to_string(gd ? gd->EndlessBest() : 0);
    int coins = gd ? gd->Coin() : 0;
    // Exactly one of the two buttons is offered. If the price were 100, a player with 99 coins
    // would get the video and one with 100 the coin button, the same limit RespawnWithCoin checks.
    btVideo = coins < respawnPrice;
    btCoin = !btVideo;
    if (GameplayController* gc = GameplayController::Instance()) gc->endless.continueOpening = false;
    trace::Emit(
        "continue_panel",
        {{"price", respawnPrice}, {"coins", coins}, {"coinButton", btCoin}, {"videoButton", btVideo}});
}

void EndlessContinuePanel::FixedUpdate() {
    // The countdown rests before the card is up and while a video plays.
    if (!makesureshowing || watchingVideo) return;
    float remaining = totalTime - static_cast<float>(Time::time() - openTime);
    // The cast cuts off the fraction, so the first beep comes when remaining falls below 5 (4.98
    // gives 4), the next below 4, and so on. Lowering the number at once keeps a second from
    // sounding on every step it lasts.
    if (static_cast<int>(remaining) == timesoundSound) {
        timesoundSound -= 1;
        Beep();
    }
    // The share of time left, for the ring: 1 when full, 0 when empty. A total of zero gives 0
    // instead of a division by zero.
    vongShow = totalTime > 0 ? std::max(0.0f, remaining / totalTime) : 0;
    // Declining is offered for the last 3 s only. The step that reveals the button does not test
    // for the end; a later step does.
    if (remaining <= 3 && !btnoThank) {
        btnoThank = true;
    } else if (remaining <= 0) {
        NoThanks();
        return;
    }
    // Rounded, unlike the beep's test: 2.6 s left reads "3".
    lbTime = std::to_string(std::max(0, static_cast<int>(std::lround(remaining))));
}

void EndlessContinuePanel::RespawnWithCoin() {
    // A second tap after the offer closed must neither pay nor bring a second fighter.
    if (!makesureshowing || watchingVideo) return;
    GameData* gd = GameData::Instance();
    // The balance is read again, since it may have changed after the button was chosen.
    if (!gd || gd->Coin() < respawnPrice) return;
    gd->AddCoin(-static_cast<long long>(respawnPrice));
    trace::Emit("continue", {{"with", "coins"}, {"price", respawnPrice}});
    Respawn();
}

void EndlessContinuePanel::RespawnWithVideo() {
    if (!makesureshowing || watchingVideo) return;
    if (!rewardedVideo) {
        LogWarning("no rewarded video is available; the offer stays open");
        return;
    }
    // The answer can come after this panel is destroyed, so the callback holds a Ref and checks it
    // instead of using this.
    Ref<EndlessContinuePanel> self = this;
    // The flag and the start time are set before the call, because the callback needs both and
    // might run before rewardedVideo returns.
    watchingVideo = true;
    videoStartedAt_ = Time::time();
    bool started = rewardedVideo([self](bool rewarded) {
        EndlessContinuePanel* p = self.get();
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
        // Without this FixedUpdate would go on waiting for a video that never began.
        watchingVideo = false;
        LogWarning("the rewarded video could not be shown; the offer stays open");
    }
}

// Both ways of paying end here. Unlike NoThanks, it does not thaw the bots.
void EndlessContinuePanel::Respawn() {
    HidePanel(true);
}

// Reached from the decline button, from the end of the countdown and from ForceHide.
void EndlessContinuePanel::NoThanks() {
    if (GameplayController* gc = GameplayController::Instance())
        for (auto& p : gc->players)
            if (Stickman* b = p.get(); b && b->isBot)
                if (auto* m = b->movement.get()) m->DeFreeze();
    HidePanel(false);
}

// The single way out of an offer; count is true when the run goes on. The open_ check lets one
// offer have one outcome, so a tap and a timeout close together cannot start a respawn and also
// post the result.
void EndlessContinuePanel::HidePanel(bool count) {
    if (!open_) return;  // already closed: a late tap or reward changes nothing
    open_ = false;
    // Stops a wait still under way, which would otherwise open the card after the offer was
    // closed.
    showing_.Stop();
    GameplayController* gc = GameplayController::Instance();
    if (gc) gc->endless.continueOpening = false;
    panel = false;
    makesureshowing = false;
    watchingVideo = false;
    btCoin = btVideo = btnoThank = false;
    if (count) {
        respawns += 1;
        // The coroutine is started on the GameplayController, not on this panel, and its handle is
        // kept there.
        if (gc) gc->endless.respawnRoutine = gc->StartCoroutine(gc->endless.RespawnPlayer());
        RestartTraps();
        // The clock runs on at once; the new fighter waits for its countdown.
        if (gc) gc->StartGameTime();
    } else {
        trace::Emit("continue_declined");
        RestartTraps();
        // The run is over: its clock stays stopped.
        if (gc) gc->results.PostGame(false);
    }
}

// Counts as declining, so an open offer ends the run. The text is set last, as NoThanks leaves
// lbTime alone.
void EndlessContinuePanel::ForceHide() {
    NoThanks();
    lbTime = "00:00";
}

// ---- the card ----

using namespace ui;

// Looked up on each call, so the view holds no pointer to an offer that may be gone; null without
// a match.
EndlessContinuePanel* ContinueOfferView::Offer() {
    GameplayController* gc = GameplayController::Instance();
    return gc ? gc->endless.continuePanel.get() : nullptr;
}

namespace {
void SetShown(const Component* c, bool on) {
    if (c && c->gameObject()->activeSelf() != on) c->gameObject()->SetActive(on);
}

LabelStyle Caption(float size, Color c = theme::Text, TextAlign align = TextAlign::Center) {
    LabelStyle s = LabelStyle::Hud(size);
    s.color = c;
    s.align = align;
    return s;
}

// The offer is found at the moment of the click, not when the card is built, and a click without
// one does nothing.
template <class Fn>
void OnOffer(UiButton* b, Fn fn) {
    b->onClick.Add([fn] {
        if (EndlessContinuePanel* o = ContinueOfferView::Offer()) fn(*o);
    });
}
}  // namespace

void ContinueOfferView::Update() {
    EndlessContinuePanel* o = Offer();
    // A pause (the pause key, the app sent to the background) puts its own card on top; the
    // countdown stands still meanwhile and the offer comes back with the match.
    GameplayController* gc = GameplayController::Instance();
    const bool paused = gc && gc->State() == GameplayState::PAUSE;
    const bool on = o && o->panel && !paused;
    SetShown(panel.get(), on);
    if (!on) {
        shown_ = false;
        return;
    }
    // The first frame of showing, also after a pause: the entry animation plays, and clearing
    // lastNumber_ makes the number be written and beat again.
    if (!shown_) {
        shown_ = true;
        lastNumber_.clear();
        if (UiScaleTween* t = cardIn.get()) t->PlayForward();
    }
    if (UiFillBar* r = ring.get()) r->SetFill(o->vongShow);
    // Only a changed number is written, so the beat plays once per number and not on each frame.
    if (number && o->lbTime != lastNumber_) {
        lastNumber_ = o->lbTime;
        number->SetText("[b]" + o->lbTime);
        if (UiScaleTween* t = numberBeat.get()) t->PlayForward();
    }
    if (kills) kills->SetText("[b]" + o->killsText);
    if (best) best->SetText(o->best);
    if (price) price->SetText("[b]" + std::to_string(o->respawnPrice));
    SetShown(coins.get(), o->btCoin);
    SetShown(video.get(), o->btVideo);
    SetShown(decline.get(), o->btnoThank);
    // One video at a time: the button rests while one plays.
    if (UiButton* v = video.get()) v->interactable = !o->watchingVideo;
}

ContinueOfferView* BuildContinueOffer(GameObject* canvas) {
    // The view stays active to open the panel when an offer comes.
    UiRect* holder = AddStretch(canvas, "ContinueOffer");
    auto* view = holder->gameObject()->AddComponent<ContinueOfferView>();
    UiRect* panel = AddStretch(holder, "Panel");
    view->panel = panel;
    AddImage(panel, "Dim", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    // Its ribbon stays under the banner's slot, on a 4:3 screen too.
    UiImage* card = AddImage(panel, "Card", Anchor::Center, {0, -50}, {1000, 800}, ImageStyle::Card());
    view->card = card->GetComponent<UiRect>();
    view->cardIn = AddScaleTween(card, {0.6f, 0.6f}, {1, 1}, 0.35f, Ease::Kind::OutBack);

    UiImage* title =
        AddImage(card, "Ribbon", Anchor::Top, {0, 50}, {800, 130}, ImageStyle::Ribbon(theme::Red));
    AddLabel(title, "Title", Anchor::Stretch, {}, {-40, 0}, "[b]" + IngameText("continuedieendless"),
             LabelStyle::Title(58));

    // The countdown: a number in a ring that empties, green to red.
    UiImage* dial = AddImage(card, "Dial", Anchor::Top, {0, -104}, {260, 260},
                             {.color = theme::PanelLight, .shape = UiImage::Shape::Circle});
    FillBarStyle rs = FillBarStyle::Ring(theme::Green);
    rs.lowColor = theme::Red;
    rs.midColor = theme::Gold;
    rs.ringWidth = 22;
    view->ring = AddFillBar(dial, "Ring", Anchor::Center, {}, {260, 260}, rs);
    view->number = AddLabel(dial, "Number", Anchor::Center, {0, 4}, {200, 170}, "", LabelStyle::Title(140));
    // At 0.3 s the beat is over well before the next second changes the number.
    view->numberBeat = AddScaleTween(view->number.get(), {1.35f, 1.35f}, {1, 1}, 0.3f, Ease::Kind::OutBack);

    view->kills = AddLabel(card, "Kills", Anchor::Top, {0, -380}, {800, 60}, "", Caption(48));
    view->best =
        AddLabel(card, "Best", Anchor::Top, {0, -444}, {800, 52}, "", Caption(40, Color(1, 0.83f, 0.3f, 1)));

    // Pay to go on: the caption, a coin and the price.
    UiButton* coins =
        AddButton(card, "Coins", Anchor::Bottom, {0, 150}, {600, 124}, "", ButtonStyle::Primary());
    coins->traceName = "continue.coins";
    AddLabel(coins, "Caption", Anchor::Left, {44, 0}, {300, 100}, "[b]" + Txtshow(IngameText("continue")),
             Caption(50, theme::Text, TextAlign::Left));
    AddIcon(coins, "Coin", Anchor::Left, {350, 0}, {76, 76}, Icon::Coin, theme::Gold);
    view->price = AddLabel(coins, "Price", Anchor::Left, {436, 0}, {150, 100}, "",
                           Caption(54, theme::Text, TextAlign::Left));
    OnOffer(coins, [](EndlessContinuePanel& o) { o.RespawnWithCoin(); });
    view->coins = coins;

    // Or watch a video.
    UiButton* video =
        AddButton(card, "Video", Anchor::Bottom, {0, 150}, {600, 124}, "", ButtonStyle::Warning());
    video->traceName = "continue.video";
    AddIcon(video, "Glyph", Anchor::Left, {50, 0}, {88, 88}, Icon::Video, theme::Text);
    AddLabel(video, "Caption", Anchor::Left, {160, 0}, {400, 100}, "[b]" + Txtshow(IngameText("continue")),
             Caption(50, theme::Text, TextAlign::Left));
    OnOffer(video, [](EndlessContinuePanel& o) { o.RespawnWithVideo(); });
    view->video = video;

    // Or let the run end; it comes once the offer has run a little.
    ButtonStyle ds = ButtonStyle::Danger();
    ds.textSize = 42;
    UiButton* decline = AddButton(card, "Decline", Anchor::Bottom, {0, 30}, {400, 96},
                                  "[b]" + Txtshow(IngameText("nothank")), ds);
    decline->traceName = "continue.decline";
    OnOffer(decline, [](EndlessContinuePanel& o) { o.NoThanks(); });
    view->decline = decline;

    // The top layer while it shows; back declines once declining is offered.
    auto* window = panel->gameObject()->AddComponent<UiWindow>();
    window->name = "continue";
    window->backButton = decline;

    // Hidden from the start; the view's Update shows the panel and the buttons that fit the offer.
    for (UiButton* b : {coins, video, decline}) b->gameObject()->SetActive(false);
    panel->gameObject()->SetActive(false);
    return view;
}

}  // namespace rb
