/*
 * Draws one child of a container at random on enable and leaves it alone active, keeping its index
 * in shown_. OnEnable can run before the container is set or filled; shown_ then stays -1, which
 * tells Start to draw again.
 */
#include "menus/MenuFigureGroup.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiRect.h"
#include "shop/ShopAllUI.h"

namespace rb {

void MenuFigureGroup::OnEnable() {
    ShowOneAtRandom();
}

void MenuFigureGroup::Start() {
    // Enabled while its scene was still being built: the figures may have come after.
    if (shown_ < 0) ShowOneAtRandom();
}

int MenuFigureGroup::ShowOneAtRandom() {
    UiRect* box = figures.get();
    if (!box) return shown_ = -1;
    const auto& children = box->transform().children();
    if (children.empty()) return shown_ = -1;
    shown_ = Engine::current().random().Range(0, static_cast<int>(children.size()));
    // With three children and a draw of 1, children 0 and 2 go inactive.
    for (size_t i = 0; i < children.size(); ++i) children[i]->SetActive(static_cast<int>(i) == shown_);
    return shown_;
}

void MenuFigureGroup::OpenShop() {
    if (ShopAllUI* shop = ShopAllUI::Instance())
        shop->DirectShowShopHero();
    else
        LogWarning("menu figure: there is no shop window to open the heroes page in");
}

}  // namespace rb
