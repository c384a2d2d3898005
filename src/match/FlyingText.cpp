/*
 * Builds a coin icon with a label that pops in, climbs and fades. MakeFlyingText assembles the
 * object and its tweens, and SetItem fills in the text and starts the climb and the fade. The end
 * of the fade destroys the object.
 */
#include "match/FlyingText.h"

#include "platform/core/Scene.h"

namespace rb {

using namespace ui;

void FlyingText::SetItem(int coin) {
    SetItem("+" + std::to_string(coin));
}

void FlyingText::SetItem(const std::string& text) {
    if (lbcoin) lbcoin->SetText("[b][FFD34D]" + text + "[-]");
    auto* rect = GetComponent<UiRect>();
    if (UiMoveTween* m = tweenpos.get()) {
        Vec2 at = rect ? rect->anchoredPosition : Vec2{};
        // Called again in mid-climb, the text restarts from where that climb began. From y 100 it
        // rises to 240 each time, instead of starting higher with every call.
        if (m->playing()) at = m->from;
        m->from = at;
        m->to = at + Vec2{0, rise};
        m->PlayForward();
    }
    if (UiAlphaTween* a = tweenalpha.get()) a->PlayForward();
}

void FlyingText::KillSelf() {
    Destroy(gameObject());
}

FlyingText* MakeFlyingText(Parent parent, Vec2 position) {
    UiRect* r = AddRect(parent, "FlyingText", Anchor::Center, position, {360, 110});
    auto* ft = r->gameObject()->AddComponent<FlyingText>();
    AddIcon(r, "Coin", Anchor::Left, {40, 0}, {76, 76}, Icon::Coin, theme::Gold);
    LabelStyle style = LabelStyle::Hud(72);
    style.align = TextAlign::Left;
    UiLabel* l = AddLabel(r, "Coin", Anchor::Left, {130, 0}, {230, 100}, "", style);
    ft->lbcoin = l;
    // Game time: the text stands still with the match while it is paused.
    UiMoveTween* m = AddMoveTween(r, position, position + Vec2{0, ft->rise}, 1.1f, Ease::Kind::OutQuad);
    m->ignoreTimeScale = false;
    ft->tweenpos = m;
    UiAlphaTween* a = AddAlphaTween(r, 1, 0, 0.5f, Ease::Kind::Linear);
    // The 0.6 delay plus the 0.5 fade ends together with the 1.1 second climb.
    a->delay = 0.6f;
    a->ignoreTimeScale = false;
    // The callback checks this reference first, so a text already gone is not touched.
    Ref<FlyingText> self = ft;
    a->onFinished = [self] {
        if (FlyingText* f = self.get()) f->KillSelf();
    };
    ft->tweenalpha = a;
    UiScaleTween* pop = AddScaleTween(r, {0.4f, 0.4f}, {1, 1}, 0.25f, Ease::Kind::OutBack);
    pop->ignoreTimeScale = false;
    pop->PlayForward();
    return ft;
}

}  // namespace rb
