/*
 * Hooks three tappable promotions into the ad placeholder, plus a predicate that tells it when a
 * tap may act. Each route first emits a houseAd trace, then fades to another scene or opens a menu
 * window. Whatever the next scene has to know is left in Session before the fade starts.
 */
#include "menus/HouseAds.h"

#include "menus/LuckySpinUI.h"
#include "menus/MenuUI.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/services/AdsPlaceholder.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiWindow.h"
#include "progress/Session.h"
#include "widgets/MenuLinks.h"

namespace rb {

namespace {

// Goes by scene name, so renaming either match scene without changing this would make the banner
// tappable in mid-match.
bool InMatch() {
    const std::string& scene = Engine::current().scene().name();
    return scene == "gameplay" || scene == "tutorial";
}

}  // namespace

void OpenEndlessFromBanner() {
    trace::Emit("houseAd", {{"name", "endless"}});
    // The home screen's endless route: the fighter select, then the match.
    Session::Current().request.route = MatchRoute::Endless;
    Session::Current().request.from = MatchOrigin::Home;
    Engine::current().LoadSceneWithFade("SelectPlayer");
}

void OpenHeroesFromBanner() {
    trace::Emit("houseAd", {{"name", "heroes"}});
    menus::openHeroShop();
}

void OpenSpinFromBanner() {
    trace::Emit("houseAd", {{"name", "spin"}});
    if (Engine::current().scene().name() == "menu") {
        if (LuckySpinUI* spin = LuckySpinUI::Instance()) spin->ShowLuckySpin();
        return;
    }
    Session::Current().openLuckySpinOnHome = true;
    // The request is raised before the load so that it is already there when the menu scene comes
    // up. If the load is refused it is withdrawn, or a later visit would find a stale one.
    if (!Engine::current().LoadSceneWithFade("menu")) Session::Current().openLuckySpinOnHome = false;
}

void InstallHouseAds() {
    using ui::Icon;
    namespace theme = ui::theme;
    AdPlaceholder::houseAds = {
        {"endless", Icon::Lightning, theme::Orange, "adendless", "Endless mode: how long can you last?",
         OpenEndlessFromBanner},
        {"heroes", Icon::Shield, theme::Purple, "adheroes", "New heroes are waiting in the shop!",
         OpenHeroesFromBanner},
        {"spin", Icon::Gift, theme::Green, "adspin", "Spin the lucky wheel for free coins!",
         OpenSpinFromBanner},
    };
    // A tap would leave a match, or open a screen under a window the player is answering.
    AdPlaceholder::houseAdsOpen = [] {
        return !InMatch() && !ui::TopWindow() && !Engine::current().fading();
    };
}

}  // namespace rb
