/*
 * Draws the passing texts and hints over the arena and decides when the drop button shows. World
 * points are turned into canvas points through the panel's canvas, and without one nothing is
 * drawn though the state is still recorded. Each sleeping hint restarts one shared timer that lets
 * the match go, while its own routine removes it.
 */
#include "match/PlayOverlay.h"

#include <algorithm>
#include <cmath>

#include "match/Controller.h"
#include "match/FlyingText.h"
#include "match/GameplayController.h"
#include "match/HudCommon.h"
#include "match/MatchTexts.h"
#include "progress/GameConfig.h"

namespace rb {

using namespace ui;

void PlayOverlay::ShowFlyingText(Vec2 position, const std::string& text) {
    lastFlyingText = text;
    UiRect* parent = panel.get();
    UiCanvas* canvas = parent ? parent->canvas() : nullptr;
    if (!parent || !canvas) return;
    FlyingText* ft = MakeFlyingText(parent, canvas->WorldToCanvas(position));
    ft->SetItem(text);
}

void PlayOverlay::ShowSleepingEnemy(Vec2 position) {
    ++sleepingHints;
    // The match is let go once, 2 s after the last hint.
    CancelInvoke("DefreezeAndPlay");
    // Set up before the canvas is checked, so the match is released even when no hint can be
    // drawn. Hints at 0 and 1.5 seconds release it at 3.5.
    Invoke("DefreezeAndPlay", 2.0, [] {
        if (auto* gc = GameplayController::Instance()) gc->DefreezeAndPlay();
    });
    UiRect* parent = panel.get();
    UiCanvas* canvas = parent ? parent->canvas() : nullptr;
    if (!parent || !canvas) return;
    Vec2 at = canvas->WorldToCanvas(position);
    Vec2 half = canvas->size() * 0.5f;
    // The bubble floats over the bot, a little toward the middle, its arrow pointing back at it:
    // above, it keeps off the controls along the bottom of the screen.
    const float sx = at.x < 0 ? -1.0f : 1.0f;
    // A small root at the bot's point holds both bubble and arrow, so destroying it removes the
    // whole hint.
    UiRect* hint = AddRect(parent, "SleepingHint", Anchor::Center, at, {10, 10});
    Vec2 bubbleAt{-sx * 60, 200};
    Vec2 where = at + bubbleAt;
    // Kept on screen, and under the bars, even for a bot at the very edge.
    bubbleAt.x += std::clamp(where.x, -half.x + 150, half.x - 150) - where.x;
    // The shift is added to the offset, not to the root, which stays on the bot. With half.y 540
    // and a bot at y 200, the bubble would sit at 400, the limit is 210, and the offset shrinks
    // from 200 to 10.
    bubbleAt.y += std::clamp(where.y, -half.y + 80, half.y - 330) - where.y;
    ImageStyle chip = ImageStyle::Chip(Color(0.12f, 0.14f, 0.30f, 0.92f));
    UiImage* bubble = AddImage(hint, "Bubble", Anchor::Center, bubbleAt, {250, 84}, chip);
    LabelStyle zs = LabelStyle::Hud(44);
    zs.color = Color(0.62f, 0.80f, 1.0f, 1);
    AddLabel(bubble, "Text", Anchor::Center, {0, 2}, {230, 70}, "[b]" + IngameText("sleepingzzz"), zs);
    UiImage* arrow =
        AddIcon(hint, "Arrow", Anchor::Center, bubbleAt * 0.45f, {70, 70}, Icon::Arrow, theme::Gold);
    // The direction from bubble to bot is the negated offset, taken after clamping so the arrow
    // still points at the bot.
    arrow->transform().localRotation = std::atan2(-bubbleAt.y, -bubbleAt.x);
    UiScaleTween* pulse = AddScaleTween(bubble, {1, 1}, {1.08f, 1.08f}, 0.5f, Ease::Kind::InOutQuad);
    pulse->loop = true;
    pulse->pingPong = true;
    pulse->ignoreTimeScale = false;
    pulse->PlayForward();
    hints_.push_back(hint);
    StartCoroutine(RemoveHintLater(hint));
}

// Holds a Ref because the hint may be gone before the two seconds are over.
Routine PlayOverlay::RemoveHintLater(Ref<UiRect> hint) {
    co_await WaitForSeconds{2.0};
    if (UiRect* h = hint.get()) Destroy(h->gameObject());
    std::erase_if(hints_, [](const Ref<UiRect>& r) { return !r; });
}

// Only the release is cancelled; hints on screen still go away by their own routines.
void PlayOverlay::CancelRelease() {
    CancelInvoke("DefreezeAndPlay");
}

bool PlayOverlay::ReleasePending() const {
    return IsInvoking("DefreezeAndPlay");
}

void PlayOverlay::ShowDropWeapon(bool show) {
    dropWeaponShown = show;
    ApplyDropButton();
}

void PlayOverlay::ShowDropGroup(bool show) {
    dropGroupShown = show;
    ApplyDropButton();
}

// The two flags are kept apart so their setters may come in either order: a weapon gained while
// the group is hidden shows its button as soon as the group returns.
void PlayOverlay::ApplyDropButton() {
    hud::SetShown(dropGroup.get(), dropGroupShown);
    Controller* c = controls ? controls.get() : Controller::Instance();
    if (c) c->ShowDropWeapon(dropWeaponShown && dropGroupShown);
}

// Map ids count from 0, so in the first world ids 0 to 3 get the movement hint and ids from 4 on
// the weapon hint.
void PlayOverlay::ShowFirstWorldHints(GameMode mode, int worldID, int mapID) {
    if (mode == GameMode::NORMAL) {
        hud::SetShown(hintUnderlay.get(), worldID == 0);
        hud::SetShown(moveHint.get(), worldID == 0 && mapID < 4);
        hud::SetShown(weaponHint.get(), worldID == 0 && mapID > 3);
    } else {
        for (UiRect* r : {hintUnderlay.get(), moveHint.get(), weaponHint.get()}) hud::SetShown(r, false);
    }
}

}  // namespace rb
