// The "menu" scene: worlds and levels, options, the daily reward, the lucky spin and the daily
// missions, top to bottom. The hero card's figure is a skeleton animation of our own; the rest is
// vector drawings and tweens.
#include <cmath>

#include "menus/DailyMissionPanel.h"
#include "menus/LuckySpinUI.h"
#include "menus/MenuExtras.h"
#include "menus/MenuHeroCard.h"
#include "menus/MenuUI.h"
#include "menus/Showcase.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/View.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiFit.h"
#include "platform/ui/UiSafeArea.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "sound/GameMusicPlayer.h"
#include "widgets/MenuLinks.h"

namespace rb {

using namespace ui;

namespace {

// Used for amounts and chosen values. The lock veil below serves two places, a locked world card
// and a collected day, so changing it changes both. Locked level tiles carry a darker colour of
// their own.
constexpr Color kGoldText{1.0f, 0.84f, 0.30f, 1};
constexpr Color kCardBack{0.18f, 0.21f, 0.40f, 1};
constexpr Color kRow{0.20f, 0.24f, 0.44f, 1};
constexpr Color kLockVeil{0.05f, 0.06f, 0.14f, 0.72f};

// ---- drawings ----

// A world's picture: its sky, hills and a skyline in the world's colours.
class WorldPicture : public UiGraphic {
  public:
    int world = 0;
    // Paints back to front, so the order of the calls is the depth: upper sky, lower sky, sun,
    // skyline, hills, bottom strip. The y axis grows upwards, so r.min.y is the foot of the
    // picture. Sizes are mostly fractions of the rectangle, which lets the picture follow a
    // resized card; the corner radius is fixed at 30.
    void Paint(const ui::Paint& p) override {
        static const Color kSkies[][2] = {
            {{0.36f, 0.64f, 0.98f, 1}, {0.70f, 0.88f, 1.0f, 1}},
            {{0.95f, 0.48f, 0.30f, 1}, {1.0f, 0.78f, 0.45f, 1}},
            {{0.20f, 0.18f, 0.42f, 1}, {0.55f, 0.36f, 0.70f, 1}},
            {{0.58f, 0.10f, 0.20f, 1}, {0.95f, 0.45f, 0.35f, 1}},
            {{0.12f, 0.16f, 0.30f, 1}, {0.30f, 0.40f, 0.62f, 1}},
            {{0.10f, 0.30f, 0.60f, 1}, {0.45f, 0.72f, 0.95f, 1}},
            {{0.26f, 0.36f, 0.18f, 1}, {0.62f, 0.72f, 0.40f, 1}},
            {{0.90f, 0.62f, 0.25f, 1}, {1.0f, 0.88f, 0.55f, 1}},
            {{0.30f, 0.48f, 0.62f, 1}, {0.80f, 0.90f, 0.96f, 1}},
        };
        // Worlds past the table start it again: world 9 gets row 0. The added 9 keeps a negative
        // index inside the table, as -1 % 9 is -1 in C++, and -1 + 9 gives row 8. The 9 has to
        // match the number of rows above.
        const auto& sky = kSkies[static_cast<size_t>(((world % 9) + 9) % 9)];
        const Rect r = p.rect;
        const float rad = 30;
        p.FillRoundedRect(r, rad, sky[0]);
        Rect low = r;
        low.max.y = r.min.y + r.height() * 0.62f;
        p.FillRoundedRect(low, rad, sky[1]);
        p.FillCircle({r.min.x + r.width() * 0.76f, r.min.y + r.height() * 0.74f}, r.height() * 0.10f,
                     Color(1, 0.97f, 0.80f, 0.9f));
        // Skyline blocks.
        const Color city = ui::Shaded(sky[0], 0.55f);
        // Seven blocks, each 0.10 of the width, start 0.13 apart, which leaves gaps of 0.03. The
        // last one starts at 0.05 + 0.78 = 0.83 and ends at 0.93, still inside the picture.
        for (int i = 0; i < 7; ++i) {
            const float x0 = r.min.x + r.width() * (0.05f + 0.13f * static_cast<float>(i));
            // The remainder picks one of four heights, 0.18, 0.27, 0.36 or 0.45 of the picture,
            // without any random numbers, so a world looks the same at each paint. World 0 runs 0,
            // 1, 2, 3, 0, 1, 2; world 1 starts at 3 and has another outline.
            const float hgt = r.height() * (0.18f + 0.09f * static_cast<float>((i * 5 + world * 3) % 4));
            p.FillRoundedRect({{x0, r.min.y + r.height() * 0.25f},
                               {x0 + r.width() * 0.10f, r.min.y + r.height() * 0.25f + hgt}},
                              6, city);
        }
        // Rolling ground.
        std::vector<Vec2> hill;
        // 24 segments give 25 points along the top of the hills. The factor 6.3 is close to a full
        // turn, so about one wave fits the width, and the world number shifts its phase. The line
        // stays between 0.21 and 0.31 of the height.
        const int segs = 24;
        for (int i = 0; i <= segs; ++i) {
            const float f = static_cast<float>(i) / segs;
            hill.push_back(
                {r.min.x + r.width() * f,
                 r.min.y + r.height() * (0.26f + 0.05f * std::sin(f * 6.3f + static_cast<float>(world)))});
        }
        // The polygon has square lower corners, so it stops one radius above the foot of the
        // picture, where it can't stick out of the rounded card. The strip painted last is two
        // radii high and closes the rest with rounded corners. It uses the same colour, so the two
        // read as one piece of ground.
        hill.push_back({r.max.x, r.min.y + rad});
        hill.push_back({r.min.x, r.min.y + rad});
        p.FillPolygon(hill, ui::Shaded(sky[1], 0.42f));
        Rect bottom = r;
        bottom.max.y = r.min.y + rad * 2;
        p.FillRoundedRect(bottom, rad, ui::Shaded(sky[1], 0.42f));
    }
};

// ---- small builders ----

template <class T>
void OnClick(UiButton* b, T* target, void (T::*fn)()) {
    // The handler keeps a Ref, not a raw pointer, and asks it at each click. When the Ref gives
    // null, the click does nothing. The method must take no arguments and return void; anything
    // else needs its own lambda, as the Collect button has.
    Ref<T> ref = target;
    b->onClick.Add([ref, fn] {
        if (T* t = ref.get()) (t->*fn)();
    });
}

// Adds a second handler beside the button's action, so the sound and the action don't depend on
// each other. The player is looked up at the click, not here: the menu can be built without one,
// and the button is then silent.
void ButtonSound(UiButton* b) {
    b->onClick.Add([] {
        if (auto* m = GameMusicPlayer::Instance()) m->PlayButtonSound();
    });
}

// Starts from the Hud style, where Plain below starts from the default LabelStyle. Captions and
// amounts use this one; quieter lines of text, such as the best endless result, use Plain.
LabelStyle Caption(float size, Color c = theme::Text, TextAlign align = TextAlign::Center) {
    LabelStyle s = LabelStyle::Hud(size);
    s.color = c;
    s.align = align;
    return s;
}

LabelStyle Plain(float size, Color c = theme::Text, TextAlign align = TextAlign::Center) {
    LabelStyle s;
    s.size = size;
    s.color = c;
    s.align = align;
    return s;
}

// A dimmed full-screen layer with a card in its middle, and a ribbon title on the card.
struct Dialog {
    // The layer is the part to switch on and off, as it holds the dim and the card together.
    // Contents go on the card, so that they scale with it.
    UiRect* layer;
    UiImage* card;
    UiLabel* title;
};

// Builds the dialog hidden and gives back its parts; the caller stores the layer as its panel and
// fills the card. The callers here pass an empty title and bind the returned label to a language
// key, so the "[b]" prefix stands alone until then.
Dialog MakeDialog(Parent parent, const char* name, Vec2 size, Color ribbon, const std::string& title) {
    UiRect* layer = AddStretch(parent, name);
    AddImage(layer, "Dim", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    // Designed for 16:9; narrower screens get the whole card, smaller (with its close button).
    UiRect* fit = AddStretch(layer, "Fit");
    // The fit holds the card but not the dim, which therefore still covers the whole screen when
    // the card shrinks. The extra 140 leaves 70 on each side of the centred card, and the close
    // button sticks out by 34 of that. Options, 1000 wide, asks for 1140.
    fit->gameObject()->AddComponent<UiFit>()->content = {size.x + 140, 0};
    // Below the top centre, which the banner ad keeps.
    UiImage* card = AddImage(fit, "Card", Anchor::Center, {0, -55}, size, ImageStyle::Card());
    ImageStyle rs = ImageStyle::Chip(ribbon);
    rs.cornerRadius = 36;
    rs.bevel = 8;
    rs.gloss = 0.6f;
    // The ribbon leaves 130 free on each side but never grows beyond 720. For the 1000 wide
    // options card, 740 is cut to 720; a card narrower than 980 would get a shorter ribbon.
    UiImage* rib = AddImage(card, "Ribbon", Anchor::Top, {0, -18}, {std::min(size.x - 260, 720.0f), 106}, rs);
    UiLabel* t = AddLabel(rib, "Title", Anchor::Stretch, {}, {-40, -10}, "[b]" + title, Caption(58));
    // The card's growth and the layer's fade share the name "show", so they belong to one opening
    // effect. The scale is on the card alone: on the layer it would shrink the dim too and bare
    // the screen's edges.
    AddScaleTween(card, {0.85f, 0.85f}, {1, 1}, 0.28f, Ease::Kind::OutBack, "show");
    AddAlphaTween(layer, 0, 1, 0.18f, Ease::Kind::Linear, "show");
    // Switched off last, once its parts are in place. Whoever owns the panel has to activate the
    // layer to open the dialog.
    layer->gameObject()->SetActive(false);
    return {layer, card, t};
}

// The positive offset pushes the button 34 beyond the card's top right corner. It comes back with
// no action and no trace name; the caller adds both and also names it as the window's back button.
UiButton* CloseButton(Parent card) {
    ButtonStyle st = ButtonStyle::Round(Icon::Cross, theme::Red);
    st.iconSize = 50;
    return AddButton(card, "Close", Anchor::TopRight, {34, 34}, {104, 104}, "", st);
}

// Like the close button, it comes without an action or a trace name, and the caller has to add
// them.
UiButton* BackButton(Parent parent, const char* name) {
    ButtonStyle st = ButtonStyle::Round(Icon::Back, theme::PanelLight);
    st.iconSize = 60;
    return AddButton(parent, name, Anchor::TopLeft, {36, -30}, {120, 120}, "", st);
}

// A big menu button with an icon at its left.
UiButton* MenuButton(Parent parent, const char* name, Anchor a, Vec2 at, Vec2 size, Icon icon,
                     ButtonStyle st) {
    // The style came by value, so setting its text size leaves the caller's copy alone. Any size
    // the caller chose is replaced by 54.
    st.textSize = 54;
    UiButton* b = AddButton(parent, name, a, at, size, "", st);
    // The icon and the room left for it follow the button's height. At 150 high the icon is 82.5
    // across, and the label is narrowed by 105 and moved 42 to the right, so the text is centred
    // in the part beside the icon.
    AddIcon(b, "Glyph", Anchor::Left, {34, 4}, {size.y * 0.55f, size.y * 0.55f}, icon, theme::Text);
    if (b->label)
        if (auto* r = b->label->GetComponent<UiRect>())
            r->Set(Anchor::Stretch, {size.y * 0.28f, 0}, {-size.y * 0.7f, -10});
    return b;
}

// A round button with a caption under it and a red mark at its corner.
UiButton* RoundWithCaption(Parent parent, const char* name, Anchor a, Vec2 at, Icon icon, Color c,
                           UiLabel** caption, UiRect** mark) {
    // The caption and the mark are handed back through pointers, and a null pointer means that the
    // part isn't built. The caption is empty at first; the caller binds it to a language key.
    ButtonStyle st = ButtonStyle::Round(icon, c);
    st.iconSize = 74;
    UiButton* b = AddButton(parent, name, a, at, {150, 150}, "", st);
    // Narrower than the dock's spacing (242), so that neighbouring captions stay apart.
    if (caption) *caption = AddLabel(b, "Caption", Anchor::Bottom, {0, -58}, {206, 50}, "", Caption(34));
    // Shop, Heroes and Tutorial pass null here and have no mark. For the others the mark is built
    // hidden, and the screen behind the button gets it as its tickicon to switch on and off.
    if (mark) {
        UiRect* m = AddRect(b, "Mark", Anchor::TopRight, {6, 6}, {52, 52});
        AddImage(m, "Dot", Anchor::Stretch, {}, {},
                 {.color = theme::Red,
                  .shape = UiImage::Shape::Circle,
                  .outlineColor = Color::White(),
                  .outlineWidth = 4,
                  .raycastTarget = false});
        AddIcon(m, "Tick", Anchor::Center, {}, {30, 30}, Icon::Check, theme::Text);
        // Loop and ping-pong together make the mark swell to 1.18 and shrink back without a jump
        // at the end of each round.
        UiScaleTween* pulse = AddScaleTween(m, {1, 1}, {1.18f, 1.18f}, 0.5f, Ease::Kind::InOutQuad);
        pulse->loop = true;
        pulse->pingPong = true;
        pulse->playOnStart = true;
        m->gameObject()->SetActive(false);
        *mark = m;
    }
    return b;
}

// Builds the counter and also fills ui->lbCoin and ui->coinChip. The chip's position is repeated
// in the two shake tweens below, so moving the chip means changing all three places, or a shake
// would throw it back to the old spot.
UiRect* CoinChip(Parent parent, MenuUI* ui) {
    UiRect* chip = AddRect(parent, "Coins", Anchor::TopLeft, {190, -40}, {330, 92});
    AddImage(chip, "Plate", Anchor::Stretch, {}, {}, ImageStyle::Chip(Color(0.06f, 0.08f, 0.20f, 0.85f)));
    AddIcon(chip, "Coin", Anchor::Left, {8, 0}, {80, 80}, Icon::Coin, theme::Gold);
    ui->lbCoin =
        AddLabel(chip, "Amount", Anchor::Stretch, {20, 0}, {-170, 0}, "[b]0", Caption(46, kGoldText));
    ButtonStyle plus = ButtonStyle::Round(Icon::Plus, theme::Green);
    plus.iconSize = 44;
    UiButton* add = AddButton(chip, "More", Anchor::Right, {-6, 0}, {76, 76}, "", plus);
    add->traceName = "menu.coins";
    // The shop function is read when the button is pressed, not when the menu is built, so one
    // installed later is still the one that opens.
    add->onClick.Add([] { menus::openCoinShop(); });
    // Shaken when a price is out of reach.
    UiMoveTween* shake = AddMoveTween(chip, {190, -40}, {214, -40}, 0.06f, Ease::Kind::InOutQuad, "shake");
    // This tween loops and has no end of its own; the second one ends it. Started together, the
    // shake does six legs of 0.06 s in the 0.36 s the other waits. That one then takes 0.06 s, and
    // its finish stops the loop after about 0.42 s.
    shake->pingPong = true;
    shake->loop = true;
    UiMoveTween* settle = AddMoveTween(chip, {214, -40}, {190, -40}, 0.06f, Ease::Kind::InOutQuad, "shake");
    settle->delay = 0.36f;
    settle->onFinished = [s = Ref<UiMoveTween>(shake)] {
        if (UiMoveTween* t = s.get()) t->Stop();
    };
    ui->coinChip = chip;
    return chip;
}

// How many children are not on their way out: rows replaced this frame stay children until it ends.
int LiveChildren(GameObject* parent) {
    // With ten old level buttons destroyed in this frame and three new ones added, childCount()
    // gives 13 and this gives 3. Trace names use this count so that they start again at 1 when a
    // list is refilled.
    int n = 0;
    for (GameObject* c : parent->transform().children()) n += c->destroyed() ? 0 : 1;
    return n;
}

// ---- main panel ----

void BuildMainPanel(Parent root, MenuUI* ui, MenuMultiLanguage* lang, LuckySpinUI* spin,
                    DailyMissionPanel* missions) {
    // The panel only gets its fixed parts here; texts come from the language bindings, and labels
    // such as currLevel and bestEndless are left empty for MenuUI. The spin and missions
    // components must already exist, as their buttons and marks are wired to them here.
    UiRect* main = AddStretch(root, "MenuPanel");
    ui->menuPanel = main;

    // Two heroes fight on the right, beside the column and over the dock; shown with this panel.
    UiRect* visual = AddStretch(main, "Showcase");
    // The stage looks for the VisualMenu at once, so that object has to be in the scene before
    // this panel is built. That is why BuildMenuUIScene sets up the showcase first.
    auto* stage = visual->gameObject()->AddComponent<ShowcaseStage>();
    stage->showcase = ui->scene()->FindObjectOfType<VisualMenu>();
    stage->bottomBand = 0.3f;
    ui->mVisual = visual;
    visual->gameObject()->SetActive(false);

    // What sits at the screen's edges keeps clear of a notch and the system bars.
    UiRect* safe = AddSafeArea(main->gameObject());

    // Left column: the ways into a match.
    UiRect* col = AddRect(safe, "Column", Anchor::Left, {110, -30}, {700, 760});
    AddLabel(col, "Logo", Anchor::Top, {0, 0}, {700, 150}, "[b]RAGBRAWL", LabelStyle::Title(124));
    UiButton* cont =
        MenuButton(col, "Continue", Anchor::Top, {0, -190}, {640, 150}, Icon::Play, ButtonStyle::Primary());
    // The button was built with an empty text. Binding it to a key lets the language component
    // fill it, which is also why no words are written into the layout.
    lang->Bind("lbcontinue", cont);
    cont->traceName = "menu.continue";
    OnClick(cont, ui, &MenuUI::Continue);
    ButtonSound(cont);
    ui->currLevel =
        AddLabel(col, "CurrentLevel", Anchor::Top, {0, -346}, {640, 50}, "", Plain(36, theme::Muted));
    UiButton* campaign =
        MenuButton(col, "Campaign", Anchor::Top, {0, -410}, {640, 130}, Icon::Star, ButtonStyle::Secondary());
    lang->Bind("lbselectlevel", campaign);
    campaign->traceName = "menu.levels";
    OnClick(campaign, ui, &MenuUI::SelectLevels);
    ButtonSound(campaign);
    UiButton* endless = MenuButton(col, "Endless", Anchor::Top, {0, -560}, {640, 130}, Icon::Lightning,
                                   ButtonStyle::Warning());
    lang->Bind("lbendless", endless);
    endless->traceName = "menu.endless";
    OnClick(endless, ui, &MenuUI::Endless);
    ButtonSound(endless);
    ui->bestEndless =
        AddLabel(col, "BestEndless", Anchor::Top, {0, -696}, {640, 50}, "", Plain(36, theme::Muted));

    // Right of the column, under the banner: a hero to look at, and a way to the heroes page.
    AddMenuHeroCard(safe, Anchor::TopLeft, {830, -150}, lang);

    // Top bar.
    UiButton* exit = AddButton(safe, "Exit", Anchor::TopLeft, {36, -30}, {120, 120}, "",
                               ButtonStyle::Round(Icon::Back, theme::PanelLight));
    exit->traceName = "menu.home";
    // In spite of its object name, this button goes back to the home screen. Quitting the
    // application is a separate button, also called Exit, in the options dialog.
    OnClick(exit, ui, &MenuUI::BackToHome);
    CoinChip(safe, ui);
    ButtonStyle gear = ButtonStyle::Round(Icon::Gear, theme::PanelLight);
    gear.iconSize = 70;
    UiButton* options = AddButton(safe, "Options", Anchor::TopRight, {-36, -30}, {120, 120}, "", gear);
    options->traceName = "menu.options";
    OnClick(options, ui, &MenuUI::Options);
    ButtonSound(options);
    ButtonStyle dailyStyle = ButtonStyle::Round(Icon::Gift, theme::Orange);
    dailyStyle.iconSize = 70;
    UiButton* daily = AddButton(safe, "Daily", Anchor::TopRight, {-176, -30}, {120, 120}, "", dailyStyle);
    daily->traceName = "menu.daily";
    OnClick(daily, ui, &MenuUI::OpenDailyReward);
    ButtonSound(daily);

    // Bottom right: the meta screens, each with its caption.
    UiRect* dock = AddRect(safe, "Dock", Anchor::BottomRight, {-30, 70}, {1120, 200});
    // Both variables are reused for each button in turn, so a caption or mark must be bound or
    // stored before the next call overwrites it. The calls that pass nullptr for the mark leave
    // the variable pointing at the missions' mark, so it must not be read after them.
    UiLabel* cap = nullptr;
    UiRect* mark = nullptr;
    UiButton* spinB =
        RoundWithCaption(dock, "Spin", Anchor::Left, {0, 20}, Icon::Gift, theme::Purple, &cap, &mark);
    lang->Add(cap, "lbspinpopuptitle", MultiLanguage::Form::Bold);
    spin->tickicon = mark;
    spinB->traceName = "menu.spin";
    OnClick(spinB, spin, &LuckySpinUI::ShowLuckySpin);
    ButtonSound(spinB);
    UiButton* dm =
        RoundWithCaption(dock, "Missions", Anchor::Left, {242, 20}, Icon::Check, theme::Green, &cap, &mark);
    lang->Bind("lbdailymission", cap);
    missions->tickicon = mark;
    dm->traceName = "menu.missions";
    OnClick(dm, missions, &DailyMissionPanel::OpenPanel);
    ButtonSound(dm);
    UiButton* shop =
        RoundWithCaption(dock, "Shop", Anchor::Left, {484, 20}, Icon::Coin, theme::Orange, &cap, nullptr);
    lang->Add(cap, "shopbtmenu", MultiLanguage::Form::Bold);
    shop->traceName = "menu.shop";
    OnClick(shop, ui, &MenuUI::ShopBooster);
    ButtonSound(shop);
    UiButton* heroes =
        RoundWithCaption(dock, "Heroes", Anchor::Left, {726, 20}, Icon::Shield, theme::Blue, &cap, nullptr);
    lang->Add(cap, "shopheroes", MultiLanguage::Form::Bold);
    heroes->traceName = "menu.heroes";
    OnClick(heroes, ui, &MenuUI::ShopHeroes);
    ButtonSound(heroes);
    UiButton* tut =
        RoundWithCaption(dock, "Tutorial", Anchor::Left, {968, 20}, Icon::Play, theme::Red, &cap, nullptr);
    lang->Bind("lbhelp", cap);
    tut->traceName = "menu.tutorial";
    OnClick(tut, ui, &MenuUI::LoadTutorial);
    ButtonSound(tut);
    ui->tutorialButton = tut;
}

// ---- worlds and levels ----

WorldItem* MakeWorldCard(MenuUI& ui, GameObject* parent) {
    // The children already there give the card's index, so the first card is 0 and the order of
    // creation decides which picture it shows. The object name counts from 0, the trace names from
    // 1. The card comes back without texts; the item's labels are there to be filled.
    const int index = static_cast<int>(parent->transform().childCount());
    UiRect* root = AddRect(parent, "World" + std::to_string(index), Anchor::Center, {}, {600, 660});
    auto* item = root->gameObject()->AddComponent<WorldItem>();
    item->mUI = &ui;
    UiButton* face = AddButton(root, "Face", Anchor::Stretch, {}, {}, "",
                               {.color = kCardBack, .cornerRadius = 44, .bevel = 12, .gloss = 0.25f});
    face->pressedScale = 0.97f;
    face->traceName = "world." + std::to_string(index + 1);
    OnClick(face, item, &WorldItem::Select);
    UiRect* pic = AddRect(face, "m" + std::to_string(index), Anchor::Top, {0, -26}, {548, 420});
    auto* picture = pic->gameObject()->AddComponent<WorldPicture>();
    picture->world = index;
    // The picture lies over the card's button. If it took presses, most of the card's upper half
    // would not react to a tap.
    picture->raycastTarget = false;
    AddImage(face, "NamePlate", Anchor::Top, {0, -400}, {420, 84},
             ImageStyle::Chip(Color(0.06f, 0.08f, 0.20f, 0.9f)));
    item->lbName = AddLabel(face, "Name", Anchor::Top, {0, -408}, {400, 70}, "", Caption(50));
    item->lbTheme = AddLabel(face, "Theme", Anchor::Top, {0, -486}, {500, 56}, "", Plain(38, theme::Muted));
    UiRect* stars = AddRect(face, "Stars", Anchor::Bottom, {0, 30}, {300, 80});
    AddIcon(stars, "Star", Anchor::Left, {20, 0}, {76, 76}, Icon::Star, theme::Gold);
    item->lbStar = AddLabel(stars, "Count", Anchor::Stretch, {50, 0}, {-100, 0}, "", Caption(48, kGoldText));

    // The lock: a veil with the price and the free try.
    UiRect* lock = AddStretch(root, "Locker");
    item->locker = lock;
    AddImage(lock, "Veil", Anchor::Stretch, {}, {},
             {.color = kLockVeil, .cornerRadius = 44, .raycastTarget = false});
    AddIcon(lock, "Lock", Anchor::Top, {0, -120}, {170, 170}, Icon::Lock, Color(1, 1, 1, 0.92f));
    ButtonStyle buy = ButtonStyle::Primary();
    buy.textSize = 48;
    UiButton* unlock = AddButton(lock, "Unlock", Anchor::Bottom, {0, 176}, {400, 116}, "", buy);
    AddIcon(unlock, "Coin", Anchor::Left, {28, 4}, {64, 64}, Icon::Coin, theme::Gold);
    // The unlock button's own label serves as the price label, so writing the price changes the
    // button's text. It is then narrowed and moved to the right to make room for the coin.
    item->lbprice = unlock->label.get();
    if (auto* r = unlock->label->GetComponent<UiRect>()) r->Set(Anchor::Stretch, {36, 0}, {-110, -10});
    unlock->traceName = "world." + std::to_string(index + 1) + ".unlock";
    // The same method as the card's face, so a tap on the price and a tap on the card take one
    // path.
    OnClick(unlock, item, &WorldItem::Select);
    ButtonStyle tryStyle = ButtonStyle::Secondary();
    tryStyle.textSize = 40;
    UiButton* tryFree = AddButton(lock, "TryFree", Anchor::Bottom, {0, 46}, {400, 100}, "", tryStyle);
    AddIcon(tryFree, "Video", Anchor::Left, {26, 2}, {56, 56}, Icon::Video, theme::Text);
    item->lbfreetryworld = tryFree->label.get();
    if (auto* r = tryFree->label->GetComponent<UiRect>()) r->Set(Anchor::Stretch, {34, 0}, {-100, -10});
    tryFree->traceName = "world." + std::to_string(index + 1) + ".try";
    OnClick(tryFree, item, &WorldItem::TryForFree);
    return item;
}

LevelItem* MakeLevelButton(MenuUI& ui, GameObject* parent) {
    // Unlike the trace name below, this index also counts buttons that are on their way out. After
    // a refill in the same frame the object may be called Level10 while its trace name is level.1.
    const int index = static_cast<int>(parent->transform().childCount());
    // The same size as the grid cells in BuildLevelSelect; change the two together.
    UiRect* root = AddRect(parent, "Level" + std::to_string(index), Anchor::Center, {}, {220, 230});
    auto* item = root->gameObject()->AddComponent<LevelItem>();
    item->mUI = &ui;
    UiButton* face = AddButton(root, "Face", Anchor::Stretch, {}, {}, "",
                               {.color = theme::Blue, .cornerRadius = 40, .bevel = 12, .textSize = 90});
    item->lbName = face->label.get();
    if (auto* r = face->label->GetComponent<UiRect>()) r->Set(Anchor::Top, {0, -18}, {200, 120});
    face->traceName = "level." + std::to_string(LiveChildren(parent));  // counts this one
    OnClick(face, item, &LevelItem::SelectItem);
    ButtonSound(face);
    UiImage* plate = AddImage(face, "StarPlate", Anchor::Bottom, {0, 22}, {188, 62},
                              ImageStyle::Chip(Color(0.05f, 0.07f, 0.20f, 0.55f)));
    // The stars are stored from left to right at -56, 0 and 56, so the first entry is the left
    // one. The middle star is 60 instead of 50 and sits 4 higher.
    for (int s = 0; s < 3; ++s) {
        const float big = s == 1 ? 60.0f : 50.0f;
        UiImage* star = AddIcon(plate, "Star" + std::to_string(s), Anchor::Center,
                                {(s - 1) * 56.0f, s == 1 ? 4.0f : 0.0f}, {big, big}, Icon::Star, theme::Gold);
        item->stars.push_back(star);
    }
    // Locked: the whole tile goes dark behind a padlock (on the tile's button, which says why).
    UiRect* lock = AddStretch(face, "Locker");
    item->locker = lock;
    AddImage(lock, "Veil", Anchor::Stretch, {}, {},
             {.color = Color(0.10f, 0.12f, 0.26f, 0.94f),
              .cornerRadius = 40,
              .outlineColor = Color(1, 1, 1, 0.08f),
              .outlineWidth = 3,
              .raycastTarget = false});
    AddIcon(lock, "Lock", Anchor::Center, {0, 6}, {104, 104}, Icon::Lock, Color(0.75f, 0.80f, 0.95f, 0.9f));
    return item;
}

void BuildLevelSelect(Parent root, MenuUI* ui, MenuMultiLanguage* lang) {
    // Worlds and levels are two panels under one parent. The parent decides whether the selection
    // is open at all, and the two children decide which step of it shows.
    UiRect* sel = AddStretch(root, "SelectLevels");
    ui->selectLevelsPanel = sel;

    UiRect* worlds = AddStretch(sel, "Worlds");
    ui->worldsPanel = worlds;
    UiRect* worldsSafe = AddSafeArea(worlds->gameObject());
    UiLabel* title =
        AddLabel(worldsSafe, "Title", Anchor::Top, {0, -130}, {900, 100}, "", LabelStyle::Title(72));
    lang->Bind("lbselectworld", title);
    UiButton* back = BackButton(worldsSafe, "Back");
    back->traceName = "worlds.back";
    // Each step has a window of its own with its own back button. From the levels it leads to the
    // worlds, and from the worlds to the main panel, so going back undoes one step at a time.
    auto* worldsWindow = worlds->gameObject()->AddComponent<UiWindow>();
    worldsWindow->name = "worlds";
    worldsWindow->backButton = back;
    OnClick(back, ui, &MenuUI::BackToMenu);
    ButtonSound(back);
    UiScrollSnap* list =
        AddScrollSnap(worldsSafe, "WorldList", Anchor::MiddleStretch, {0, -10}, {0, 700}, 60);
    ui->worldScrollView = list;
    list->traceName = "worlds.list";
    // Hands over the function that makes a card, not a card. MenuUI calls it with the parent to
    // fill, so the list can be built from the game's data and not from this layout. The level
    // buttons and mission rows work the same way.
    ui->worldItemPrefab = MakeWorldCard;
    ButtonStyle selStyle = ButtonStyle::Primary();
    selStyle.textSize = 58;
    UiButton* select = AddButton(worldsSafe, "Select", Anchor::Bottom, {0, 46}, {460, 130}, "", selStyle);
    ui->lbSelect = select->label.get();
    select->traceName = "worlds.select";
    OnClick(select, ui, &MenuUI::SelectLevel);
    ButtonSound(select);
    ButtonStyle arrow = ButtonStyle::Round(Icon::Arrow, theme::PanelLight);
    arrow.iconSize = 56;
    Ref<UiScrollSnap> listRef = list;
    UiButton* prev = AddButton(worldsSafe, "Prev", Anchor::Left, {40, 20}, {110, 110}, "", arrow);
    prev->traceName = "worlds.prev";
    // The arrow drawing points to the right, so the previous button turns its icon by half a turn.
    // Only the icon is turned; turning the button would move its shading too.
    if (auto* icon = prev->gameObject()->transform().Find("Icon")) icon->transform().localRotation = kPi;
    prev->onClick.Add([listRef] {
        // Held at the first card: from index 0 the step gives -1, which max turns back into 0. The
        // next button does the same at the far end, where with nine cards a step from 8 stays at
        // 8.
        if (UiScrollSnap* s = listRef.get()) s->SnapTo(std::max(0, s->targetIndex() - 1));
    });
    UiButton* next = AddButton(worldsSafe, "Next", Anchor::Right, {-40, 20}, {110, 110}, "", arrow);
    next->traceName = "worlds.next";
    next->onClick.Add([listRef] {
        if (UiScrollSnap* s = listRef.get()) s->SnapTo(std::min(s->itemCount() - 1, s->targetIndex() + 1));
    });

    UiRect* levels = AddStretch(sel, "Levels");
    ui->levelsPanel = levels;
    UiRect* levelsSafe = AddSafeArea(levels->gameObject());
    ui->lbWorldName =
        AddLabel(levelsSafe, "WorldName", Anchor::Top, {0, -128}, {900, 100}, "", LabelStyle::Title(72));
    UiButton* backLevels = BackButton(levelsSafe, "Back");
    backLevels->traceName = "levels.back";
    auto* levelsWindow = levels->gameObject()->AddComponent<UiWindow>();
    levelsWindow->name = "levels";
    levelsWindow->backButton = backLevels;
    OnClick(backLevels, ui, &MenuUI::ShowWorlds);
    ButtonSound(backLevels);
    UiImage* board = AddImage(levelsSafe, "Board", Anchor::Center, {0, -80}, {1460, 700}, ImageStyle::Card());
    // Five columns take 5 * 220 + 4 * 48 = 1292 of the 1380 left inside the board. Two rows need
    // 504 of the 620 in height; a third would need 778 and not fit.
    ui->gridLevels = AddGrid(board, "Grid", Anchor::Stretch, {}, {-80, -80}, {220, 230}, {48, 44}, 5);
    ui->levelItemPrefab = MakeLevelButton;
    // Only the levels are hidden inside the selection, and the worlds stay active. So when the
    // parent is first switched on, it is the world list that shows.
    levels->gameObject()->SetActive(false);
    sel->gameObject()->SetActive(false);
}

// ---- options ----

UiRect* OptionRow(Parent card, const char* name, float y, Icon icon, const char* field,
                  MenuMultiLanguage* lang) {
    // A row brings its icon and caption on the left; the caller puts the slider, switch or stepper
    // on the right. The caption ends at 384 of the 860. Rows are 100 high and the callers place
    // them 120 apart.
    UiRect* row = AddRect(card, name, Anchor::Top, {0, y}, {860, 100});
    AddImage(row, "Plate", Anchor::Stretch, {}, {},
             {.color = Color(1, 1, 1, 0.05f), .cornerRadius = 30, .raycastTarget = false});
    AddIcon(row, "Icon", Anchor::Left, {20, 0}, {64, 64}, icon, kGoldText);
    UiLabel* cap = AddLabel(row, "Caption", Anchor::Left, {104, 0}, {280, 80}, "",
                            Caption(42, theme::Text, TextAlign::Left));
    lang->Bind(field, cap);
    return row;
}

// Fills the right part of an option row and returns the empty label between the arrows, which
// MenuUI keeps to show the current choice. Measured from the row's left, Prev takes 404 to 480,
// the value 484 to 764 and Next 770 to 846, so a wider value would run under the arrows.
UiLabel* Stepper(Parent row, const std::string& traceName, MenuUI* ui, void (MenuUI::*prev)(),
                 void (MenuUI::*next)()) {
    ButtonStyle st = ButtonStyle::Round(Icon::Arrow, theme::Blue);
    st.iconSize = 40;
    UiButton* l = AddButton(row, "Prev", Anchor::Right, {-380, 0}, {76, 76}, "", st);
    if (auto* icon = l->gameObject()->transform().Find("Icon")) icon->transform().localRotation = kPi;
    l->traceName = traceName + ".prev";
    OnClick(l, ui, prev);
    UiButton* r = AddButton(row, "Next", Anchor::Right, {-14, 0}, {76, 76}, "", st);
    r->traceName = traceName + ".next";
    OnClick(r, ui, next);
    return AddLabel(row, "Value", Anchor::Right, {-96, 0}, {280, 70}, "", Caption(38, kGoldText));
}

void BuildOptions(Parent root, MenuUI* ui, MenuMultiLanguage* lang) {
    // Taller where the platform lets the game quit: the Exit button sits under the rows.
    Dialog d = MakeDialog(root, "Options", {1000, MenuUI::CanQuit() ? 930.0f : 800.0f}, theme::Blue, "");
    ui->optionsPanel = d.layer;
    auto* optionsWindow = d.layer->gameObject()->AddComponent<UiWindow>();
    optionsWindow->name = "options";
    lang->Bind("lboptions", d.title);
    UiRect* sound = OptionRow(d.card, "Sound", -130, Icon::Sound, "lbsound", lang);
    ui->slideSound = AddSlider(sound, "Slider", Anchor::Right, {-20, 0}, {440, 60}, 1, theme::Gold);
    ui->slideSound->traceName = "options.sound";
    // The new value isn't passed on, since UpdateSound takes no argument; the slider is kept in
    // slideSound for that. The music slider below is wired in the same way.
    ui->slideSound->onChange.Add([r = Ref<MenuUI>(ui)](float) {
        if (MenuUI* m = r.get()) m->UpdateSound();
    });
    UiRect* music = OptionRow(d.card, "Music", -250, Icon::Music, "lbmusic", lang);
    ui->slideMusic = AddSlider(music, "Slider", Anchor::Right, {-20, 0}, {440, 60}, 1, theme::Gold);
    ui->slideMusic->traceName = "options.music";
    ui->slideMusic->onChange.Add([r = Ref<MenuUI>(ui)](float) {
        if (MenuUI* m = r.get()) m->UpdateMusic();
    });
    UiRect* particles = OptionRow(d.card, "Particles", -370, Icon::Lightning, "lbparticles", lang);
    UiToggle* knob = AddToggle(particles, "Switch", Anchor::Right, {-20, 0}, {160, 72}, true);
    ui->onoroff = knob;
    knob->traceName = "options.particles";
    // Particles() isn't told the new value, so the comparison decides whether it should run. If
    // the setting is on and the player switches off, they differ and it runs. If the switch was
    // only brought in line with the stored setting, they are equal and the setting is left alone.
    knob->onChange.Add([r = Ref<MenuUI>(ui)](bool on) {
        // The switch has flipped itself; the setting follows it.
        if (GameConfig::Particles() != on)
            if (MenuUI* m = r.get()) m->Particles();
    });
    UiRect* language = OptionRow(d.card, "Language", -490, Icon::Gear, "lblanguage", lang);
    ui->lbLanguage = Stepper(language, "options.language", ui, &MenuUI::PrevLanguage, &MenuUI::NextLanguage);
    UiRect* control = OptionRow(d.card, "Control", -610, Icon::Play, "lbcontrol", lang);
    ui->lbControl = Stepper(control, "options.control", ui, &MenuUI::PrevControl, &MenuUI::NextControl);
    // Quitting the game: only built where an application may quit itself (not in a browser
    // tab, not on an iPhone).
    if (MenuUI::CanQuit()) {
        // The last row ends 710 below the card's top. With the card 930 high, this button's upper
        // edge lies 760 below it, so 50 stay free. On the 800 high card there would be no room for
        // it.
        UiButton* quit = MenuButton(d.card, "Exit", Anchor::Bottom, {0, 50}, {480, 120}, Icon::Back,
                                    ButtonStyle::Danger());
        lang->Bind("lbexit", quit);
        quit->traceName = "options.exit";
        OnClick(quit, ui, &MenuUI::Exit);
        ButtonSound(quit);
    }
    UiButton* close = CloseButton(d.card);
    close->traceName = "options.close";
    optionsWindow->backButton = close;
    OnClick(close, ui, &MenuUI::HideOptions);
    ButtonSound(close);
}

// ---- daily reward ----

void BuildDailyReward(Parent root, MenuUI* ui, MenuMultiLanguage* lang) {
    Dialog d = MakeDialog(root, "DailyBonus", {1560, 740}, theme::Orange, "");
    ui->dailyBonusPanel = d.layer;
    auto* dailyWindow = d.layer->gameObject()->AddComponent<UiWindow>();
    dailyWindow->name = "daily";
    lang->Bind("lbdailyreward", d.title);
    // Five cards of 264 at steps of 292 end at 1168 + 264 = 1432, inside the 1440 of the row. The
    // loop's five matches the entries of listDailyAmount.
    UiRect* row = AddRect(d.card, "Days", Anchor::Center, {0, 30}, {1440, 380});
    for (int k = 0; k < 5; ++k) {
        UiRect* slot = AddRect(row, "Day" + std::to_string(k), Anchor::Left, {k * 292.0f, 0}, {264, 360});
        auto* item = slot->gameObject()->AddComponent<DailyItem>();
        // Reaches 14 beyond the card on each side. It is added before the plate, so it lies behind
        // and shows as a rim. The gap between two cards is 28, which leaves room for that rim.
        UiRect* glow = AddStretch(slot, "Today", {-14, -14, -14, -14});
        AddImage(glow, "Glow", Anchor::Stretch, {}, {},
                 {.color = Color(1, 0.85f, 0.3f, 0.25f),
                  .cornerRadius = 46,
                  .outlineColor = theme::Gold,
                  .outlineWidth = 8,
                  .raycastTarget = false});
        UiScaleTween* pulse = AddScaleTween(glow, {1, 1}, {1.04f, 1.04f}, 0.6f, Ease::Kind::InOutQuad);
        pulse->loop = pulse->pingPong = pulse->playOnStart = true;
        item->masktoday = glow;
        AddImage(slot, "Plate", Anchor::Stretch, {}, {},
                 {.color = k == 4 ? theme::Purple : kCardBack,
                  .cornerRadius = 36,
                  .shadowColor = theme::Shadow,
                  .bevel = 10,
                  .gloss = 0.3f,
                  .raycastTarget = false});
        item->lbDay = AddLabel(slot, "Day", Anchor::Top, {0, -18}, {240, 60}, "", Caption(40));
        const int coins = k + 1 + (k == 4 ? 2 : 0);
        // At most five coins are drawn, so the cards show 1, 2, 3, 4 and 5. Subtracting half the
        // span centres the row: two coins stand at -17 and 17, five run from -68 to 68. Odd ones
        // sit 16 higher, which makes a small heap.
        for (int c = 0; c < std::min(coins, 5); ++c)
            AddIcon(slot, "Coin" + std::to_string(c), Anchor::Center,
                    {(c - (std::min(coins, 5) - 1) * 0.5f) * 34.0f, 10.0f + (c % 2) * 16.0f}, {96, 96},
                    Icon::Coin, theme::Gold);
        item->lbAmount =
            AddLabel(slot, "Amount", Anchor::Bottom, {0, 26}, {240, 70}, "", Caption(50, kGoldText));
        // Added after the card's other parts so that it covers them, and hidden at the end of the
        // loop body until the day counts as collected.
        UiRect* mask = AddStretch(slot, "Collected");
        AddImage(mask, "Veil", Anchor::Stretch, {}, {},
                 {.color = kLockVeil, .cornerRadius = 36, .raycastTarget = false});
        UiRect* tick = AddRect(mask, "Tick", Anchor::Center, {0, 10}, {160, 160});
        AddImage(tick, "Disc", Anchor::Stretch, {}, {},
                 {.color = theme::Green,
                  .shape = UiImage::Shape::Circle,
                  .icon = Icon::Check,
                  .iconScale = 0.62f,
                  .outlineColor = Color::White(),
                  .outlineWidth = 6,
                  .raycastTarget = false});
        // Starts from nothing and isn't set to play by itself, unlike the glow's pulse. The item
        // keeps it so that the tick can grow at the moment of collecting.
        item->tscale = AddScaleTween(tick, {0, 0}, {1, 1}, 0.35f, Ease::Kind::OutBack);
        item->mask = mask;
        mask->gameObject()->SetActive(false);
        // Pushed in the order of the days, so an item's place in the list is its day index,
        // counted from 0.
        ui->listDailyItem.push_back(item);
    }
    ButtonStyle st = ButtonStyle::Primary();
    st.textSize = 56;
    UiButton* collect = AddButton(d.card, "Collect", Anchor::Bottom, {0, 50}, {440, 130}, "", st);
    lang->Bind("lbcollect", collect);
    ui->collectButton = collect;
    collect->traceName = "daily.collect";
    UiButton* dailyClose = CloseButton(d.card);
    dailyClose->traceName = "daily.close";
    dailyWindow->backButton = dailyClose;
    OnClick(dailyClose, ui, &MenuUI::HideDailyPanel);
    // CollectPrize returns a bool, which OnClick doesn't accept, so the handler is written out
    // here. The result is dropped, and the Ref is checked as in OnClick.
    collect->onClick.Add([r = Ref<MenuUI>(ui)] {
        if (MenuUI* m = r.get()) m->CollectPrize();
    });
}

// ---- lucky spin ----

struct SlotLook {
    // What one wedge holds. num is an amount of coins for COIN and a number of boosters for the
    // other types. weight is its share relative to the other wedges, not a count.
    SlotType type;
    int num;
    int weight;
    Color color;
};

Icon SlotIcon(SlotType t) {
    switch (t) {
        case SlotType::COIN:
            return Icon::Coin;
        case SlotType::HEALTH:
            return Icon::Heart;
        case SlotType::SHIELD:
            return Icon::Shield;
        case SlotType::BUFF:
            return Icon::Lightning;
        case SlotType::WEAPON:
            return Icon::Sword;
        case SlotType::ALLBOOSTER:
            return Icon::Gift;
    }
    // Reached only by a value outside the enum's cases above; it falls back to the coin so that
    // the function returns an icon in any case.
    return Icon::Coin;
}

// Returns the count label, not the chip, because the number is what the spin has to rewrite. The
// callers place the chips 164 apart, which leaves 14 between them.
UiLabel* BoosterCount(Parent parent, const char* name, float x, Icon icon, Color c) {
    UiRect* chip = AddRect(parent, name, Anchor::Left, {x, 0}, {150, 84});
    AddImage(chip, "Plate", Anchor::Stretch, {}, {}, ImageStyle::Chip(Color(0.06f, 0.08f, 0.20f, 0.85f)));
    AddImage(chip, "Icon", Anchor::Left, {4, 0}, {76, 76},
             {.color = c,
              .shape = UiImage::Shape::Circle,
              .icon = icon,
              .iconScale = 0.6f,
              .raycastTarget = false});
    return AddLabel(chip, "Count", Anchor::Stretch, {36, 0}, {-84, 0}, "[b]x0", Caption(36));
}

void BuildLuckySpin(Parent root, LuckySpinUI* spin, MenuUI* ui, MenuMultiLanguage* lang) {
    spin->mUI = ui;
    Dialog d = MakeDialog(root, "LuckySpin", {1640, 940}, theme::Purple, "");
    spin->panel = d.layer;
    auto* spinWindow = d.layer->gameObject()->AddComponent<UiWindow>();
    spinWindow->name = "spin";
    lang->Bind("lbspintitle", d.title);

    // The wheel on the left, the pointer over its top.
    UiRect* holder = AddRect(d.card, "WheelHolder", Anchor::Left, {60, -20}, {740, 740});
    UiRect* lightsR = AddStretch(holder, "Lights");
    auto* lights = lightsR->gameObject()->AddComponent<SpinLights>();
    lights->raycastTarget = false;
    spin->sprsang = lights;
    UiRect* wheelR = AddRect(holder, "Wheel", Anchor::Center, {}, {620, 620});
    auto* face = wheelR->gameObject()->AddComponent<SpinWheel>();
    face->raycastTarget = false;
    spin->wheel = wheelR;
    // The weights add up to 100, so each can be read as a percentage: 22 for 100 coins, 3 for
    // 1000. Keep the sum when changing one, or that reading is lost. The order is the order round
    // the wheel.
    const SlotLook looks[] = {
        {SlotType::COIN, 100, 22, Color(0.95f, 0.62f, 0.16f, 1)},
        {SlotType::HEALTH, 1, 14, Color(0.28f, 0.72f, 0.36f, 1)},
        {SlotType::COIN, 300, 10, Color(0.86f, 0.30f, 0.34f, 1)},
        {SlotType::SHIELD, 1, 14, Color(0.24f, 0.50f, 0.92f, 1)},
        {SlotType::COIN, 1000, 3, Color(0.55f, 0.36f, 0.90f, 1)},
        {SlotType::BUFF, 1, 14, Color(0.95f, 0.62f, 0.16f, 1)},
        {SlotType::ALLBOOSTER, 1, 5, Color(0.86f, 0.30f, 0.34f, 1)},
        {SlotType::WEAPON, 1, 18, Color(0.24f, 0.50f, 0.92f, 1)},
    };
    const int n = static_cast<int>(std::size(looks));
    for (int i = 0; i < n; ++i) {
        const SlotLook& prize = looks[i];
        face->wedges.push_back(prize.color);
        // The eight wedges are an eighth of a turn apart. Index 0 sits at the top at (0, 200), and
        // index 2 a quarter turn further round. The angle comes from the table's length, so adding
        // an entry spaces them anew.
        const float ang = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        const Vec2 at = Rotate({0, 200}, ang);
        UiRect* slot = AddRect(wheelR, "Slot" + std::to_string(i), Anchor::Center, at, {150, 170});
        // Turned by the same angle as its place, so the slot's top faces the rim. A prize stands
        // upright when the wheel brings it under the pointer.
        slot->transform().localRotation = ang;
        UiRect* light = AddRect(slot, "Light", Anchor::Center, {0, 0}, {190, 210});
        AddImage(
            light, "Glow", Anchor::Stretch, {}, {},
            {.color = Color(1, 0.95f, 0.6f, 0.45f), .shape = UiImage::Shape::Circle, .raycastTarget = false});
        light->gameObject()->SetActive(false);
        AddImage(slot, "Icon", Anchor::Top, {0, 0}, {96, 96},
                 {.color = Color(1, 1, 1, 0.95f),
                  .shape = UiImage::Shape::Circle,
                  .icon = SlotIcon(prize.type),
                  .iconColor = prize.type == SlotType::COIN ? theme::Gold : ui::Shaded(prize.color, 0.8f),
                  .iconScale = 0.66f,
                  .raycastTarget = false});
        const std::string amount =
            prize.type == SlotType::COIN ? std::to_string(prize.num) : "x" + std::to_string(prize.num);
        AddLabel(slot, "Amount", Anchor::Bottom, {0, 0}, {150, 64}, "[b]" + amount, Caption(44));
        // The colour went into the wheel's wedges and the prize goes into slots in the same pass,
        // so one index means the same wedge in both. Filling them apart could let the drawn
        // colours and the prizes drift.
        spin->slots.push_back({prize.type, prize.num, prize.weight, slot, light});
    }
    AddImage(holder, "Hub", Anchor::Center, {}, {130, 130},
             {.color = theme::Gold,
              .shape = UiImage::Shape::Circle,
              .icon = Icon::Star,
              .iconColor = Color::White(),
              .iconScale = 0.6f,
              .outlineColor = Color::White(),
              .outlineWidth = 8,
              .shadowColor = theme::Shadow,
              .raycastTarget = false});
    UiImage* pointer = AddIcon(holder, "Pointer", Anchor::Top, {0, 40}, {120, 120}, Icon::Arrow, theme::Red);
    // The arrow drawing points to the right; a quarter turn back makes it point down at the wheel.
    pointer->transform().localRotation = -kPi / 2;

    // The right column: what a spin gives and how to start one.
    UiRect* side = AddRect(d.card, "Side", Anchor::Right, {-50, -30}, {720, 760});
    UiLabel* desc = AddLabel(side, "Desc", Anchor::Top, {0, -20}, {700, 120}, "", Plain(40, theme::Text));
    desc->wrap = true;
    lang->Bind("lbspindesc", desc);
    UiRect* boosters = AddRect(side, "Boosters", Anchor::Top, {0, -170}, {640, 84});
    spin->healBooster = BoosterCount(boosters, "Heal", 0, Icon::Heart, theme::Green);
    spin->shieldBooster = BoosterCount(boosters, "Shield", 164, Icon::Shield, theme::Blue);
    spin->killBooster = BoosterCount(boosters, "Buff", 328, Icon::Lightning, theme::Orange);
    spin->weaponBooster = BoosterCount(boosters, "Weapon", 492, Icon::Sword, theme::Purple);

    UiRect* timer = AddRect(side, "Timer", Anchor::Top, {0, -300}, {640, 140});
    spin->groupTimer = timer;
    AddImage(timer, "Plate", Anchor::Stretch, {}, {},
             {.color = Color(0.06f, 0.08f, 0.20f, 0.7f), .cornerRadius = 36, .raycastTarget = false});
    UiLabel* pre = AddLabel(timer, "Caption", Anchor::Top, {0, -8}, {600, 56}, "", Plain(36, theme::Muted));
    lang->Bind("lbprespinin", pre);
    spin->lbTimeLeft =
        AddLabel(timer, "TimeLeft", Anchor::Bottom, {0, 8}, {600, 76}, "", Caption(60, kGoldText));

    UiRect* pay = AddRect(side, "PayToSpin", Anchor::Bottom, {0, 40}, {680, 290});
    spin->groupPayToSpin = pay;
    ButtonStyle coinStyle = ButtonStyle::Primary();
    coinStyle.textSize = 52;
    UiButton* withCoin = AddButton(pay, "WithCoin", Anchor::Top, {0, 0}, {600, 130}, "", coinStyle);
    lang->Bind("lbspinow", withCoin);
    // The price plate takes the right end of the button, so the label is narrowed by 200 and moved
    // 80 to the left. The price on it is written once from spinPrice while building, and a later
    // change of that value would not show.
    if (auto* r = withCoin->label->GetComponent<UiRect>()) r->Set(Anchor::Stretch, {-80, 0}, {-200, -10});
    UiRect* price = AddRect(withCoin, "Price", Anchor::Right, {-24, 4}, {180, 80});
    AddImage(price, "Plate", Anchor::Stretch, {}, {}, ImageStyle::Chip(Color(0.05f, 0.25f, 0.10f, 0.45f)));
    AddIcon(price, "Coin", Anchor::Left, {4, 0}, {62, 62}, Icon::Coin, theme::Gold);
    AddLabel(price, "Amount", Anchor::Stretch, {30, 0}, {-70, 0}, "[b]" + std::to_string(spin->spinPrice),
             Caption(40, kGoldText));
    withCoin->traceName = "spin.coin";
    OnClick(withCoin, spin, &LuckySpinUI::SpinWithCoin);
    ButtonStyle videoStyle = ButtonStyle::Secondary();
    videoStyle.textSize = 46;
    UiButton* withVideo = AddButton(pay, "WithVideo", Anchor::Bottom, {0, 0}, {600, 120}, "", videoStyle);
    lang->Add(withVideo->label.get(), "lbspinow", MultiLanguage::Form::Bold);
    AddIcon(withVideo, "Video", Anchor::Left, {34, 4}, {70, 70}, Icon::Video, theme::Text);
    withVideo->traceName = "spin.video";
    OnClick(withVideo, spin, &LuckySpinUI::SpinWithVideo);

    // Lies in exactly the same place as the paid choices above, so the two groups must not be
    // shown together. The paid one is active at first and this one is hidden until a free spin is
    // there.
    UiRect* freeG = AddRect(side, "FreeSpin", Anchor::Bottom, {0, 40}, {680, 290});
    spin->groupFreeSpin = freeG;
    ButtonStyle freeStyle = ButtonStyle::Warning();
    freeStyle.textSize = 64;
    UiButton* withFree = AddButton(freeG, "Free", Anchor::Center, {0, 0}, {600, 170}, "", freeStyle);
    lang->Bind("lbspin", withFree);
    AddIcon(withFree, "Gift", Anchor::Left, {36, 6}, {90, 90}, Icon::Gift, theme::Text);
    UiScaleTween* beat = AddScaleTween(withFree, {1, 1}, {1.05f, 1.05f}, 0.5f, Ease::Kind::InOutQuad);
    beat->loop = beat->pingPong = beat->playOnStart = true;
    withFree->traceName = "spin.free";
    OnClick(withFree, spin, &LuckySpinUI::SpinWithFree);
    freeG->gameObject()->SetActive(false);

    UiButton* close = CloseButton(d.card);
    spin->backButton = close->GetComponent<UiRect>();
    close->traceName = "spin.close";
    spinWindow->backButton = close;
    OnClick(close, spin, &LuckySpinUI::HideLuckySpin);
    ButtonSound(close);

    // The free-spin notice at the bottom of the menu, over the dock (both keep to the safe area).
    UiRect* popup = AddRect(AddSafeArea(root.object, "SpinPopupSafe"), "SpinPopup", Anchor::BottomRight,
                            {-50, 290}, {880, 140});
    // The notice starts 290 above the bottom, and the dock reaches 70 + 200 = 270, so 20 stay
    // between them. It has a safe area of its own, apart from the dialog, and can show while the
    // dialog is closed.
    spin->popupPanel = popup;
    AddImage(popup, "Card", Anchor::Stretch, {}, {}, ImageStyle::Card());
    AddImage(popup, "Gift", Anchor::Left, {20, 0}, {110, 110},
             {.color = theme::Purple,
              .shape = UiImage::Shape::Circle,
              .icon = Icon::Gift,
              .iconScale = 0.62f,
              .raycastTarget = false});
    UiLabel* ready = AddLabel(popup, "Text", Anchor::Left, {150, 0}, {420, 100}, "",
                              Caption(44, kGoldText, TextAlign::Left));
    lang->Add(ready, "spinfreeready", MultiLanguage::Form::Bold);
    ButtonStyle go = ButtonStyle::Primary();
    go.textSize = 42;
    UiButton* goSpin = AddButton(popup, "Go", Anchor::Right, {-110, 0}, {230, 96}, "", go);
    lang->Add(goSpin->label.get(), "lbspinow", MultiLanguage::Form::Bold);
    goSpin->traceName = "spin.notice.open";
    // The same method as the Spin button in the dock, so the notice is a second way into the same
    // panel and doesn't start a spin itself.
    OnClick(goSpin, spin, &LuckySpinUI::ShowLuckySpin);
    ButtonStyle x = ButtonStyle::Round(Icon::Cross, theme::PanelLight);
    x.iconSize = 34;
    UiButton* hide = AddButton(popup, "Hide", Anchor::Right, {-20, 0}, {80, 80}, "", x);
    hide->traceName = "spin.notice.close";
    OnClick(hide, spin, &LuckySpinUI::HidePopup);
    popup->gameObject()->SetActive(false);
}

// ---- daily missions ----

DailyMissionItem* MakeMissionRow(DailyMissionPanel& panel, GameObject* parent) {
    // Used for the object's name only. Rows on their way out still count here, which is why the
    // claim button's trace name asks LiveChildren instead.
    const int index = static_cast<int>(parent->transform().childCount());
    UiRect* row = AddRect(parent, "Mission" + std::to_string(index), Anchor::Center, {}, {1320, 104});
    auto* item = row->gameObject()->AddComponent<DailyMissionItem>();
    item->dpanel = &panel;
    AddImage(row, "Plate", Anchor::Stretch, {}, {},
             {.color = kRow, .cornerRadius = 30, .raycastTarget = false});
    UiRect* badge = AddRect(row, "Badge", Anchor::Left, {14, 0}, {76, 76});
    AddImage(badge, "Disc", Anchor::Stretch, {}, {},
             {.color = theme::Blue, .shape = UiImage::Shape::Circle, .raycastTarget = false});
    item->lbID = AddLabel(badge, "Id", Anchor::Stretch, {}, {}, "", Caption(38));
    item->lbDesc = AddLabel(row, "Desc", Anchor::Left, {110, 0}, {560, 84}, "",
                            Caption(36, theme::Text, TextAlign::Left));
    FillBarStyle bar;
    bar.fillColor = theme::Gold;
    bar.outlineWidth = 3;
    item->sprProg = AddFillBar(row, "Progress", Anchor::Left, {690, 0}, {250, 46}, bar);
    // A child of the bar, so the numbers lie over the fill and move with it.
    item->lbProg = AddLabel(item->sprProg.get(), "Text", Anchor::Stretch, {}, {}, "", Caption(30));
    UiRect* coin = AddRect(row, "Reward", Anchor::Left, {960, 0}, {150, 70});
    AddIcon(coin, "Coin", Anchor::Left, {0, 0}, {60, 60}, Icon::Coin, theme::Gold);
    item->lbCoin = AddLabel(coin, "Amount", Anchor::Stretch, {34, 0}, {-64, 0}, "",
                            Caption(38, kGoldText, TextAlign::Left));
    ButtonStyle st = ButtonStyle::Primary();
    st.textSize = 40;
    st.cornerRadius = 26;
    UiButton* claim = AddButton(row, "Claim", Anchor::Right, {-14, 0}, {190, 80}, "", st);
    // The button and its label are kept separately: one to change how the button looks or behaves,
    // the other to change its words.
    item->claimCol = claim;
    item->lbClaim = claim->label.get();
    claim->traceName = "missions.claim." + std::to_string(LiveChildren(parent));  // counts this one
    OnClick(claim, item, &DailyMissionItem::TakeReward);
    return item;
}

void BuildDailyMissions(Parent root, DailyMissionPanel* missions, MenuUI* ui, MenuMultiLanguage* lang) {
    missions->mUI = ui;
    Dialog d = MakeDialog(root, "DailyMissions", {1440, 940}, theme::Green, "");
    missions->panel = d.layer;
    auto* missionsWindow = d.layer->gameObject()->AddComponent<UiWindow>();
    missionsWindow->name = "missions";
    lang->Bind("lbdailymission", d.title);
    // One column with cells the size of a mission row. Of the card's height 740 is left, and six
    // rows with their gaps need 704; a seventh would need 824. The alignment on the next line
    // stacks the rows from the top, so a short list doesn't float in the middle.
    missions->grd = AddGrid(d.card, "Rows", Anchor::Stretch, {0, -40}, {-60, -200}, {1320, 104}, {0, 16}, 1);
    missions->grd->alignment = {0.5f, 1};
    missions->dailymissionitemprefab = MakeMissionRow;
    UiButton* close = CloseButton(d.card);
    close->traceName = "missions.close";
    missionsWindow->backButton = close;
    OnClick(close, missions, &DailyMissionPanel::HidePanel);
    ButtonSound(close);
}

// Opens one of the menu's screens once the scene has started, to look at it.
class MenuPreview : public Component {
  public:
    std::string screen;
    // Done in the first Update and not in Start, so the menu's own start has run and can't open
    // something over the screen afterwards. The flag is set before the menu is looked up, so this
    // is tried once even if there is no menu.
    void Update() override {
        if (done_) return;
        done_ = true;
        MenuUI* ui = MenuUI::Instance();
        if (!ui) return;
        // The screen asked for, not the day's reward over it.
        if (screen != "daily") ui->HideDailyPanel();
        if (screen == "worlds") ui->SelectLevels();
        if (screen == "popup")
            if (auto* s = LuckySpinUI::Instance()) s->popupPanel->gameObject()->SetActive(true);
        // The levels panel is a child of the selection, so the selection has to be opened first.
        // ShowLevels then switches to the first world's levels.
        if (screen == "levels") {
            ui->SelectLevels();
            ui->ShowLevels(0);
        }
        if (screen == "options") ui->Options();
        // Day index 2 is the third card, so the preview has days before the one due and days after
        // it.
        if (screen == "daily") ui->ShowDaily(2);
        if (screen == "spin")
            if (auto* s = LuckySpinUI::Instance()) s->ShowLuckySpin();
        if (screen == "missions")
            if (auto* m = DailyMissionPanel::Instance()) m->OpenPanel();
    }

  private:
    bool done_ = false;
};

}  // namespace

// The order matters twice. The showcase and the components come first, because the builders look
// them up or store pointers to them. The panels then follow from back to front, as a later child
// of the canvas lies over an earlier one: the daily reward covers the menu, the options and the
// spin.
MenuUI* BuildMenuUIScene(Scene& scene) {
    ArenaOptions arena;
    arena.viewHalfHeight = 10;
    arena.leftMargin = 1000;  // the column of ways into a match, and the hero card beside it
    arena.floorLine = 300;
    arena.fightWidth = 12;
    BuildMenuShowcase(scene, arena);
    GameObject* canvas = CreateCanvas(scene, "MenuCanvas");
    canvas->GetComponent<UiCanvas>()->expand = true;  // laid out for 16:9, whole on 4:3
    auto* lang = canvas->AddComponent<MenuMultiLanguage>();
    auto* ui = canvas->AddComponent<MenuUI>();
    canvas->AddComponent<UiScreen>()->onBack = [] { Engine::current().LoadSceneWithFade("Home"); };
    ui->mmLang = lang;
    // The spin and the missions live on objects of their own, not on their panels. The panels are
    // switched off while closed, and these objects are not.
    GameObject* spinObj = scene.CreateObject("LuckySpin");
    auto* spin = spinObj->AddComponent<LuckySpinUI>();
    auto* missions = scene.CreateObject("DailyMissions")->AddComponent<DailyMissionPanel>();

    BuildMainPanel(canvas, ui, lang, spin, missions);
    BuildLevelSelect(canvas, ui, lang);
    BuildOptions(canvas, ui, lang);
    BuildLuckySpin(canvas, spin, ui, lang);
    BuildDailyMissions(canvas, missions, ui, lang);
    BuildDailyReward(canvas, ui, lang);
    // Each registered builder gets the finished menu, so it can reach any of its panels. The list
    // is read at each build; a builder added afterwards appears when the scene is next built.
    for (const auto& build : menuExtras.menu) build(canvas, *ui);  // last: over the rest
    return ui;
}

void RegisterMenuUIScene(Engine& engine, const std::function<void(Scene&)>& prepare) {
    // The function is captured by value, since the scene may be built long after this call has
    // returned. An empty one is allowed and skipped.
    engine.RegisterScene("menu", [prepare](Scene& s) {
        if (prepare) prepare(s);
        BuildMenuUIScene(s);
    });
    // Each screen of the menu opened on its own, for screenshots.
    for (const char* screen : {"main", "popup", "worlds", "levels", "options", "daily", "spin", "missions"}) {
        // Gives names such as "menu-spin". The words in the list must be the ones MenuPreview
        // compares with; "main" matches none of its branches, so that scene shows the plain menu
        // with the daily reward closed.
        std::string name = std::string("menu-") + screen;
        engine.RegisterScene(name, [prepare, sc = std::string(screen)](Scene& s) {
            if (prepare) prepare(s);
            BuildMenuUIScene(s);
            // Added after the menu is built, and the screen name is copied into it, so nothing
            // refers back to the list in this loop.
            s.CreateObject("Preview")->AddComponent<MenuPreview>()->screen = sc;
        });
    }
}

}  // namespace rb
