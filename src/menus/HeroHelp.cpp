/*
 * Turns a rising offer count in the match results into a panel that offers one unowned hero, and
 * turns the player's answer into a restart request. Update compares that count with the last one
 * it answered and calls ShowHeroHelp, which applies the daily limit, draws a hero and keeps its id
 * in showHelpID. HelpMeNow hands that id to the session and restarts the match, while CancelHelp
 * just hides the panel. The day's count lives in GameData, and Start resets it through RollDay
 * when the day has changed.
 */
#include "menus/HeroHelp.h"

#include <ctime>

#include "match/GameplayController.h"
#include "menus/ShopPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "progress/Session.h"
#include "shop/ShopHeroesUI.h"
#include "sound/GameMusicPlayer.h"
#include "widgets/MenuFigureAnimation.h"

namespace rb {

using namespace ui;

Date LocalToday() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts months from 0 and years from 1900, so tm_mon 2 and tm_year 100 come out as
    // month 3 and year 2000.
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

HeroHelpUI* HeroHelpUI::Instance() {
    return Engine::exists() ? Engine::current().FindObjectOfType<HeroHelpUI>() : nullptr;
}

bool HeroHelpUI::Shown() const {
    UiRect* p = panel.get();
    return p && p->gameObject()->activeSelf();
}

void HeroHelpUI::RollDay() {
    GameData* gd = GameData::Instance();
    if (!gd) return;
    Date now = today ? today() : LocalToday();
    // Any other day starts a new count: a clock set back must not block the offers for good.
    if (gd->HeroHelpShownOn() != now) {
        gd->SetHeroHelpOffersShown(0);
        gd->SetHeroHelpShownOn(now);
    }
}

void HeroHelpUI::Start() {
    RollDay();
    if (UiLabel* l = lbTitle.get()) l->SetText("[b]" + Text("needsomehelp"));
    if (UiLabel* l = lbTry.get()) l->SetText("[b]" + Text("tryfree"));
    if (UiLabel* l = lbLater.get()) l->SetText("[b]" + Text("later"));
    if (UiRect* p = panel.get()) p->gameObject()->SetActive(false);
    // Offers counted before this panel started are taken as answered; otherwise Update would open
    // the panel at once for an old one.
    if (GameplayController* gc = GameplayController::Instance()) seenOffers_ = gc->results.heroHelpOffers;
}

void HeroHelpUI::Update() {
    // The match counts the offers it decides on; each new one is shown here.
    GameplayController* gc = GameplayController::Instance();
    if (!gc || gc->results.heroHelpOffers <= seenOffers_) return;
    // Jumping to the latest count means that several new offers open the panel once: going from 1
    // to 3 gives one call, not two. The count is stored before the call, so an offer that
    // ShowHeroHelp refuses is not tried again every frame.
    seenOffers_ = gc->results.heroHelpOffers;
    ShowHeroHelp();
}

bool HeroHelpUI::ShowHeroHelp() {
    GameData* gd = GameData::Instance();
    if (!gd) {
        LogWarning("no progress object: no hero help offer");
        return false;
    }
    int count = gd->HeroHelpOffersShown();
    if (count < 0) {
        LogWarning("saved 'ShowHelpCount' is ", count, "; reading 0");
        count = 0;
    }
    // With a limit of 3, stored counts of 0, 1 and 2 pass and are saved as 1, 2 and 3; a stored 3
    // is refused.
    if (count >= kOffersPerDay) return false;
    gd->SetHeroHelpOffersShown(count + 1);
    // The heroes not owned yet are the ones that may help.
    std::vector<int> candidates;
    // Ids outside 0 to kHeroes - 1 are dropped because BuildHeroHelpUI makes previews for just
    // that range.
    for (const HeroData& h : gd->Catalogue().ShopHeroData())
        if (h.id >= 0 && h.id < ShopPlayer::kHeroes && !gd->HasHero(h.id)) candidates.push_back(h.id);
    // The draw below indexes into the list, so an empty one must end here. With candidates {2, 5}
    // the call is Range(0, 2), and a drawn index of 1 offers hero 5.
    if (candidates.empty()) return false;
    // One of them, at random, is offered.
    showHelpID = candidates[Engine::current().random().Range(0, static_cast<int>(candidates.size()))];
    if (UiRect* p = panel.get()) p->gameObject()->SetActive(true);
    if (UiLabel* l = lbName.get())
        l->SetText(lang::Format(Text("gethelpfromhero"),
                                "[FFD34D]" + Text(ShopPlayer::HeroNameKey(showHelpID)) + "[-]"));
    // Only that hero's figure shows.
    for (size_t i = 0; i < groupSpine.size(); ++i)
        if (GameObject* g = groupSpine[i].get()) g->SetActive(static_cast<int>(i) == showHelpID);
    if (GameMusicPlayer* m = GameMusicPlayer::Instance()) m->PlayDialogSound();
    trace::Emit("herohelpoffer", {{"hero", showHelpID}, {"count", count + 1}});
    return true;
}

void HeroHelpUI::HelpMeNow() {
    if (showHelpID < 0) {
        LogWarning("no hero is offered; nothing to try");
        CancelHelp();
        return;
    }
    // The request is stored before the restart, so it is already in the session when the match
    // begins again.
    Session::Current().help = {.pending = true, .hero = showHelpID};
    if (restart)
        restart();
    else if (GameplayController* gc = GameplayController::Instance())
        gc->results.Restart();
    CancelHelp();
}

void HeroHelpUI::CancelHelp() {
    if (UiRect* p = panel.get()) p->gameObject()->SetActive(false);
}

namespace {
LabelStyle Caption(float size, Color c = theme::Text) {
    LabelStyle s = LabelStyle::Hud(size);
    s.color = c;
    return s;
}
}  // namespace

HeroHelpUI* BuildHeroHelpUI(Scene& scene) {
    GameObject* canvas = CreateCanvas(scene, "HeroHelpCanvas", {1920, 1080}, 20);
    // The component sits on the canvas, not on the panel, so hiding the panel does not deactivate
    // the object whose Update watches for offers.
    auto* help = canvas->AddComponent<HeroHelpUI>();
    UiRect* panel = AddStretch(canvas, "Panel");
    help->panel = panel;
    auto* window = panel->gameObject()->AddComponent<UiWindow>();
    window->name = "herohelp";
    AddImage(panel, "Veil", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    UiImage* card = AddImage(panel, "Card", Anchor::Center, {0, -30}, {980, 740}, ImageStyle::Card());
    UiImage* ribbon =
        AddImage(card, "Ribbon", Anchor::Top, {0, 50}, {720, 130}, ImageStyle::Ribbon(theme::Purple));
    // The title and both button captions are built empty; Start fills them in, and ShowHeroHelp
    // writes the offer line.
    help->lbTitle = AddLabel(ribbon, "Title", Anchor::Stretch, {}, {-40, 0}, "", LabelStyle::Title(60));
    // The hero stands clear of the offer's line under it.
    UiRect* previews = AddRect(card, "Heroes", Anchor::Top, {0, -104}, {280, 280});
    AddImage(previews, "Spot", Anchor::Bottom, {0, -6}, {260, 50},
             {.color = Color(0, 0, 0, 0.3f), .shape = UiImage::Shape::Circle, .raycastTarget = false});
    for (int i = 0; i < ShopPlayer::kHeroes; ++i) {
        UiRect* r = AddRect(previews, "Hero" + std::to_string(i), Anchor::Stretch);
        // The hero as the shop and the fighter select show it: its own colours and costume.
        r->gameObject()->AddComponent<HeroFigure>()->hero = i;
        r->gameObject()->AddComponent<MenuFigureAnimation>();
        AddScaleTween(r, {0.9f, 0.9f}, {1.05f, 1.05f}, 0.8f, Ease::Kind::InOutQuad);
        // Pushed in id order, so an index in groupSpine equals a hero id; ShowHeroHelp relies on
        // this when it picks the figure to show.
        help->groupSpine.push_back(r->gameObject());
        r->gameObject()->SetActive(false);
    }
    LabelStyle line = Caption(46);
    line.wrap = true;
    help->lbName = AddLabel(card, "Offer", Anchor::Bottom, {0, 184}, {860, 110}, "", line);
    ButtonStyle later = ButtonStyle::Secondary();
    later.textSize = 50;
    UiButton* laterBtn = AddButton(card, "Later", Anchor::Bottom, {-220, 40}, {360, 130}, "", later);
    help->lbLater = laterBtn->label;
    laterBtn->traceName = "herohelp.later";
    window->backButton = laterBtn;
    ButtonStyle tryS = ButtonStyle::Primary();
    tryS.textSize = 50;
    UiButton* tryBtn = AddButton(card, "TryFree", Anchor::Bottom, {220, 40}, {380, 130}, "", tryS);
    help->lbTry = tryBtn->label;
    tryBtn->traceName = "herohelp.try";
    // The handlers look the component up through a Ref on each press, so a press after it is gone
    // does nothing.
    Ref<HeroHelpUI> ref = help;
    laterBtn->onClick.Add([ref] {
        if (HeroHelpUI* h = ref.get()) h->CancelHelp();
    });
    tryBtn->onClick.Add([ref] {
        if (HeroHelpUI* h = ref.get()) h->HelpMeNow();
    });
    panel->gameObject()->SetActive(false);
    return help;
}

}  // namespace rb
