/*
 * Builds the shop's two canvases from code: ShopAllUI, with a strip of booster and hero pages and
 * the hero offer beside it, and HomeShopWindow, with a coins tab, an items tab and a coin button.
 * The builders create elements, store references to them in the controllers' public fields and
 * attach click handlers that call the controllers, so the shop's behaviour lives in those classes
 * and not here. EnsureShopObjects is the way in: it builds whichever window is lacking and then
 * installs the links through which other menus open the windows or refresh their counters. The
 * preview scene at the end uses the same path and opens one look chosen by an environment
 * variable.
 */
#include "shop/ShopWindows.h"

#include <cstdlib>
#include <string>

#include "match/HomeShopWindow.h"
#include "match/SupplyBox.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/View.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiFit.h"
#include "platform/ui/UiSafeArea.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "services/Bridge.h"
#include "shop/ShopAllUI.h"
#include "shop/ShopHeroesUI.h"
#include "sound/GameMusicPlayer.h"
#include "widgets/CoinShowUI.h"
#include "widgets/MenuFigureAnimation.h"
#include "widgets/MenuLinks.h"
#include "widgets/ShopCommon.h"

namespace rb {

using namespace ui;

namespace {

constexpr int kShopAllOrder = 40;  // over every screen's own canvas
// Higher than kShopAllOrder, because the home shop can be opened from the ShopAllUI window (its
// plus button) and has to come out on top of it.
constexpr int kShopNewOrder = 45;
constexpr int kOfferOrder = 50;
constexpr Color kGoldText{1.0f, 0.84f, 0.30f, 1};
constexpr Color kCardInner{0.19f, 0.23f, 0.42f, 1};
constexpr Color kCardDeep{0.10f, 0.12f, 0.25f, 1};

// The look of one booster. The caption is a localization key handed to Text and MultiLanguage, not
// the words shown, so it has to stay equal to the key in the language data.
struct BoosterLook {
    Icon icon;
    Color color;
    const char* caption;
};
// In booster order, for the element names ("shop.booster.heal").
constexpr const char* kBoosterNames[4] = {"heal", "shield", "buff", "weapon"};
// One line each on what the booster does.
constexpr const char* kBoosterLines[4] = {"healline", "shieldline", "buffline", "equipline"};
// Indexed by booster id, like kBoosterNames and kBoosterLines. The slots array in BuildBoosterPage
// and the captions array in BuildHomeShopWindow follow the same order, so moving an entry here
// means moving it in all of those places.
constexpr BoosterLook kBoosters[4] = {
    {Icon::Heart, theme::Red, "hp"},
    {Icon::Shield, theme::Blue, "shiled"},
    {Icon::Lightning, theme::Orange, "power"},
    {Icon::Sword, theme::Purple, "weapons"},
};

LabelStyle Hud(float size, Color c = theme::Text, TextAlign align = TextAlign::Center) {
    LabelStyle s = LabelStyle::Hud(size);
    s.color = c;
    s.align = align;
    return s;
}

// Adds a click handler that reaches its target through a Ref instead of a raw pointer: when the
// Ref comes back null, the click does nothing. The handler keeps its own copy of fn and runs long
// after the builder has returned, so a lambda passed here must capture by value and must not refer
// to the builder's locals.
template <class T, class Fn>
void OnClick(UiButton* b, T* target, Fn fn) {
    Ref<T> ref = target;
    b->onClick.Add([ref, fn] {
        if (T* t = ref.get()) fn(*t);
    });
}

// A button with an icon on its left and its text beside it.
UiButton* IconButton(Parent parent, const char* name, Anchor a, Vec2 at, Vec2 size, const std::string& text,
                     ButtonStyle style, Icon icon, Color iconColor = theme::Text) {
    UiButton* b = AddButton(parent, name, a, at, size, text, style);
    // The icon scales with the height of the button, not its width: a button 100 high gets a glyph
    // of 58 set 28 in from the left edge.
    const float glyph = size.y * 0.58f;
    AddIcon(b, "Glyph", Anchor::Left, {size.y * 0.28f, 4}, {glyph, glyph}, icon, iconColor);
    // Makes room for the glyph by narrowing the stretched label and moving it right. For a button
    // 100 high the glyph is 58, so the label becomes 98 narrower than the button and moves 37 to
    // the right. A button without a label is left as it is.
    if (b->label)
        if (auto* r = b->label->GetComponent<UiRect>())
            r->Set(Anchor::Stretch, {glyph * 0.5f + 8, 2}, {-glyph - 40, 0});
    return b;
}

// Title band for a card. The positive y lifts it past the card's top edge, so it straddles the
// edge; elements meant to lie inside the card use a negative y with the same anchor.
UiImage* Ribbon(Parent card, const char* name, float width, Color c = theme::Orange) {
    ImageStyle s = ImageStyle::Chip(c);
    s.cornerRadius = 36;
    s.bevel = 8;
    s.gloss = 0.6f;
    s.shadowColor = theme::Shadow;
    return AddImage(card, name, Anchor::Top, {0, 54}, {width, 120}, s);
}

// A coin counter on a chip; returns the label.
UiLabel* CoinChip(Parent parent, const char* name, Anchor a, Vec2 at, Vec2 size, UiImage** plate = nullptr) {
    // The sizes follow the height, so the chip keeps its round ends at other sizes. At a height of
    // 96 the corner radius is 48, the coin is 84 and the label is 126 narrower than the chip and
    // 33.6 to the right, clear of the coin.
    ImageStyle s = ImageStyle::Chip(Color(0.06f, 0.08f, 0.20f, 0.92f));
    s.cornerRadius = size.y / 2;
    s.outlineColor = Color(1, 0.84f, 0.3f, 0.7f);
    s.outlineWidth = 4;
    UiImage* chip = AddImage(parent, name, a, at, size, s);
    // The caller gets the label back and, when it passes plate, the chip as well, which it needs
    // for attaching a counter or a tween to the whole chip.
    if (plate) *plate = chip;
    AddIcon(chip, "Coin", Anchor::Left, {8, 0}, {size.y - 12, size.y - 12}, Icon::Coin, theme::Gold);
    return AddLabel(chip, "Amount", Anchor::Stretch, {size.y * 0.35f, 0}, {-size.y - 30, 0}, "[b]0",
                    Hud(size.y * 0.5f, kGoldText));
}

// Prepares a short wobble of the target and returns the tween for the counter to start. The tween
// itself doesn't loop: its finish handler restarts it until the count is used up.
UiRotateTween* Shake(Parent target) {
    UiRotateTween* tw = AddRotateTween(target, -0.09f, 0.09f, 0.07f, Ease::Kind::InOutQuad);
    tw->pingPong = true;
    tw->loop = false;
    // Three swings then rest.
    Ref<UiRotateTween> ref = tw;
    // The count is held through a shared pointer because the lambda isn't mutable: it may change
    // what the pointer refers to, but not a captured int. The count lives as long as the handler
    // does.
    auto swings = std::make_shared<int>(0);
    tw->onFinished = [ref, swings] {
        UiRotateTween* t = ref.get();
        if (!t) return;
        // Trace of one wobble: finishes 1, 2 and 3 each start another forward play; finish 4 sets
        // the count back to 0, so the next wobble begins afresh, and levels the target, which
        // would otherwise keep the last angle of the swing.
        if (++*swings < 4) {
            t->PlayForward();
        } else {
            *swings = 0;
            t->transform().localRotation = 0;
        }
    };
    return tw;
}

// ---- the menu's shop window ----

void BuildBoosterPage(UiRect* page, ShopAllUI* w) {
    // Fills the page with four booster cards above a description plate. Each card carries its own
    // BoosterItem, which knows its booster id and points back to the page's ShopBoosterUI, while
    // the page holds a Ref to each item in return.
    auto* ui = page->gameObject()->AddComponent<ShopBoosterUI>();
    w->boosterUI = ui;
    ui->shopBooster = page;
    UiImage* card = AddImage(page, "Card", Anchor::Stretch, {}, {}, ImageStyle::Card());
    (void)card;
    // Pointers to the four item fields in booster id order, so that the loop can fill named fields
    // by index.
    Ref<BoosterItem>* slots[] = {&ui->healItem, &ui->shieldItem, &ui->killItem, &ui->weaponItem};
    for (int i = 0; i < 4; ++i) {
        const BoosterLook& look = kBoosters[i];
        // Centres the row on the page: the four cards stand at -555, -185, 185 and 555. They are
        // 330 wide, which leaves gaps of 40 between them.
        const float x = -555 + 370 * i;
        ImageStyle cs = ImageStyle::Chip(kCardInner);
        cs.cornerRadius = 34;
        cs.shadowColor = theme::Shadow;
        cs.outlineColor = Color(1, 1, 1, 0.10f);
        cs.outlineWidth = 3;
        UiImage* itemCard =
            AddImage(page, std::string("Item") + std::to_string(i), Anchor::Center, {x, 60}, {330, 480}, cs);
        auto* item = itemCard->gameObject()->AddComponent<BoosterItem>();
        item->id = i;
        item->mUI = ui;
        *slots[i] = item;
        // The selection frame has a clear fill and a gold outline and is 16 larger than the card,
        // so it shows around the rim. It lies over the whole card and therefore must not be a
        // raycast target, or it would take the taps meant for the picture and the buy button.
        ImageStyle sel;
        sel.color = Color::Clear();
        sel.cornerRadius = 40;
        sel.outlineColor = theme::Gold;
        sel.outlineWidth = 8;
        sel.raycastTarget = false;
        UiImage* selector = AddImage(itemCard, "Selector", Anchor::Stretch, {}, {16, 16}, sel);
        item->selector = selector->GetComponent<UiRect>();
        selector->gameObject()->SetActive(false);
        // The picture: tap to read about it.
        ButtonStyle pic = ButtonStyle::Round(look.icon, look.color);
        pic.iconSize = 120;
        UiButton* picture = AddButton(itemCard, "Picture", Anchor::Top, {0, -34}, {200, 200}, "", pic);
        // The ".info" ending keeps this name apart from the card's buy button, which uses the same
        // text without it.
        picture->traceName = std::string("shop.booster.") + kBoosterNames[i] + ".info";
        OnClick(picture, item, [](BoosterItem& it) {
            shop::PlayButton();
            it.Select();
        });
        UiLabel* name = AddLabel(itemCard, "Name", Anchor::Top, {0, -250}, {300, 60},
                                 "[b]" + Text(look.caption), Hud(40));
        // Registered under the same key that gave the first text. The form has to agree with that
        // text too: Bold here, since the name is written with "[b]", and Plain for the line below
        // it.
        w->gameObject()->GetComponent<MultiLanguage>()->Add(name, look.caption, MultiLanguage::Form::Bold);
        // What it does, in one line.
        UiLabel* line = AddLabel(itemCard, "Line", Anchor::Top, {0, -304}, {306, 42}, Text(kBoosterLines[i]),
                                 Hud(27, theme::Muted));
        w->gameObject()->GetComponent<MultiLanguage>()->Add(line, kBoosterLines[i],
                                                            MultiLanguage::Form::Plain);
        ImageStyle badge = ImageStyle::Chip(Color(0.06f, 0.08f, 0.18f, 0.9f));
        badge.cornerRadius = 28;
        // A badge on the picture's corner: part of it, so it hides none of the picture's tap area.
        UiImage* countChip = AddImage(picture, "Count", Anchor::TopRight, {40, 6}, {110, 56}, badge);
        item->lbX = AddLabel(countChip, "X", Anchor::Stretch, {}, {}, "x0", Hud(34));
        UiButton* buy = IconButton(itemCard, "Buy", Anchor::Bottom, {0, 30}, {270, 100}, "[b]0",
                                   ButtonStyle::Primary(), Icon::Coin, theme::Gold);
        // The price is the buy button's own label, so the "[b]0" given above is a placeholder for
        // the item to overwrite.
        item->lbPrice = buy->label;
        buy->traceName = std::string("shop.booster.") + kBoosterNames[i];
        OnClick(buy, item, [](BoosterItem& it) { it.Buy(); });
    }
    ImageStyle descPlate = ImageStyle::Chip(kCardDeep);
    descPlate.cornerRadius = 30;
    UiImage* plate = AddImage(page, "DescPlate", Anchor::Bottom, {0, 34}, {1480, 100}, descPlate);
    ui->lbDesc = AddLabel(plate, "Desc", Anchor::Stretch, {}, {-40, 0}, "", Hud(40));
}

// Builds the hero page in three columns: the round hero buttons, the preview stage, and the column
// for buying or upgrading. Texts are mostly left empty or at "0" here, and the ShopHeroesUI on the
// page gets references through which to write them.
void BuildHeroPage(UiRect* page, ShopAllUI* w, GameObject* captionsObj) {
    auto* ui = page->gameObject()->AddComponent<ShopHeroesUI>();
    w->heroesUI = ui;
    auto* captions = captionsObj->GetComponent<MultiLanguage>();
    (void)captions;
    AddImage(page, "Card", Anchor::Stretch, {}, {}, ImageStyle::Card());
    // The row of heroes: two rows of four.
    UiRect* row = AddRect(page, "Heroes", Anchor::Left, {30, 20}, {660, 340});
    // Sized before the loop, because the buttons are stored by hero id with plain indexing and not
    // appended. The same holds for groupSpine further down.
    ui->groupHeroButton.resize(shop::kHeroCount);
    for (int id = 0; id < shop::kHeroCount; ++id) {
        const int column = id % 4, line = id / 4;  // rows of four
        const Vec2 at{-247.5f + 165.0f * column, 85.0f - 170.0f * line};
        ButtonStyle st = ButtonStyle::Round(Icon::None, Color(0.26f, 0.31f, 0.56f, 1));
        UiButton* b = AddButton(row, "Hero" + std::to_string(id), Anchor::Center, at, {145, 145}, "", st);
        if (UiImage* face = b->image.get()) {
            face->outlineColor = Color(1, 1, 1, 0.35f);
            face->outlineWidth = 4;
        }
        UiRect* figRect = AddRect(b, "Figure", Anchor::Stretch, {}, {-22, -22});
        auto* fig = figRect->gameObject()->AddComponent<HeroFigure>();
        fig->hero = id;
        fig->headOnly = true;
        // "Owned" or "In use" under a hero the player has.
        ImageStyle tagStyle = ImageStyle::Chip(Color(0.06f, 0.08f, 0.18f, 0.92f));
        tagStyle.cornerRadius = 16;
        // The tag lies on the hero button, so it lets taps through; otherwise the lower part of
        // the button would stop answering once a hero is owned.
        tagStyle.raycastTarget = false;
        UiImage* tag = AddImage(b, "Owned", Anchor::Bottom, {0, -6}, {136, 34}, tagStyle);
        AddLabel(tag, "Text", Anchor::Stretch, {}, {-12, 0}, "", Hud(24, theme::Green));
        tag->gameObject()->SetActive(false);
        ui->groupHeroButton[id] = b;
        // Trace names count heroes from 1 while ids count from 0, so hero id 0 is "shop.hero.1".
        b->traceName = "shop.hero." + std::to_string(id + 1);
        // The id is captured by value, which gives each button its own hero although they share
        // one loop variable.
        OnClick(b, ui, [id](ShopHeroesUI& h) {
            shop::PlayButton();
            h.ShowHero(id);
        });
    }
    // The preview on its pedestal.
    UiRect* stage = AddRect(page, "Stage", Anchor::Center, {30, 0}, {380, 660});
    // Glow and pedestal go in before the previews so that the figures are drawn in front of them.
    // Neither takes taps.
    AddImage(
        stage, "Glow", Anchor::Bottom, {0, 110}, {340, 80},
        {.color = Color(1, 0.84f, 0.3f, 0.22f), .shape = UiImage::Shape::Circle, .raycastTarget = false});
    AddImage(stage, "Pedestal", Anchor::Bottom, {0, 126}, {260, 48},
             {.color = kCardDeep, .shape = UiImage::Shape::Circle, .raycastTarget = false});
    ui->groupSpine.resize(shop::kHeroCount);
    // The previews share one spot and one size, one on top of another, and this loop leaves them
    // all active. It is up to ShopHeroesUI to show just the chosen one.
    for (int id = 0; id < shop::kHeroCount; ++id) {
        UiRect* r = AddRect(stage, "Preview" + std::to_string(id), Anchor::Center, {0, 20}, {340, 420});
        r->gameObject()->AddComponent<HeroFigure>()->hero = id;
        r->gameObject()->AddComponent<MenuFigureAnimation>();
        ui->groupSpine[id] = r;
    }
    ui->lbName = AddLabel(stage, "Name", Anchor::Top, {0, 0}, {400, 80}, "", Hud(54, kGoldText));
    ui->lbWeapon = AddLabel(stage, "Weapon", Anchor::Top, {0, -72}, {400, 38}, "", Hud(30, theme::Muted));
    UiButton* tryFree = IconButton(page, "TryFree", Anchor::Bottom, {30, 34}, {340, 100}, "",
                                   ButtonStyle::Warning(), Icon::Play);
    ui->lbTryFree = tryFree->label;
    tryFree->traceName = "shop.hero.try";
    OnClick(tryFree, ui, [](ShopHeroesUI& h) { h.TryForFree(); });

    // Right column: buy or upgrade.
    UiRect* right = AddRect(page, "Right", Anchor::Right, {-40, 0}, {600, 680});
    // Buy and Upgrade both stretch over the whole right column and are both active when built, so
    // the page has to hide one whenever it shows the other.
    UiRect* buy = AddRect(right, "Buy", Anchor::Stretch);
    ui->groupBuy = buy;
    UiButton* coin = IconButton(buy, "Coin", Anchor::Center, {0, 150}, {440, 130}, "[b]0",
                                ButtonStyle::Primary(), Icon::Coin, theme::Gold);
    ui->lbPriceCoin = coin->label;
    coin->traceName = "shop.hero.buy";
    OnClick(coin, ui, [](ShopHeroesUI& h) { h.BuyWithCoin(); });
    ui->lbOr = AddLabel(buy, "Or", Anchor::Center, {0, 20}, {300, 70}, "", Hud(42, theme::Muted));
    UiButton* video = IconButton(buy, "Video", Anchor::Center, {0, -110}, {440, 130}, "[b]0",
                                 ButtonStyle::Secondary(), Icon::Video);
    ui->buttonVideo = video;
    ui->lbPriceVideo = video->label;
    video->traceName = "shop.hero.video";
    OnClick(video, ui, [](ShopHeroesUI& h) { h.BuyWithVideo(); });

    UiRect* up = AddRect(right, "Upgrade", Anchor::Stretch);
    ui->groupUpgrade = up;
    // Points at the ShopHeroesUI fields of one stat, so a single loop can build the health and
    // damage blocks and still fill separately named fields. The pointers are used during the build
    // and not kept.
    struct StatRefs {
        Ref<UiLabel>* title;
        Ref<UiRect>* back;
        Ref<UiFillBar>* bar;
        Ref<UiRect>* upObject;
        Ref<UiButton>* box;
        Ref<UiLabel>* price;
        Ref<UiLabel>* upCaption;
        Ref<UiRect>* maxObject;
        Ref<UiLabel>* maxCaption;
        Icon icon;
        Color color;
        bool health;
    };
    StatRefs stats[] = {
        {&ui->lbHealthTitle, &ui->sprBlackHealth, &ui->sprHealthBar, &ui->healthUpObject, &ui->uphealthbox,
         &ui->lbUpHealth, &ui->lbUpgrade1, &ui->healthMaxObject, &ui->lbMax1, Icon::Heart, theme::Red, true},
        {&ui->lbDamageTitle, &ui->sprBlackDamage, &ui->sprDamageBar, &ui->damageUpObject, &ui->updamagebox,
         &ui->lbUpDamage, &ui->lbUpgrade2, &ui->damageMaxObject, &ui->lbMax2, Icon::Sword, theme::Orange,
         false},
    };
    for (int k = 0; k < 2; ++k) {
        StatRefs& s = stats[k];
        // Health sits at y = -20 and damage at y = -250; with a block height of 210 that leaves 20
        // between them.
        UiRect* block =
            AddRect(up, s.health ? "Health" : "Damage", Anchor::Top, {0, -20 - 230.0f * k}, {600, 210});
        AddIcon(block, "Icon", Anchor::TopLeft, {0, -6}, {64, 64}, s.icon, s.color);
        *s.title = AddLabel(block, "Title", Anchor::TopLeft, {78, -6}, {260, 64}, "",
                            Hud(40, theme::Text, TextAlign::Left));
        // Has the same anchor, place and size as the fill bar added next, so the two have to be
        // moved or resized together.
        UiRect* back = AddRect(block, "Back", Anchor::BottomLeft, {0, 30}, {480, 44});
        *s.back = back;
        FillBarStyle fs;
        fs.fillColor = s.color;
        fs.padding = 6;
        *s.bar = AddFillBar(block, "Bar", Anchor::BottomLeft, {0, 30}, {480, 44}, fs);
        UiButton* b =
            AddButton(block, "Up", Anchor::TopRight, {0, 0}, {240, 110}, "", ButtonStyle::Primary());
        // The button's own label stays empty, because the caption and the price are two separate
        // labels placed on it below.
        b->SetText("");
        *s.box = b;
        b->traceName = s.health ? "shop.hero.upgrade.health" : "shop.hero.upgrade.damage";
        *s.upObject = b->GetComponent<UiRect>();
        *s.upCaption = AddLabel(b, "Caption", Anchor::Top, {0, -8}, {220, 44}, "", Hud(30));
        AddIcon(b, "Coin", Anchor::Bottom, {-64, 12}, {42, 42}, Icon::Coin, theme::Gold);
        *s.price = AddLabel(b, "Price", Anchor::Bottom, {34, 10}, {140, 46}, "",
                            Hud(36, kGoldText, TextAlign::Left));
        // Copied out of the array because the click comes after the stats array is gone; capturing
        // s by reference would leave the handler with a dangling reference.
        const bool health = s.health;
        OnClick(b, ui, [health](ShopHeroesUI& h) { health ? h.UpgradeHealth() : h.UpgradeDamage(); });
        // Takes the same corner and width as the upgrade button, so the two are meant to be shown
        // in turn. Both are active when built.
        UiImage* maxChip =
            AddImage(block, "Max", Anchor::TopRight, {0, -10}, {240, 90}, ImageStyle::Chip(kCardDeep));
        *s.maxObject = maxChip->GetComponent<UiRect>();
        *s.maxCaption = AddLabel(maxChip, "Caption", Anchor::Stretch, {}, {}, "", Hud(40, kGoldText));
    }
    // A child of the Upgrade group, so hiding that group for a hero the player lacks takes the use
    // button away with it.
    UiButton* use = AddButton(up, "Use", Anchor::Bottom, {0, 90}, {420, 120}, "", ButtonStyle::Primary());
    ui->usingBox = use;
    use->traceName = "shop.hero.use";
    ui->sprUse = use->image;
    ui->lbUse = use->label;
    OnClick(use, ui, [](ShopHeroesUI& h) {
        shop::PlayButton();
        h.UseHero();
    });
}

// Builds the hero offer directly on the canvas and not inside PanelAll. That lets the offer open
// while the shop panel is inactive, since an inactive parent would hide it too.
void BuildOffer(GameObject* canvas, ShopAllUI* w) {
    UiRect* panel = AddStretch(canvas, "SaleOff");
    auto* offer = panel->gameObject()->AddComponent<SaleOffUI>();
    w->saleOffUI = offer;
    offer->panel = panel;
    auto* offerWindow = panel->gameObject()->AddComponent<UiWindow>();
    offerWindow->name = "offer";
    AddImage(panel, "Veil", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    UiImage* card = AddImage(panel, "Card", Anchor::Center, {0, -20}, {1260, 760}, ImageStyle::Card());
    UiImage* ribbon = Ribbon(card, "Ribbon", 700, theme::Purple);
    offer->lbTitle = AddLabel(ribbon, "Title", Anchor::Stretch, {}, {-40, 0}, "", Hud(58));
    AddScaleTween(card, {0.7f, 0.7f}, {1, 1}, 0.35f, Ease::Kind::OutBack, "show");
    // Left: the hero.
    UiRect* left = AddRect(card, "Hero", Anchor::Left, {60, -10}, {470, 600});
    AddImage(left, "Backdrop", Anchor::Center, {0, 20}, {440, 440},
             {.color = kCardInner,
              .shape = UiImage::Shape::Circle,
              .outlineColor = Color(1, 0.84f, 0.3f, 0.5f),
              .outlineWidth = 6,
              .raycastTarget = false});
    offer->groupSpine.resize(shop::kHeroCount);
    // As on the hero page, the previews overlap at one spot, are stored by hero id and are left
    // active, so SaleOffUI has to pick the one to show.
    for (int id = 0; id < shop::kHeroCount; ++id) {
        UiRect* r = AddRect(left, "Preview" + std::to_string(id), Anchor::Center, {0, 30}, {320, 420});
        r->gameObject()->AddComponent<HeroFigure>()->hero = id;
        r->gameObject()->AddComponent<MenuFigureAnimation>();
        offer->groupSpine[id] = r;
    }
    offer->lbName = AddLabel(left, "Name", Anchor::Bottom, {0, 0}, {470, 80}, "", Hud(54, kGoldText));
    // Right: stats and prices.
    UiRect* right = AddRect(card, "Deal", Anchor::Right, {-60, -10}, {620, 600});
    // The fields and look of one stat row, so that health and damage go through the same loop; y
    // is the row's centre within the right column.
    struct Row {
        const char* name;
        Ref<UiLabel>* title;
        Ref<UiLabel>* amount;
        Ref<UiFillBar>* bar;
        Icon icon;
        Color color;
        float y;
    };
    Row rows[] = {{"Health", &offer->lbHealthtitle, &offer->lbHealthAmount, &offer->sprHealth, Icon::Heart,
                   theme::Red, 250},
                  {"Damage", &offer->lbDamagetitle, &offer->lbDamageAmount, &offer->sprDamage, Icon::Sword,
                   theme::Orange, 120}};
    for (Row& r : rows) {
        UiRect* line = AddRect(right, r.name, Anchor::Center, {0, r.y}, {620, 110});
        AddIcon(line, "Icon", Anchor::TopLeft, {0, 0}, {56, 56}, r.icon, r.color);
        *r.title = AddLabel(line, "Title", Anchor::TopLeft, {70, 0}, {300, 56}, "",
                            Hud(38, theme::Text, TextAlign::Left));
        *r.amount = AddLabel(line, "Amount", Anchor::TopRight, {0, 0}, {200, 56}, "",
                             Hud(40, kGoldText, TextAlign::Right));
        FillBarStyle fs;
        fs.fillColor = r.color;
        *r.bar = AddFillBar(line, "Bar", Anchor::BottomStretch, {0, 4}, {0, 40}, fs);
    }
    // The block is 300 high and centred at -150, so it spans -300 to 0. The damage row above is
    // centred at 120 with a height of 110 and ends at 65, which leaves the two apart.
    UiRect* buttons = AddRect(right, "Buttons", Anchor::Center, {0, -150}, {620, 300});
    UiButton* coin = IconButton(buttons, "Coin", Anchor::Top, {0, 0}, {440, 120}, "", ButtonStyle::Primary(),
                                Icon::Coin, theme::Gold);
    offer->lbCoin = coin->label;
    coin->traceName = "offer.buy";
    OnClick(coin, offer, [](SaleOffUI& o) { o.UnlockSaleOffWithCoin(); });
    UiButton* video = IconButton(buttons, "Video", Anchor::Bottom, {0, 0}, {440, 120}, "",
                                 ButtonStyle::Secondary(), Icon::Video);
    offer->buttonVideo = video;
    video->traceName = "offer.video";
    offer->lbVideo = video->label;
    OnClick(video, offer, [](SaleOffUI& o) { o.UnlockSaleOffWithVideo(); });
    UiButton* later =
        AddButton(card, "Later", Anchor::Bottom, {0, -50}, {320, 100}, "", ButtonStyle::Danger());
    offer->lbLater = later->label;
    later->traceName = "offer.close";
    // Going back from the offer and tapping Later are tied to one button, so both end in
    // SaleOffUI::Later.
    offerWindow->backButton = later;
    OnClick(later, offer, [](SaleOffUI& o) { o.Later(); });
    // Either side of it: a free try with the hero, and the heroes page of the shop.
    UiButton* tryHero = IconButton(card, "Try", Anchor::Bottom, {-365, -50}, {360, 100}, "",
                                   ButtonStyle::Warning(), Icon::Play);
    offer->lbTry = tryHero->label;
    tryHero->traceName = "offer.try";
    OnClick(tryHero, offer, [](SaleOffUI& o) { o.TryHero(); });
    UiButton* heroes = IconButton(card, "Heroes", Anchor::Bottom, {365, -50}, {360, 100}, "",
                                  ButtonStyle::Secondary(), Icon::Star, theme::Gold);
    offer->lbHeroes = heroes->label;
    heroes->traceName = "offer.heroes";
    OnClick(heroes, offer, [](SaleOffUI& o) { o.OpenHeroesPage(); });
    // Catches taps over the buttons while they wait.
    UiImage* mask = AddImage(card, "Mask", Anchor::Stretch, {}, {}, {.color = Color(0, 0, 0, 0.01f)});
    offer->maskBox = mask->GetComponent<UiRect>();
    mask->gameObject()->SetActive(false);
    panel->gameObject()->SetActive(false);
    Ref<UiRect> cardRef = card->GetComponent<UiRect>();
    (void)cardRef;
}

}  // namespace

// Builds the canvas with the shop panel and the offer and returns its controller, which belongs to
// the canvas object. The caller needn't keep the pointer, as the rest of the code finds the window
// through ShopAllUI::Instance or FindPersistent.
ShopAllUI* BuildShopAllWindow(Scene& scene) {
    GameObject* canvas = CreateCanvas(scene, "ShopAllUI", {1920, 1080}, kShopAllOrder);
    canvas->GetComponent<UiCanvas>()->expand = true;  // laid out for 16:9, whole on 4:3
    auto* w = canvas->AddComponent<ShopAllUI>();
    // Has to be there before BuildBoosterPage runs, which fetches this component from the canvas
    // and uses it without a null check.
    canvas->AddComponent<MultiLanguage>();  // the item captions
    UiRect* all = AddStretch(canvas, "PanelAll");
    w->mainPanel = all;
    auto* shopWindow = all->gameObject()->AddComponent<UiWindow>();
    shopWindow->name = "shop";  // "shop.heroes" while the heroes page is centred
    AddImage(all, "Veil", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    // What sits at the screen's edges keeps clear of a notch and the system bars.
    UiRect* safe = AddSafeArea(all->gameObject());
    // Header.
    UiButton* back = IconButton(safe, "Back", Anchor::TopLeft, {40, -36}, {260, 110}, "",
                                ButtonStyle::Secondary(), Icon::Back);
    w->lbBack = back->label;
    back->traceName = "shop.close";
    shopWindow->backButton = back;
    OnClick(back, w, [](ShopAllUI& s) {
        shop::PlayButton();
        s.HideShopAll();
    });
    // Under the banner's slot, which is taller on a 4:3 screen.
    UiRect* titles = AddRect(safe, "Titles", Anchor::Top, {0, -150}, {760, 100});
    ImageStyle tabPlate = ImageStyle::Chip(Color(0.06f, 0.08f, 0.20f, 0.85f));
    tabPlate.cornerRadius = 55;
    AddImage(titles, "Plate", Anchor::Stretch, {}, {}, tabPlate);
    const char* pageNames[] = {"BoosterTitle", "HeroTitle"};
    for (int i = 0; i < 2; ++i) {
        // The tab buttons have no fill, bevel, gloss or shadow, so the one plate behind them shows
        // through and both tabs look like parts of a single bar.
        ButtonStyle flat{
            .color = Color::Clear(), .bevel = 0, .gloss = 0, .shadowColor = Color::Clear(), .textSize = 52};
        // The tabs stand at x = -190 and 190 and are 360 wide, so they leave 20 between them and
        // 10 at either end of the 760 wide plate.
        UiButton* t =
            AddButton(titles, pageNames[i], Anchor::Center, {-190.0f + 380 * i, 0}, {360, 100}, "", flat);
        if (t->label) {
            t->label->effect = UiLabel::Effect::Shadow;
            (i == 0 ? w->lbShopBooster : w->lbShopHeroes) = t->label;
        }
        t->traceName = i == 0 ? "shop.tab.boosters" : "shop.tab.heroes";
        OnClick(t, w, [i](ShopAllUI& s) {
            shop::PlayButton();
            i == 0 ? s.ShowBoosterShop() : s.ShowHeroShop();
        });
    }
    auto* coinUI = canvas->AddComponent<ShopCoinUI>();
    w->coinUI = coinUI;
    // Filled by CoinChip through its last argument. The lines below use it without a check, which
    // holds as long as that argument is passed.
    UiImage* chip = nullptr;
    UiLabel* amount = CoinChip(safe, "Coins", Anchor::TopRight, {-150, -44}, {330, 96}, &chip);
    // The counter sits on the chip, so the wobble turns plate, coin and amount together. The hero
    // page and the offer are built without a coinShow of their own and so rely on this counter.
    auto* counter = chip->gameObject()->AddComponent<CoinShowUI>();
    counter->lbCoin = amount;
    counter->twCoin = Shake(chip);
    coinUI->coinShow = counter;
    coinUI->coinshow = chip->GetComponent<UiRect>();
    UiButton* plus = AddButton(safe, "MoreCoins", Anchor::TopRight, {-40, -44}, {96, 96}, "",
                               ButtonStyle::Round(Icon::Plus, theme::Green));
    plus->traceName = "shop.coins";
    // Goes through the menu link at the moment of the click. The link may still be unset while
    // this window is being built, as EnsureShopObjects installs the links after both windows.
    plus->onClick.Add([] { menus::openCoinShop(); });
    // The strip of pages.
    UiScrollSnap* strip = AddScrollSnap(safe, "Strip", Anchor::Center, {0, -128}, {1920, 770}, 160);
    w->scrView = strip;
    strip->traceName = "shop.pages";
    // The pages are laid out for 16:9; a narrower screen shows them whole, smaller.
    strip->gameObject()->AddComponent<UiFit>()->content = {1720, 0};
    // Boosters are added before heroes. ShopAllUI::kHeroPage is used to snap to the hero page, so
    // the order of the pages and that constant have to be changed together.
    UiRect* boosters = AddRect(strip, "BoosterPage", Anchor::Center, {}, {1680, 760});
    UiRect* heroes = AddRect(strip, "HeroPage", Anchor::Center, {}, {1680, 760});
    w->boosterTF = boosters;
    w->heroTF = heroes;
    BuildBoosterPage(boosters, w);
    BuildHeroPage(heroes, w, canvas);
    // Hides the shop panel alone. The canvas stays active, and so does ShopAllUI on it, and the
    // offer built next has its own panel to switch.
    all->gameObject()->SetActive(false);
    BuildOffer(canvas, w);
    return w;
}

// Builds the home screen's shop: a dialog with two tabs in a window that starts hidden, and a coin
// button outside that window. Like the other builder, it returns a controller owned by its canvas
// object.
HomeShopWindow* BuildHomeShopWindow(Scene& scene) {
    GameObject* canvas = CreateCanvas(scene, "objShopNew", {1920, 1080}, kShopNewOrder);
    canvas->GetComponent<UiCanvas>()->expand = true;  // laid out for 16:9, whole on 4:3
    auto* s = canvas->AddComponent<HomeShopWindow>();
    UiRect* win = AddStretch(canvas, "ObjShop");
    s->shopPanel = win;
    auto* homeShopWindow = win->gameObject()->AddComponent<UiWindow>();
    homeShopWindow->name = "shop.home";
    AddImage(win, "Veil", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    // Laid out for 16:9: a narrower screen gets the whole card, smaller.
    UiRect* fit = AddStretch(win, "Fit");
    fit->gameObject()->AddComponent<UiFit>()->content = {1600, 0};
    UiImage* card = AddImage(fit, "Dialog", Anchor::Center, {0, -70}, {1560, 800}, ImageStyle::Card());
    UiRect* cardRect = card->GetComponent<UiRect>();
    s->shopDialog = cardRect;
    // The scale and alpha tweens share the tag "show", which marks them as two halves of one
    // opening effect: the card grows from 0.6 and fades in.
    AddScaleTween(card, {0.6f, 0.6f}, {1, 1}, 0.35f, Ease::Kind::OutBack, "show");
    AddAlphaTween(card, 0, 1, 0.2f, Ease::Kind::Linear, "show");
    UiImage* ribbon = Ribbon(card, "Ribbon", 620);
    s->nameShop = AddLabel(ribbon, "Title", Anchor::Stretch, {}, {-40, 0}, "", Hud(62));
    UiButton* close = AddButton(card, "Close", Anchor::TopRight, {-28, -28}, {110, 110}, "",
                                ButtonStyle::Round(Icon::Cross, theme::Red));
    s->btback = close;
    close->traceName = "shop.close";
    homeShopWindow->backButton = close;
    OnClick(close, s, [](HomeShopWindow& o) { o.ClickX(); });
    // Tabs.
    const int tabIds[] = {0, 2};
    const Icon tabIcons[] = {Icon::Coin, Icon::Gift};
    for (int k = 0; k < 2; ++k) {
        const int id = tabIds[k];
        ButtonStyle ts = ButtonStyle::Secondary();
        ts.textSize = 44;
        UiButton* tab =
            IconButton(card, id == 0 ? "TabCoins" : "TabItems", Anchor::TopLeft, {60.0f + 330 * k, -60},
                       {300, 100}, "", ts, tabIcons[k], id == 0 ? theme::Gold : theme::Text);
        s->btShop[id] = tab;
        tab->traceName = id == 0 ? "shop.tab.coins" : "shop.tab.boosters";
        s->tabLabels[id] = tab->label;
        (id == 0 ? s->txtCoin : s->txtItems) = tab->label;
        OnClick(tab, s, [id](HomeShopWindow& o) { o.ClickSelectShop(id); });
    }
    // Coins tab: free coins for a video.
    UiRect* coins = AddRect(card, "CoinsTab", Anchor::Stretch, {}, {0, -200});
    // The tab's area is 200 shorter than the 800 high card, and moving it down by 80 shares that
    // out as 180 at the top, for the ribbon and the tab buttons, and 20 at the bottom. The items
    // tab uses the same numbers.
    coins->anchoredPosition = {0, -80};
    s->objShop[0] = coins;
    ImageStyle es = ImageStyle::Chip(kCardInner);
    es.cornerRadius = 40;
    es.shadowColor = theme::Shadow;
    es.outlineColor = Color(1, 0.84f, 0.3f, 0.45f);
    es.outlineWidth = 5;
    UiImage* entry = AddImage(coins, "FreeCoins", Anchor::Center, {0, 10}, {620, 580}, es);
    // kFreeEntry is the one index filled in priceTweens, coinAddLabels and moneyLabels. The same
    // value goes to ClickShopCoin, so the entry's texts, tween and click stay matched.
    s->priceTweens[HomeShopWindow::kFreeEntry] =
        AddScaleTween(entry, {1.15f, 1.15f}, {1, 1}, 0.4f, Ease::Kind::OutBack);
    s->txtGetFree = AddLabel(entry, "Caption", Anchor::Top, {0, -24}, {560, 70}, "", Hud(48, kGoldText));
    UiRect* pile = AddRect(entry, "Pile", Anchor::Center, {0, 66}, {300, 200});
    // A pyramid of three, two and one coins, listed from the bottom row up. At 112 wide and 76
    // apart they overlap, and that order puts the upper coins in front of the lower ones.
    const Vec2 coinsAt[] = {{-76, -56}, {76, -56}, {0, -56}, {-38, 4}, {38, 4}, {0, 58}};
    for (int i = 0; i < 6; ++i)
        AddIcon(pile, "Coin" + std::to_string(i), Anchor::Center, coinsAt[i], {112, 112}, Icon::Coin,
                theme::Gold);
    s->coinAddLabels[HomeShopWindow::kFreeEntry] =
        AddLabel(entry, "Amount", Anchor::Center, {0, -92}, {560, 64}, "", Hud(46));
    UiButton* free = IconButton(entry, "GetFree", Anchor::Bottom, {0, 36}, {400, 120}, "",
                                ButtonStyle::Primary(), Icon::Video);
    s->moneyLabels[HomeShopWindow::kFreeEntry] = free->label;
    free->traceName = "shop.coins.video";
    OnClick(free, s, [](HomeShopWindow& o) { o.ClickShopCoin(HomeShopWindow::kFreeEntry); });
    // Items tab: boosters for coins.
    UiRect* items = AddRect(card, "ItemsTab", Anchor::Stretch, {}, {0, -200});
    items->anchoredPosition = {0, -80};
    s->objShop[2] = items;
    // Caption fields in booster id order, matching kBoosters. The labels start empty here, whereas
    // the line under the picture gets its text at once.
    Ref<UiLabel>* captions[] = {&s->txtHp, &s->txtShield, &s->txtPower, &s->txtWeapons};
    for (int i = 0; i < 4; ++i) {
        const BoosterLook& look = kBoosters[i];
        ImageStyle cs = ImageStyle::Chip(kCardInner);
        cs.cornerRadius = 34;
        cs.shadowColor = theme::Shadow;
        UiImage* itemCard = AddImage(items, "Item" + std::to_string(i), Anchor::Center,
                                     {-540.0f + 360 * i, 0}, {320, 540}, cs);
        // Despite its name, btpriceItem holds the scale tween of the whole item card and not a
        // button.
        s->btpriceItem[i] = AddScaleTween(itemCard, {1.12f, 1.12f}, {1, 1}, 0.35f, Ease::Kind::OutBack);
        *captions[i] = AddLabel(itemCard, "Name", Anchor::Top, {0, -20}, {300, 60}, "", Hud(42));
        UiLabel* line = AddLabel(itemCard, "Line", Anchor::Top, {0, -338}, {296, 56}, Text(kBoosterLines[i]),
                                 Hud(30, theme::Muted));
        // This canvas gets its MultiLanguage on demand: the first pass of the loop adds it and the
        // other three find it again, so the four lines end up in one component.
        auto* lines = canvas->GetComponent<MultiLanguage>();
        if (!lines) lines = canvas->AddComponent<MultiLanguage>();
        lines->Add(line, kBoosterLines[i], MultiLanguage::Form::Plain);
        AddImage(itemCard, "Picture", Anchor::Center, {0, 50}, {200, 200},
                 {.color = look.color,
                  .shape = UiImage::Shape::Circle,
                  .icon = look.icon,
                  .iconScale = 0.58f,
                  .shadowColor = theme::Shadow,
                  .bevel = 8,
                  .gloss = 0.8f,
                  .raycastTarget = false});
        UiImage* badge = AddImage(itemCard, "Badge", Anchor::Center, {80, 130}, {76, 76},
                                  {.color = theme::Red,
                                   .shape = UiImage::Shape::Circle,
                                   .outlineColor = Color::White(),
                                   .outlineWidth = 4,
                                   .raycastTarget = false});
        s->itemCountLabels[i] = AddLabel(badge, "Count", Anchor::Stretch, {}, {}, "[b]0", Hud(36));
        // Hidden at the start, so the placeholder count of 0 is not seen before a real amount has
        // been written.
        badge->gameObject()->SetActive(false);
        UiButton* buy = IconButton(itemCard, "Buy", Anchor::Bottom, {0, 30}, {260, 100}, "[b]0",
                                   ButtonStyle::Primary(), Icon::Coin, theme::Gold);
        s->itemPriceLabels[i] = buy->label;
        // The same trace name as the matching buy button on the ShopAllUI booster page. Whoever
        // looks a button up by name has to know which window is open.
        buy->traceName = std::string("shop.booster.") + kBoosterNames[i];
        OnClick(buy, s, [i](HomeShopWindow& o) { o.BuyItem(i); });
    }
    // With the items tab off and the coins tab left active, the window's first state is the coins
    // tab. The window as a whole is hidden right after.
    items->gameObject()->SetActive(false);
    win->gameObject()->SetActive(false);
    // The coin button, over the window so the balance shows while it is open; at the top right,
    // beside the home screen's settings and clear of the banner's slot.
    UiButton* btCoin = AddButton(
        AddSafeArea(canvas, "CoinSafe"), "BtCoin", Anchor::TopRight, {-212, -55}, {300, 100}, "",
        {.color = Color(0.06f, 0.08f, 0.20f, 0.92f), .cornerRadius = 50, .bevel = 6, .gloss = 0.3f});
    // The button's parent is a safe area of its own on the canvas, not the ObjShop panel, so
    // hiding or showing the window leaves the button as it was. It has its own switch, off at the
    // start.
    s->coinButton = btCoin;
    btCoin->traceName = "coins";
    AddIcon(btCoin, "Coin", Anchor::Left, {10, 0}, {80, 80}, Icon::Coin, theme::Gold);
    AddIcon(btCoin, "Plus", Anchor::Right, {-12, 0}, {60, 60}, Icon::Plus, theme::Green);
    UiLabel* coinLabel =
        AddLabel(btCoin, "Amount", Anchor::Stretch, {0, 0}, {-170, 0}, "0", Hud(46, kGoldText));
    btCoin->gameObject()->AddComponent<AudioSource>();
    auto* counter = btCoin->gameObject()->AddComponent<CoinShowNew>();
    counter->lbCoin = coinLabel;
    counter->twCoin = Shake(btCoin);
    s->coinCounter = counter;
    OnClick(btCoin, s, [](HomeShopWindow& o) { o.ResetShop(); });
    btCoin->gameObject()->SetActive(false);
    return s;
}

// Fills the hooks in menus and SupplyBox, which lets other screens open the shop without knowing
// its classes. The functions capture nothing and look the window up on each call, so they hold no
// pointer that could go stale, and running this again merely assigns the same functions.
void InstallShopLinks() {
    menus::openPackShop.fn = [] {
        if (HomeShopWindow* s = HomeShopWindow::Instance())
            s->ResetShop();
        else
            LogWarning("the home shop window does not exist");
    };
    // Copies the function assigned just above, so the pack shop link has to be set first. Changing
    // openPackShop.fn later would not change this copy.
    menus::openCoinShop.fn = menus::openPackShop.fn;
    menus::openBoosterShop.fn = [] {
        if (ShopAllUI* w = ShopAllUI::Instance()) {
            w->ShowShopAll();
            w->ShowBoosterShop();
        } else {
            LogWarning("the shop window does not exist");
        }
    };
    menus::openHeroShop.fn = [] {
        if (ShopAllUI* w = ShopAllUI::Instance())
            w->DirectShowShopHero();
        else
            LogWarning("the shop window does not exist");
    };
    // Brings the counters of both windows and the booster amounts up to date. Unlike the links
    // that open a window, it passes over a missing window or counter without a warning, as a
    // refresh has nothing to do when there is no display.
    menus::refreshCoins.fn = [] {
        if (ShopAllUI* w = ShopAllUI::Instance()) {
            if (CoinShowUI* c = w->Counter()) c->ShowNow();
            if (ShopBoosterUI* b = w->boosterUI.get()) b->ShowBoostersAmount();
        }
        if (HomeShopWindow* s = HomeShopWindow::Instance())
            if (CoinShowNew* c = s->coinCounter.get()) c->ShowNow();
    };
    // A broken booster crate opens the booster page; closing it restarts the countdown.
    SupplyBox::showFreeBoosterShop = [] {
        // The result tells the crate whether a shop was opened: false means there is no window,
        // and nothing has been shown.
        ShopAllUI* w = ShopAllUI::Instance();
        if (!w) return false;
        w->ShowShopAll();
        w->ShowBoosterShop();
        if (ShopBoosterUI* b = w->boosterUI.get()) b->ShowShop(1);
        return true;
    };
}

// Can be called from more than one scene: a window is built only when the engine finds no
// persistent one, so a second call adds no duplicate. The links are assigned on each call in any
// case.
void EnsureShopObjects(Scene& scene) {
    Engine& engine = Engine::current();
    if (!engine.FindPersistent<ShopAllUI>()) BuildShopAllWindow(scene);
    if (!engine.FindPersistent<HomeShopWindow>()) BuildHomeShopWindow(scene);
    InstallShopLinks();
}

namespace {
// Opens one of the windows (RB_SHOP_PREVIEW: boosters, heroes, upgrade, offer, coins, items) with
// some coins, so each look can be checked from a screenshot.
class ShopPreview : public Component {
  public:
    // Without the variable the preview shows the boosters, and a value it doesn't know ends in
    // that same last branch.
    void Start() override {
        const char* env = std::getenv("RB_SHOP_PREVIEW");
        const std::string what = env ? env : "boosters";
        GameData* gd = GameData::Instance();
        if (gd) {
            // Gives the screens something to show: a coin balance and stocks for boosters 0 and 2.
            // This overwrites whatever GameData held for them.
            gd->SetCoin(4850);
            gd->SetFirstTutorialDone(true);
            gd->SetBooster(0, 3);
            gd->SetBooster(2, 1);
        }
        ShopAllUI* w = ShopAllUI::Instance();
        HomeShopWindow* s = HomeShopWindow::Instance();
        if (what == "coins" || what == "items") {
            if (s) {
                s->ShowCoinButton(true);
                s->ResetShop();
                // The 2 is the id of the items tab, not its position in the row.
                if (what == "items") s->ClickSelectShop(2);
            }
        } else if (what == "offer") {
            // Forced, so the waiting time between two offers can't keep the preview empty.
            if (w && w->saleOffUI) w->saleOffUI->ShowPanel(true);
        } else if (w) {
            if (what == "heroes" || what == "upgrade") {
                // Unlocking comes first, so that the hero is owned by the time the page opens; the
                // upgrade group is shown for owned heroes, and a hero still to be bought would
                // bring up the buy group instead.
                if (what == "upgrade" && gd) {
                    gd->UnlockHero(5);
                    gd->UpgradeHero(5, true);
                    gd->UpgradeHero(5, true);
                    GameConfig::SetUsingHero(5);
                }
                w->DirectShowShopHero();
                if (w->scrView) w->scrView->SnapTo(ShopAllUI::kHeroPage, false);
                // Runs after the page is open, so this choice replaces whichever hero the page had
                // picked itself: 5, unlocked above, for the upgrade look, and 3 for the plain
                // heroes look.
                if (ShopHeroesUI* h = w->heroesUI.get()) h->ShowHero(what == "upgrade" ? 5 : 3);
            } else {
                w->ShowShopAll();
                if (ShopBoosterUI* b = w->boosterUI.get())
                    if (BoosterItem* item = b->Item(2)) item->Select();
            }
        }
    }
};
}  // namespace

// Sets up a scene that can run the shop without the rest of the game. The config, data and music
// objects are created only if they don't exist yet, and before the windows, which depend on them.
// ShopPreview is added last because its Start looks up both windows and the game data.
void BuildShopPreviewScene(Scene& scene) {
    Engine& engine = Engine::current();
    if (!engine.FindPersistent<GameConfig>()) scene.CreateObject("GameConfig")->AddComponent<GameConfig>();
    if (!engine.FindPersistent<GameData>()) scene.CreateObject("GameData")->AddComponent<GameData>();
    if (!engine.FindPersistent<GameMusicPlayer>())
        scene.CreateObject("GameMusicPlayer")->AddComponent<GameMusicPlayer>();
    EnsureAdsObjects(scene);
    EnsureShopObjects(scene);
    scene.CreateObject("MainCamera")->AddComponent<ViewCamera>();
    GameObject* bg = CreateCanvas(scene, "PreviewBackground");
    AddLabel(bg, "Hint", Anchor::Bottom, {0, 30}, {1200, 60}, "Shop preview", LabelStyle::Hud(36));
    scene.CreateObject("ShopPreview")->AddComponent<ShopPreview>();
}

}  // namespace rb
