#include "menus/HouseAds.h"

#include "menus/LuckySpinUI.h"
#include "widgets/MenuLinks.h"
#include "menus/MenuUI.h"
#include "menus/ShopPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/services/AdsPlaceholder.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiWindow.h"

namespace rb {

namespace {

bool InMatch() {
    const std::string& scene = Engine::current().scene().name();
    return scene == "gameplay" || scene == "tutorial";
}

}  // namespace

void OpenEndlessFromBanner() {
    trace::Emit("houseAd", {{"name", "endless"}});
    // The home screen's endless route: the fighter select, then the match.
    ShopPlayer::idmodel = 1;
    ShopPlayer::idSence = 0;
    Engine::current().LoadSceneWithFade("SelectPlayer");
}

void OpenHeroesFromBanner() {
    trace::Emit("houseAd", {{"name", "heroes"}});
    menus::OpenHeroShop();
}

void OpenSpinFromBanner() {
    trace::Emit("houseAd", {{"name", "spin"}});
    if (Engine::current().scene().name() == "menu") {
        if (LuckySpinUI* spin = LuckySpinUI::instance()) spin->ShowLuckySpin();
        return;
    }
    MenuUI::openSpinOnStart = true;
    if (!Engine::current().LoadSceneWithFade("menu")) MenuUI::openSpinOnStart = false;
}

void InstallHouseAds() {
    using ui::Icon;
    namespace theme = ui::theme;
    AdPlaceholder::houseAds = {
        {"endless", Icon::Lightning, theme::Orange, "adendless", "Endless mode: how long can you last?",
         OpenEndlessFromBanner},
        {"heroes", Icon::Shield, theme::Purple, "adheroes", "New heroes are waiting in the shop!",
         OpenHeroesFromBanner},
        {"spin", Icon::Gift, theme::Green, "adspin", "Spin the lucky wheel for free coins!", OpenSpinFromBanner},
    };
    // A tap would leave a match, or open a screen under a window the player is answering.
    AdPlaceholder::houseAdsOpen = [] { return !InMatch() && !ui::TopWindow() && !Engine::current().fading(); };
}

}  // namespace rb
