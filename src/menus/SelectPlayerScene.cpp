/*
 * Builds the fighter select screen: an arena with a live preview fight, and over it a canvas with
 * the title, the coin balance, a hero chooser, a weapon chooser and the start buttons. The button
 * handlers hold no rules of their own; they call ShopPlayer, which changes the session's match
 * request, works out prices and then calls onChanged. That runs the refresh closure, which reads
 * the request and the prices back into the cards. The choosers' names and prices therefore stay
 * blank until ShopPlayer starts or the language changes. SelectLayout fits the bottom row to the
 * width and gives the camera a matching floor line.
 */
#include "menus/SelectPlayerScene.h"

#include <string>

#include "fighter/SandboxScene.h"
#include "menus/ShopPlayer.h"
#include "menus/Showcase.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiSafeArea.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/HeroTable.h"
#include "progress/Localization.h"
#include "progress/Session.h"
#include "shop/ShopHeroesUI.h"
#include "weapons/WeaponNames.h"

namespace rb {

using namespace ui;

namespace {
constexpr Color kGoldText{1.0f, 0.83f, 0.30f, 1};
// The bottom row, in canvas units: chooser cards, arrows, the start buttons and the spaces between.
constexpr float kCardWidth = 600, kCardHeight = 280, kNarrowestCard = 520, kArrow = 112;
constexpr float kStartWidth = 684, kStartHeight = 150, kMargin = 36, kGap = 28;

// A start weapon drawn as a silhouette; -1 an open hand.
class WeaponGlyph : public UiGraphic {
  public:
    // The refresh closure writes the request's startWeapon here, so the cases in Paint must follow
    // the same numbering as the weapon templates.
    int weapon = -1;
    void Paint(const ui::Paint& p) override {
        Rect r = p.rect;
        // Shapes are given in a square from -1 to 1 around the centre, y upwards, scaled by half
        // the shorter side. In a 150 by 150 picture s is 75, so point(0.4, 0) lies 30 units right
        // of the centre.
        float s = std::min(r.width(), r.height()) * 0.5f;
        Vec2 c = r.center();
        auto point = [&](float x, float y) { return Vec2{c.x + x * s, c.y + y * s}; };
        const Color steel(0.86f, 0.9f, 0.96f, 1), wood(0.62f, 0.40f, 0.22f, 1), dark(0.22f, 0.24f, 0.3f, 1);
        switch (weapon) {
            case 0:  // sword
                p.Capsule(point(-0.75f, -0.75f), point(-0.45f, -0.45f), s * 0.16f, wood);
                p.Capsule(point(-0.62f, -0.28f), point(-0.28f, -0.62f), s * 0.12f, kGoldText);
                p.Capsule(point(-0.4f, -0.4f), point(0.75f, 0.75f), s * 0.18f, steel);
                break;
            case 1: {  // axe
                p.Capsule(point(-0.7f, -0.8f), point(0.35f, 0.75f), s * 0.14f, wood);
                Vec2 head[] = {point(0.05f, 0.55f), point(0.75f, 0.85f), point(0.85f, 0.15f),
                               point(0.3f, 0.2f)};
                p.FillPolygon(head, steel);
                break;
            }
            case 2: {  // pistol
                Vec2 body[] = {point(-0.7f, 0.1f), point(0.75f, 0.1f), point(0.75f, 0.42f),
                               point(-0.7f, 0.42f)};
                p.FillPolygon(body, dark);
                Vec2 grip[] = {point(-0.62f, 0.12f), point(-0.22f, 0.12f), point(-0.34f, -0.6f),
                               point(-0.74f, -0.6f)};
                p.FillPolygon(grip, wood);
                break;
            }
            case 3:  // shotgun
                p.Capsule(point(-0.2f, 0.18f), point(0.9f, 0.18f), s * 0.14f, dark);
                p.Capsule(point(-0.2f, 0.0f), point(0.6f, 0.0f), s * 0.12f, dark);
                {
                    Vec2 stock[] = {point(-0.95f, -0.35f), point(-0.15f, -0.05f), point(-0.15f, 0.28f),
                                    point(-0.95f, 0.1f)};
                    p.FillPolygon(stock, wood);
                }
                break;
            case 4: {  // spear
                p.Capsule(point(-0.9f, -0.9f), point(0.5f, 0.5f), s * 0.12f, wood);
                Vec2 tip[] = {point(0.35f, 0.55f), point(0.95f, 0.95f), point(0.55f, 0.35f)};
                p.FillPolygon(tip, steel);
                break;
            }
            // Besides -1 this also catches an id without a drawing of its own, so a newly added
            // weapon shows as a fist until it gets a case.
            default:  // bare fist
                p.FillCircle(point(0, 0), s * 0.5f, Color(0.98f, 0.84f, 0.7f, 1));
                // Four knuckles in a row above the palm, at x = -0.3, -0.1, 0.1 and 0.3.
                for (int i = 0; i < 4; ++i)
                    p.FillCircle(point(-0.3f + i * 0.2f, 0.42f), s * 0.13f, Color(0.93f, 0.76f, 0.62f, 1));
                break;
        }
    }
};

// A hero's round portrait: a plate and a ring in the hero's own colours (the fighters' look table),
// with the hero's figure breathing on it as a bust.
class HeroBadge : public UiGraphic {
  public:
    int hero = -1;
    Ref<HeroFigure> figure;
    // Hands the chosen hero on to the figure every frame, so whoever changes the badge's hero need
    // not know about the figure.
    void Update() override {
        if (HeroFigure* f = figure.get()) f->hero = hero;
    }
    void Paint(const ui::Paint& p) override {
        // These colours stay when the table has no row for the hero, as for the plain fighter.
        Color ring(0.59f, 0.69f, 0.59f, 1), plate(0.08f, 0.1f, 0.2f, 0.9f);
        if (const HeroRow* h = HeroTable::Current().Find(hero)) {
            const HeroColours& c = h->colours;
            ring = c.body;
            // The plate is the hero's upLeg colour at 35% brightness, so it stays darker than the
            // same colour on the figure in front of it.
            plate = Color(c.upLeg.r * 0.35f, c.upLeg.g * 0.35f, c.upLeg.b * 0.35f, 0.95f);
        }
        Rect r = p.rect;
        float s = std::min(r.width(), r.height()) * 0.5f;
        Vec2 c = r.center();
        p.FillCircle(c, s, plate);
        // The radius is cut by half the stroke width, so the 6-unit ring ends at the plate's edge
        // instead of sticking out of the rect.
        p.StrokeCircle(c, s - 3, 6, ring);
    }
};

// Keeps a label on the coin balance.
class CoinCounter : public Component {
  public:
    Ref<UiLabel> label;
    // Shows the current balance first, because the listener only hears of later changes. Without
    // progress data the label reads 0 and nothing is subscribed.
    void Start() override {
        Show(GameData::Instance() ? GameData::Instance()->Coin() : 0);
        if (GameData* gd = GameData::Instance()) {
            gd_ = gd;
            listener_ = gd->onChangeCoin.Add([this](int c) { Show(c); });
        }
    }
    // The listener captures this, so it has to be removed before the counter goes. The Ref covers
    // the case where the progress object was destroyed first.
    void OnDestroy() override {
        if (GameData* gd = gd_.get()) gd->onChangeCoin.Remove(listener_);
    }

  private:
    void Show(int c) {
        if (UiLabel* l = label.get()) l->SetText("[b]" + std::to_string(c));
    }
    Ref<GameData> gd_;
    int listener_ = 0;
};

LabelStyle Caption(float size, Color c = theme::Text) {
    LabelStyle s = LabelStyle::Hud(size);
    s.color = c;
    return s;
}

// One chooser card: arrows either side, a picture, a name and a price line.
struct Chooser {
    UiImage* card = nullptr;
    UiLabel* name = nullptr;
    UiLabel* price = nullptr;
    UiImage* coin = nullptr;
    UiImage* lock = nullptr;
    UiButton* prev = nullptr;
    UiButton* next = nullptr;
    UiRect* picture = nullptr;
};

// Builds an empty card; the refresh closure fills in the name and the price later. The picture is
// a bare rect to which the caller adds its own graphic, which lets hero and weapon share this
// code.
Chooser AddChooser(Parent parent, const char* name, const Anchor& a, Vec2 at, Icon headIcon) {
    Chooser c;
    ImageStyle cs = ImageStyle::Card();
    cs.cornerRadius = 40;
    cs.outlineColor = Color(1, 1, 1, 0.18f);
    cs.outlineWidth = 3;
    c.card = AddImage(parent, name, a, at, {kCardWidth, kCardHeight}, cs);
    ImageStyle chip = ImageStyle::Chip(theme::PanelLight);
    chip.cornerRadius = 30;
    // Anchored to the top edge with a positive offset, so the chip rises 28 units above the card.
    AddImage(c.card, "Head", Anchor::Top, {0, 28}, {96, 60}, chip);
    AddIcon(c.card, "HeadIcon", Anchor::Top, {0, 32}, {48, 48}, headIcon, kGoldText);
    c.picture = AddRect(c.card, "Picture", Anchor::Center, {0, 24}, {150, 150});
    // The name spans the card under the arrows and shrinks to fit a long one.
    c.name = AddLabel(c.card, "Name", Anchor::BottomStretch, {0, 64}, {-48, 56}, "", Caption(44));
    // Coin, tick and price share this parent, so the whole line can be hidden by switching off one
    // object. The coin and the tick take the same place, and the refresh closure shows one of them
    // at a time.
    UiRect* line = AddRect(c.card, "PriceLine", Anchor::Bottom, {0, 14}, {440, 46});
    c.coin = AddIcon(line, "Coin", Anchor::Center, {}, {40, 40}, Icon::Coin, theme::Gold);
    c.lock = AddIcon(line, "Owned", Anchor::Center, {}, {40, 40}, Icon::Check, theme::Green);
    c.price = AddLabel(line, "Price", Anchor::Center, {26, 0}, {380, 44}, "", Caption(36, kGoldText));
    // Arrows inside the card: always on the screen, never under the start buttons.
    ButtonStyle arrow = ButtonStyle::Round(Icon::Arrow, theme::Orange);
    arrow.iconSize = 54;
    c.prev = AddButton(c.card, "Prev", Anchor::Left, {14, 24}, {kArrow, kArrow}, "", arrow);
    // Both buttons use the same arrow icon; the one on the left is turned by half a circle. The
    // lookup depends on the button naming its icon child "Icon".
    if (auto* icon = c.prev->gameObject()->transform().Find("Icon")) icon->transform().localRotation = kPi;
    c.next = AddButton(c.card, "Next", Anchor::Right, {-14, 24}, {kArrow, kArrow}, "", arrow);
    return c;
}

// The bottom of the screen at any width: the two choosers in the corners with the start buttons
// between them where they fit, above them on a narrow screen; the preview's floor goes above both.
struct BottomRow {
    bool stacked = false;
    float card = kCardWidth, startBottom = kMargin, floorLine = 440;
    float viewHalfHeight = 10.5f;  // a narrow screen sees the fight from further off, under the title
    // Works out the row from the canvas width alone, so that the layout and the camera can each
    // call it and agree for equal widths. At 1920 a card could take (1920 - 72 - 56 - 684) / 2 =
    // 554, which is at least 520, so the start buttons sit between the cards. At 1440 only 314
    // would be left, so the row is stacked and the cards get their full 600. The switch comes
    // below a width of 1852.
    static BottomRow For(float width) {
        BottomRow r;
        const float beside = (width - 2 * kMargin - 2 * kGap - kStartWidth) / 2;
        r.stacked = beside < kNarrowestCard;
        r.card = std::min(kCardWidth, r.stacked ? (width - 2 * kMargin - kGap) / 2 : beside);
        // Stacked, the buttons start one gap above the cards: 36 + 280 + 28 = 344. Side by side
        // they are centred on the card height: 36 + (280 - 150) / 2 = 101.
        r.startBottom = r.stacked ? kMargin + kCardHeight + kGap : kMargin + (kCardHeight - kStartHeight) / 2;
        // Stacked, the floor has to clear the top of the start buttons: 344 + 150 + 36 = 530. Side
        // by side the 440 stands.
        r.floorLine = std::max(440.0f, r.stacked ? r.startBottom + kStartHeight + 36 : 0.0f);
        if (r.stacked) r.viewHalfHeight = 14;
        return r;
    }
};

// Draws nothing; it is a graphic so that it gets the layout callback. Update serves the camera and
// BeforeLayout serves the interface, both through BottomRow.
class SelectLayout : public UiGraphic {
  public:
    Ref<UiRect> heroCard, weaponCard, startRow;
    Ref<ShowcaseCamera> view;
    bool stacked = false;

    // It stretches over the whole safe area, so as a touch target it could take presses meant for
    // something else.
    SelectLayout() { raycastTarget = false; }
    // The camera frames the fight before anything is drawn, so it takes the floor from the screen.
    void Update() override {
        // The canvas width for a canvas 1080 units high. The max keeps a height of zero, as a
        // minimised window may report, from dividing by zero.
        const float width =
            1080.0f * static_cast<float>(Screen::width) / static_cast<float>(std::max(1, Screen::height));
        if (ShowcaseCamera* v = view.get()) {
            const BottomRow row = BottomRow::For(width);
            v->floorLine = row.floorLine;
            v->halfHeight = row.viewHalfHeight;
        }
    }
    // Resizes the cards and lifts the start row before their own layout is worked out. The width
    // comes from the parent, the safe area, so a notch narrows the row as well.
    void BeforeLayout(UiRect&, float) override {
        GameObject* parent = gameObject()->transform().parent();
        UiRect* room = parent ? parent->GetComponent<UiRect>() : nullptr;
        // Before the parent has a size there is nothing to fit to, and the sizes given at build
        // time stay.
        if (!room || !room->laidOut()) return;
        const BottomRow row = BottomRow::For(room->size().x);
        stacked = row.stacked;
        for (UiRect* r : {heroCard.get(), weaponCard.get()})
            if (r) r->sizeDelta = {row.card, kCardHeight};
        if (UiRect* r = startRow.get()) r->anchoredPosition = {0, row.startBottom};
    }
    void Paint(const ui::Paint&) override {}
};
}  // namespace

// Creates the whole scene and returns its ShopPlayer, which the scene owns. The order matters: the
// interface handlers and the camera need ShopPlayer, and the layout needs the camera that
// BuildMenuShowcase creates.
ShopPlayer* BuildSelectPlayerScene(Scene& scene) {
    // ---- the preview arena ----
    Template fighter = Template::FromFile(Paths::Content("fighter.json"));
    // Gravity comes from the fighter template, so the preview fighters fall as that template
    // expects.
    scene.System<PhysicsWorld>().SetGravity(FighterGravity(fighter));
    // The floor line sits over the choosers, the fighters between them and the title.
    ArenaOptions arena;
    // Starting values that equal BottomRow's defaults; SelectLayout replaces them on its first
    // update, according to the real screen width.
    arena.viewHalfHeight = 10.5f;
    arena.floorLine = 440;
    VisualMenu* visual = BuildMenuShowcase(scene, arena, false);

    GameObject* spObj = scene.CreateObject("ShopPlayer");
    auto* sp = spObj->AddComponent<ShopPlayer>();
    sp->fighterTemplate = fighter;
    // A start weapon's id is its index in this list, so the templates must be added in number
    // order and none left out.
    for (int i = 0; i < ShopPlayer::kWeapons; ++i)
        sp->weaponPoolPrefab.push_back(Template::FromContent("weapons/weapon" + std::to_string(i) + ".json"));
    // The order is free here: ShopPlayer finds a hero's own weapon by the id stored in the
    // template, not by its position.
    for (const char* name : {"sack", "lamppost", "plank", "shield", "bow"})
        sp->heroWeaponTemplates.push_back(
            Template::FromContent(std::string("weapons/hero/") + name + ".json"));
    sp->playerSpawn = {-5, 0.2f};
    sp->botSpawn = {5, 0.2f};
    sp->weaponSpawns = {{-10, 9}, {-3, 10}, {3, 10}, {10, 9}, {0, 11}};
    // The arena's bounds put the preview fighters back instead of the showcase's.
    for (auto* b : visual->gameObject()->GetComponentsInChildren<ShowcaseFighterReset>(true)) {
        b->mode = true;
        b->selectPlayer = sp;
    }
    if (auto* view = scene.FindObjectOfType<ShowcaseCamera>()) view->preview = sp;

    // ---- the interface ----
    GameObject* canvas = CreateCanvas(scene, "SelectPlayerCanvas");
    auto* captions = canvas->AddComponent<SelectPlayerMultiLanguage>();

    // Everything keeps to the safe part of the screen (a notch, a system bar).
    GameObject* safe = AddSafeArea(canvas)->gameObject();
    // Top bar: back, title, coins; the top centre is the banner ad's.
    UiButton* back = AddButton(safe, "Back", Anchor::TopLeft, {36, -30}, {130, 130}, "",
                               ButtonStyle::Round(Icon::Back, theme::PanelLight));
    back->traceName = "back";
    // Handlers hold a Ref instead of the bare pointer, so a press that arrives after ShopPlayer is
    // destroyed does nothing.
    back->onClick.Add([sp = Ref<ShopPlayer>(sp)] {
        if (ShopPlayer* s = sp.get()) s->ClickBackHome();
    });
    // The screen's back action takes the same path as the button, so both leave the request in the
    // same state.
    canvas->AddComponent<UiScreen>()->onBack = [sp = Ref<ShopPlayer>(sp)] {
        if (ShopPlayer* s = sp.get()) s->ClickBackHome();
    };
    ImageStyle ribbon = ImageStyle::Chip(theme::Blue);
    ribbon.cornerRadius = 40;
    ribbon.bevel = 10;
    ribbon.gloss = 0.7f;
    ribbon.shadowColor = theme::Shadow;
    UiImage* title = AddImage(safe, "Title", Anchor::Top, {0, -118}, {700, 150}, ribbon);
    UiLabel* titleText = AddLabel(title, "Text", Anchor::Top, {0, -8}, {640, 72}, "", LabelStyle::Title(56));
    captions->Bind("namedialog", titleText);
    UiLabel* mode = AddLabel(title, "Mode", Anchor::Bottom, {0, 10}, {600, 46}, "", Caption(38, kGoldText));
    sp->modeLabel = mode;
    UiImage* coins = AddImage(safe, "Coins", Anchor::TopRight, {-36, -46}, {300, 96},
                              ImageStyle::Chip(Color(0.08f, 0.10f, 0.22f, 0.85f)));
    AddIcon(coins, "Coin", Anchor::Left, {14, 0}, {70, 70}, Icon::Coin, theme::Gold);
    UiLabel* coinText = AddLabel(coins, "Amount", Anchor::Left, {96, 0}, {190, 80}, "0", Caption(50));
    coinText->align = TextAlign::Left;
    canvas->AddComponent<CoinCounter>()->label = coinText;

    // Choosers: hero on the left, weapon on the right; the start buttons between or above them.
    UiRect* loadout = AddStretch(safe, "Loadout");
    auto* layout = loadout->gameObject()->AddComponent<SelectLayout>();
    // The camera is optional: without one the layout still places the interface.
    if (auto* view = scene.FindObjectOfType<ShowcaseCamera>()) layout->view = view;
    Chooser hero = AddChooser(loadout, "HeroChooser", Anchor::BottomLeft, {kMargin, kMargin}, Icon::Star);
    auto* badge = hero.picture->gameObject()->AddComponent<HeroBadge>();
    // The figure is 24 units smaller than the badge each way, which leaves 12 on every side for
    // the ring.
    UiRect* bust = AddRect(hero.picture, "Figure", Anchor::Stretch, {}, {-24, -24});
    badge->figure = bust->gameObject()->AddComponent<HeroFigure>();
    badge->figure->headOnly = true;
    Chooser weapon =
        AddChooser(loadout, "WeaponChooser", Anchor::BottomRight, {-kMargin, kMargin}, Icon::Sword);
    auto* glyph = weapon.picture->gameObject()->AddComponent<WeaponGlyph>();
    layout->heroCard = hero.card->GetComponent<UiRect>();
    layout->weaponCard = weapon.card->GetComponent<UiRect>();
    Ref<ShopPlayer> ref = sp;
    hero.prev->traceName = "hero.prev";
    hero.next->traceName = "hero.next";
    weapon.prev->traceName = "weapon.prev";
    weapon.next->traceName = "weapon.next";
    hero.prev->onClick.Add([ref] {
        if (ShopPlayer* s = ref.get()) s->SelectSkill(-1);
    });
    hero.next->onClick.Add([ref] {
        if (ShopPlayer* s = ref.get()) s->SelectSkill(1);
    });
    weapon.prev->onClick.Add([ref] {
        if (ShopPlayer* s = ref.get()) s->SelectWeapons(-1);
    });
    weapon.next->onClick.Add([ref] {
        if (ShopPlayer* s = ref.get()) s->SelectWeapons(1);
    });
    // ShopPlayer switches these four off together after each pick and on again when the pause is
    // over.
    sp->chooserButtons = {hero.prev, hero.next, weapon.prev, weapon.next};

    // Start buttons: the free one alone, or the price beside the try.
    UiRect* startRow = AddRect(loadout, "Start", Anchor::Bottom, {0, kMargin}, {kStartWidth, kStartHeight});
    layout->startRow = startRow;
    ButtonStyle go = ButtonStyle::Primary();
    go.textSize = 60;
    UiButton* free = AddButton(startRow, "LetsGo", Anchor::Center, {}, {520, kStartHeight}, "", go);
    captions->Bind("letgo", free);
    free->traceName = "letsgo";
    free->onClick.Add([ref] {
        if (ShopPlayer* s = ref.get()) s->ClickStart();
    });
    ButtonStyle pay = ButtonStyle::Warning();
    pay.textSize = 56;
    UiButton* paid = AddButton(startRow, "BuyAndGo", Anchor::Left, {}, {390, kStartHeight}, "", pay);
    AddIcon(paid, "Coin", Anchor::Left, {28, 6}, {70, 70}, Icon::Coin, theme::Gold);
    if (paid->label)
        if (auto* r = paid->label->GetComponent<UiRect>()) r->Set(Anchor::Stretch, {44, 0}, {-112, 0});
    // ShopPlayer writes the total price into this label itself; no caption is bound to it, so a
    // language change leaves the number alone.
    sp->priceLabel = paid->label;
    paid->traceName = "buy";
    paid->onClick.Add([ref] {
        if (ShopPlayer* s = ref.get()) s->ClickBuyCoin();
    });
    ButtonStyle tryStyle = ButtonStyle::Secondary();
    tryStyle.textSize = 46;
    UiButton* tryIt = AddButton(startRow, "Try", Anchor::Right, {}, {270, kStartHeight}, "", tryStyle);
    AddIcon(tryIt, "Video", Anchor::Top, {0, -8}, {60, 60}, Icon::Video, theme::Text);
    if (tryIt->label)
        if (auto* r = tryIt->label->GetComponent<UiRect>()) r->Set(Anchor::Stretch, {0, -26}, {-24, -56});
    captions->Bind("trytime", tryIt);
    tryIt->traceName = "try";
    tryIt->onClick.Add([ref] {
        if (ShopPlayer* s = ref.get()) s->ClickTryHero();
    });
    // The start button breathes to draw the eye.
    UiScaleTween* pulse = AddScaleTween(free, {1, 1}, {1.05f, 1.05f}, 0.7f, Ease::Kind::InOutQuad);
    pulse->loop = true;
    pulse->pingPong = true;
    pulse->PlayForward();
    // ShopPlayer shows either the free button or the other two, never a mix, through these three
    // references.
    sp->startFreeButton = free;
    sp->startPaidButton = paid;
    sp->tryHeroButton = tryIt;

    // What the choosers show follows every change and the language.
    auto refresh = [ref, hero, weapon, badge = Ref<HeroBadge>(badge), glyph = Ref<WeaponGlyph>(glyph)] {
        ShopPlayer* s = ref.get();
        if (!s) return;
        int h = Session::Current().request.hero, w = Session::Current().request.startWeapon;
        if (HeroBadge* b = badge.get()) b->hero = h;
        if (WeaponGlyph* g = glyph.get()) g->weapon = w;
        // What each pick costs, or that it is the player's already.
        auto priceLine = [](const Chooser& c, bool shown, bool have, const std::string& text) {
            c.price->gameObject()->transform().parent()->SetActive(shown);
            c.lock->gameObject()->SetActive(have);
            c.coin->gameObject()->SetActive(!have);
            c.price->SetText(text);
            // The icon sits just before the centred text.
            const float half = std::min(c.price->preferredSize().x, 380.0f) / 2;
            for (UiImage* icon : {c.lock, c.coin})
                if (auto* r = icon->GetComponent<UiRect>()) r->anchoredPosition = {26 - half - 26, 0};
        };
        hero.name->SetText("[b]" + Text(ShopPlayer::HeroNameKey(h)));
        if (h < 0)
            priceLine(hero, true, true, "[b]" + Text("free"));
        else if (s->OwnsHero(h))
            priceLine(hero, true, true, "[b]" + Text(h == GameConfig::UsingHero() ? "usinghero" : "owned"));
        else
            priceLine(hero, true, false, "[b]" + std::to_string(s->loadoutHeroPrice));
        weapon.name->SetText("[b]" + Text(w < 0 ? "noneplayer" : WeaponNameKey(w)));
        // An empty hand has no price, so the whole line goes.
        if (w < 0)
            priceLine(weapon, false, false, "");
        else if (s->loadoutWeaponPrice <= 0)
            priceLine(weapon, true, true, "[b]" + Text("free"));
        else
            priceLine(
                weapon, true, false,
                "[b]" + std::to_string(s->loadoutWeaponPrice) + "[/b] [C9D2EEFF]" +
                    Text(Session::Current().request.route == MatchRoute::Endless ? "perrun" : "perlevel") +
                    "[-]");
        if (UiLabel* t = s->modeLabel.get())
            t->SetText("[b]" + Text(Session::Current().request.route == MatchRoute::Endless ? "endless"
                                                                                            : "selectlevel"));
    };
    // Both triggers share one closure: ShopPlayer calls it after a pick, and the captions when the
    // language changes, as these texts are put together here and not bound to a key.
    sp->onChanged = refresh;
    captions->onChanged.Add(refresh);
    return sp;
}

void RegisterSelectPlayerScene(Engine& engine, const std::function<void(Scene&)>& prepare) {
    engine.RegisterScene("SelectPlayer", [prepare](Scene& s) {
        // Runs first, so that objects shared between scenes, such as the progress data, exist
        // before the builder looks for them. An empty function is allowed.
        if (prepare) prepare(s);
        BuildSelectPlayerScene(s);
    });
}

}  // namespace rb
