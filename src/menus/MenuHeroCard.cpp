/*
 * Builds a button holding one child per hero, each with a figure and a name label, and gives their
 * container to a MenuFigureGroup that leaves one child active. A press plays the button sound and
 * asks the group to open the shop.
 */
#include "menus/MenuHeroCard.h"

#include <string>

#include "menus/MenuFigureGroup.h"
#include "progress/Localization.h"
#include "shop/ShopHeroesUI.h"
#include "sound/GameMusicPlayer.h"
#include "widgets/MenuFigureAnimation.h"
#include "widgets/ShopCommon.h"

namespace rb {

using namespace ui;

UiButton* AddMenuHeroCard(Parent parent, const Anchor& anchor, Vec2 at, MultiLanguage* captions) {
    ButtonStyle face{
        .color = Color(0.10f, 0.12f, 0.28f, 0.82f), .cornerRadius = 40, .bevel = 8, .gloss = 0.25f};
    UiButton* card = AddButton(parent, "HeroCard", anchor, at, {270, 370}, "", face);
    card->traceName = "menu.hero";
    card->pressedScale = 0.95f;
    if (UiImage* img = card->image.get()) {
        img->outlineColor = Color(1.0f, 0.84f, 0.30f, 0.7f);
        img->outlineWidth = 5;
    }
    AddImage(card, "Floor", Anchor::Bottom, {0, 70}, {200, 36},
             {.color = Color(0.02f, 0.03f, 0.10f, 0.55f),
              .shape = UiImage::Shape::Circle,
              .raycastTarget = false});
    // One child per hero: its figure and its name, shown together.
    UiRect* heroes = AddRect(card, "Heroes", Anchor::Stretch);
    // Children are added in id order, so the index the group draws is also the id of the hero on
    // show.
    for (int id = 0; id < shop::kHeroCount; ++id) {
        UiRect* hero = AddRect(heroes, "Hero" + std::to_string(id), Anchor::Stretch);
        UiRect* figure = AddRect(hero, "Figure", Anchor::Stretch, {0, 32}, {-16, -70});
        figure->gameObject()->AddComponent<HeroFigure>()->hero = id;
        figure->gameObject()->AddComponent<MenuFigureAnimation>();
        UiLabel* name = AddLabel(hero, "Name", Anchor::Bottom, {0, 10}, {250, 52}, "",
                                 {.size = 34,
                                  .color = Color(1.0f, 0.84f, 0.30f, 1),
                                  .bold = true,
                                  .effect = UiLabel::Effect::OutlineShadow,
                                  .effectColor = theme::Ink});
        // The label starts empty and gets its text through captions; with null captions or an
        // empty key it stays blank.
        if (const char* key = shop::HeroNameKey(id); captions && *key)
            captions->Add(name, key, MultiLanguage::Form::Bold);
    }
    auto* group = card->gameObject()->AddComponent<MenuFigureGroup>();
    // Set after AddComponent, so an enable during that call finds no container and the draw falls
    // to the group's Start.
    group->figures = heroes;
    Ref<MenuFigureGroup> ref = group;
    // The Ref is asked for the group at each press; without one, the press just plays the sound.
    card->onClick.Add([ref] {
        if (auto* m = GameMusicPlayer::Instance()) m->PlayButtonSound();
        if (MenuFigureGroup* g = ref.get()) g->OpenShop();
    });
    return card;
}

}  // namespace rb
