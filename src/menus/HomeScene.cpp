/*
 * Builds the home scene in code and registers the home and level select scenes with the engine.
 * BuildHomeScene first puts the caption binder, the gift timer and HomeScreen on one canvas, then
 * lays out the home panel, the settings dialog and the gift dialog, storing the parts HomeScreen
 * works on in its fields. Button presses reach HomeScreen through handlers that hold a Ref, and
 * HomeScreen decides which of the three panels shows. Captions are bound near the end, since their
 * labels and buttons must exist by then.
 */
#include <cmath>
#include <vector>

#include "menus/HomeScreen.h"
#include "menus/LevelSelectScreen.h"
#include "menus/MenuExtras.h"
#include "menus/SaveNotice.h"
#include "menus/Showcase.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiFit.h"
#include "platform/ui/UiSafeArea.h"
#include "platform/ui/UiWindow.h"
#include "progress/GiftTimer.h"
#include "progress/Localization.h"

namespace rb {

using namespace ui;

namespace {

constexpr Color kGold{1.0f, 0.83f, 0.30f, 1};

LabelStyle Caption(float size, Color c = theme::Text, TextAlign align = TextAlign::Center) {
    LabelStyle s = LabelStyle::Hud(size);
    s.color = c;
    s.align = align;
    return s;
}

// Joins a button to a HomeScreen method that takes no arguments. The Ref is resolved at each
// press, so a button that outlives the screen calls nothing. Methods with a parameter, such as
// ClickShop and ReceiveGift, need their own lambda.
void On(UiButton* b, HomeScreen* home, void (HomeScreen::*fn)()) {
    Ref<HomeScreen> ref = home;
    b->onClick.Add([ref, fn] {
        if (HomeScreen* h = ref.get()) (h->*fn)();
    });
}

// A dialog: veil, card, coloured ribbon with the title, close button; tweens in `group`.
UiRect* Dialog(Parent parent, const char* name, Vec2 size, Color ribbon, UiLabel*& title, UiButton*& close,
               const std::string& group) {
    // The root holds both veil and card, so switching the root on or off takes the whole dialog
    // with it. The title and close button go back through the reference parameters, and the
    // returned rect is the card, to which callers add their content.
    UiRect* root = AddStretch(parent, name);
    UiImage* veil = AddImage(root, "Veil", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    // The veil and card tweens share the caller's group name, so one PlayTweens call on the root
    // with that name starts both.
    AddAlphaTween(veil, 0, 1, 0.25f, Ease::Kind::Linear, group);
    UiImage* card = AddImage(root, "Card", Anchor::Center, {0, -20}, size, ImageStyle::Card());
    AddScaleTween(card, {0.6f, 0.6f}, {1, 1}, 0.35f, Ease::Kind::OutBack, group);
    UiImage* rib =
        AddImage(card, "Ribbon", Anchor::Top, {0, 55}, {size.x * 0.66f, 124}, ImageStyle::Ribbon(ribbon));
    title = AddLabel(rib, "Title", Anchor::Stretch, {}, {-40, -16}, "", Caption(62));
    close = AddButton(card, "Close", Anchor::TopRight, {30, 30}, {110, 110}, "",
                      ButtonStyle::Round(Icon::Cross, theme::Red));
    // Dialogs begin hidden; HomeScreen activates the root when one is opened.
    root->gameObject()->SetActive(false);
    return card->GetComponent<UiRect>();
}

UiButton* MainButton(Parent parent, const char* name, Vec2 at, Vec2 size, Color color, Icon icon, float text,
                     Color iconColor = theme::Text) {
    ButtonStyle st{.color = color,
                   .cornerRadius = 44,
                   .bevel = 14,
                   .textSize = text,
                   .icon = icon,
                   .iconColor = iconColor};
    // The icon follows the button's height: 180 gives an icon of 82.8, and 210 gives 96.6.
    st.iconSize = size.y * 0.46f;
    return AddButton(parent, name, Anchor::Bottom, at, size, " ", st);
}

}  // namespace

void BuildHomeScene(Scene& scene) {
    GameObject* canvas = CreateCanvas(scene, "HomeCanvas");
    canvas->GetComponent<UiCanvas>()->expand = true;  // laid out for 16:9, whole on 4:3
    // The three components come before any layout because the code below fills in their fields and
    // captures the screen in handlers.
    auto* captions = canvas->AddComponent<MenuNewMultiLanguage>();
    auto* timer = canvas->AddComponent<EnergyTimer>();
    auto* home = canvas->AddComponent<HomeScreen>();
    canvas->AddComponent<UiScreen>();  // the first screen: back with nothing open does nothing
    home->loadLanguage = captions;
    home->timer = timer;
    Ref<HomeScreen> homeRef = home;
    // Set here, this handler stays in place: HomeScreen::Start installs its own only when the
    // timer has none.
    timer->onGiftReady = [homeRef] {
        if (HomeScreen* h = homeRef.get()) h->ReceivingGifts();
    };

    // Two heroes fight behind the interface, between the title and the buttons.
    ArenaOptions arena;
    arena.floorLine = 400;
    UiRect* stage = AddStretch(canvas, "Danhnhau");
    stage->gameObject()->AddComponent<ShowcaseStage>()->showcase = BuildMenuShowcase(scene, arena);
    home->objDanhnhau = stage;
    // The arena stays hidden until HomeScreen::Start shows it.
    stage->gameObject()->SetActive(false);

    // ---- the home panel ----
    UiRect* panel = AddStretch(canvas, "ObjHome");
    home->homePanel = panel;
    // What sits at the screen's edges keeps clear of a notch and the system bars.
    UiRect* safe = AddSafeArea(panel->gameObject());

    // The title sits under the top bar (gift, coins and settings; the banner between them), as
    // large as the room between the gift's column and the settings allows.
    UiRect* titleRoom = AddRect(safe, "TitleRoom", Anchor::TopStretch, {0, -200}, {0, 250});
    // The fitted width is the 1200 wide title plus 250 on each side, 1700 in all. As the title is
    // centred, the same margin is kept on the left and on the right.
    titleRoom->gameObject()->AddComponent<UiFit>()->content = {1200 + 2 * 250, 0};
    UiRect* title = AddRect(titleRoom, "NameGame", Anchor::Top, {0, 0}, {1200, 230});
    home->namegame = title;
    LabelStyle ts = LabelStyle::Title(210);
    ts.color = kGold;
    ts.effect = UiLabel::Effect::OutlineShadow;
    ts.effectColor = Color(0.20f, 0.06f, 0.14f, 1);
    ts.effectSize = 12;
    AddLabel(title, "Shadow", Anchor::Stretch, {0, -14}, {}, "[b]RAGBRAWL",
             {.size = 210, .color = Color(0.12f, 0.03f, 0.10f, 0.7f), .bold = true});
    AddLabel(title, "Logo", Anchor::Stretch, {}, {}, "[b]RAGBRAWL", ts);  // the game's name, not translated
    AddIcon(title, "Fist", Anchor::Right, {90, 60}, {110, 110}, Icon::Lightning, Color(1, 0.55f, 0.2f, 1));

    // Gift, top left: the button and its countdown.
    ButtonStyle gs = ButtonStyle::Round(Icon::None, theme::Orange);
    UiButton* gift = AddButton(safe, "BtGift", Anchor::TopLeft, {44, -30}, {150, 150}, "", gs);
    home->btGift = gift;
    gift->traceName = "gift";
    // The icon sits in its own rect because HomeScreen::Update scales and turns that rect each
    // frame; the button around it keeps its own transform.
    UiRect* figure = AddRect(gift, "Figure", Anchor::Center, {0, 6}, {106, 106});
    AddIcon(figure, "Gift", Anchor::Stretch, {}, {}, Icon::Gift, Color::White());
    home->giftFigure = figure;
    On(gift, home, &HomeScreen::ClickGift);
    UiRect* chip = AddRect(safe, "GiftTime", Anchor::TopLeft, {24, -192}, {190, 62});
    AddImage(chip, "Plate", Anchor::Stretch, {}, {}, ImageStyle::Chip(Color(0.06f, 0.06f, 0.18f, 0.8f)));
    UiLabel* countdown = AddLabel(chip, "Time", Anchor::Stretch, {}, {}, "20:00", Caption(40, kGold));
    // Two components share this label: the timer gets it as its timeText, while HomeScreen hides
    // it when a gift is ready and shows it again once the gift is taken.
    home->showTimeGift = countdown;
    timer->timeText = countdown;

    // The pack shop's coin button sits to its left (kept clear of it by HomeShopWindow).
    UiButton* setting = AddButton(safe, "BtSetting", Anchor::TopRight, {-44, -30}, {150, 150}, "",
                                  ButtonStyle::Round(Icon::Gear, theme::PanelLight));
    setting->traceName = "settings";
    On(setting, home, &HomeScreen::ClickSetting);

    // The routes and the best score along the bottom, laid out for 16:9: a narrower screen gets
    // them whole, smaller.
    UiRect* routes = AddRect(safe, "Routes", Anchor::Bottom, {0, 0}, {1760, 400});
    routes->gameObject()->AddComponent<UiFit>()->content = {1760, 0};
    // Best score over the play button.
    UiRect* best = AddRect(routes, "Best", Anchor::Bottom, {0, 292}, {560, 74});
    AddImage(best, "Plate", Anchor::Stretch, {}, {}, ImageStyle::Chip(Color(0.06f, 0.06f, 0.18f, 0.78f)));
    AddIcon(best, "Star", Anchor::Left, {14, 0}, {56, 56}, Icon::Star, kGold);
    home->bestScoreLabel =
        AddLabel(best, "Score", Anchor::Stretch, {40, 0}, {-90, -8}, "", Caption(42, kGold));

    // The three routes.
    UiButton* story = MainButton(routes, "BtStory", {-600, 70}, {500, 180}, theme::Orange, Icon::Sword, 60);
    UiButton* play = MainButton(routes, "BtPlay", {0, 60}, {600, 210}, theme::Green, Icon::Play, 72);
    UiButton* shop = MainButton(routes, "BtShop", {600, 70}, {500, 180}, theme::Blue, Icon::Coin, 60, kGold);
    home->btPlayButton = play;
    story->traceName = "campaign";
    play->traceName = "endless";
    shop->traceName = "shop";
    // These three tweens are kept in HomeScreen's fields because the click handlers replay them
    // one at a time, not by group.
    home->btPlay = AddScaleTween(play, {0.86f, 0.86f}, {1, 1}, 0.3f);
    home->btstoy = AddScaleTween(story, {0.86f, 0.86f}, {1, 1}, 0.3f);
    home->btShop = AddScaleTween(shop, {0.86f, 0.86f}, {1, 1}, 0.3f);
    On(play, home, &HomeScreen::ClickBtPlay);
    On(story, home, &HomeScreen::ClickPlayStory);
    // The world and level menu, over the campaign button it belongs with.
    ButtonStyle ws{
        .color = theme::Purple, .cornerRadius = 36, .bevel = 10, .textSize = 46, .icon = Icon::Worlds};
    ws.iconSize = 62;
    UiButton* worlds = AddButton(routes, "BtWorlds", Anchor::Bottom, {-600, 274}, {420, 112}, " ", ws);
    worlds->traceName = "worlds";
    On(worlds, home, &HomeScreen::ClickWorlds);
    // ClickShop takes an argument, so On cannot bind it; it ignores values other than 1.
    shop->onClick.Add([homeRef] {
        if (HomeScreen* h = homeRef.get()) h->ClickShop(1);
    });
    // The play button breathes so the eye finds it first.
    UiScaleTween* breathe =
        AddScaleTween(play->GetComponent<UiRect>(), {1, 1}, {1.04f, 1.04f}, 0.9f, Ease::Kind::InOutQuad);
    // It runs 0.9 s up and 0.9 s back, so one full breath takes 1.8 s. The group name \"idle\"
    // keeps it apart from the dialog groups that PlayTweens starts.
    breathe->loop = true;
    breathe->pingPong = true;
    breathe->playOnStart = true;
    breathe->group = "idle";

    // ---- settings ----
    UiLabel* settingTitle = nullptr;
    UiButton* settingClose = nullptr;
    UiRect* card = Dialog(canvas, "ObjSetting", {1120, 800}, theme::Blue, settingTitle, settingClose, "back");
    // The card's parent is the dialog root. HomeScreen must hold the root, because hiding the card
    // alone would leave the veil over the screen.
    home->settingPanel = card->gameObject()->transform().parent()->GetComponent<UiRect>();
    On(settingClose, home, &HomeScreen::ClickBtX);
    settingClose->traceName = "settings.close";
    auto* settingWindow = home->settingPanel->gameObject()->AddComponent<UiWindow>();
    settingWindow->name = "settings";
    // The window's back button is the same close button, whose handler ClickBtX also brings the
    // home panel back.
    settingWindow->backButton = settingClose;
    // Builds one volume row and returns its slider; the caption goes out by reference so it can be
    // bound to a text key later. Icon, caption and slider take 76 + 260 + 500 = 836 of the row's
    // 900, which leaves 64 for the gaps.
    auto sliderRow = [&](const char* name, float y, Icon icon, UiLabel*& caption) {
        UiRect* row = AddRect(card, name, Anchor::Top, {0, y}, {900, 100});
        AddIcon(row, "Icon", Anchor::Left, {0, 0}, {76, 76}, icon, kGold);
        caption = AddLabel(row, "Caption", Anchor::Left, {100, 0}, {260, 80}, "",
                           Caption(46, theme::Text, TextAlign::Left));
        // The slider is built at 0; HomeScreen::Start puts the stored volume in.
        return AddSlider(row, "Slider", Anchor::Right, {0, 0}, {500, 66}, 0, kGold);
    };
    UiLabel *soundCaption = nullptr, *musicCaption = nullptr;
    UiSlider* sound = sliderRow("Sound", -160, Icon::Sound, soundCaption);
    UiSlider* music = sliderRow("Music", -290, Icon::Music, musicCaption);
    home->soundBar = sound;
    home->musicBar = music;
    sound->traceName = "settings.sound";
    music->traceName = "settings.music";
    // The new value is ignored here because SettingSound reads it from soundBar, so that field has
    // to point at this slider.
    sound->onChange.Add([homeRef](float) {
        if (HomeScreen* h = homeRef.get()) h->SettingSound();
    });
    music->onChange.Add([homeRef](float) {
        if (HomeScreen* h = homeRef.get()) h->SettingMusic();
    });
    UiRect* langRow = AddRect(card, "Language", Anchor::Top, {0, -420}, {900, 100});
    UiLabel* langCaption = AddLabel(langRow, "Caption", Anchor::Left, {0, 0}, {330, 80}, "",
                                    Caption(46, theme::Text, TextAlign::Left));
    UiRect* picker = AddRect(langRow, "Picker", Anchor::Right, {0, 0}, {540, 96});
    AddImage(picker, "Plate", Anchor::Stretch, {}, {-40, -12},
             ImageStyle::Chip(Color(0.06f, 0.07f, 0.18f, 0.9f)));
    ButtonStyle arrow = ButtonStyle::Round(Icon::Arrow, theme::Purple);
    arrow.iconSize = 44;
    UiButton* prev = AddButton(picker, "Prev", Anchor::Left, {0, 0}, {96, 96}, "", arrow);
    // Both buttons use the same arrow icon; half a turn makes this one point the other way.
    if (GameObject* i = prev->gameObject()->transform().Find("Icon")) i->transform().localRotation = kPi;
    UiButton* next = AddButton(picker, "Next", Anchor::Right, {0, 0}, {96, 96}, "", arrow);
    // The name gets 540 - 220 = 320 of the picker's width. The two arrows take 192, so 14 stays
    // free on either side of it.
    home->lbLanguage = AddLabel(picker, "Name", Anchor::Stretch, {}, {-220, 0}, "", Caption(44));
    prev->traceName = "settings.language.prev";
    next->traceName = "settings.language.next";
    On(prev, home, &HomeScreen::PrevLanguage);
    On(next, home, &HomeScreen::NextLanguage);
    UiLabel* follow =
        AddLabel(card, "Follow", Anchor::Top, {0, -545}, {900, 70}, "", Caption(44, theme::Muted));
    UiRect* social = AddRect(card, "Social", Anchor::Top, {0, -660}, {520, 130});
    // One row of the table below, so that the three page buttons differ only in data. The method
    // pointer is what On binds to the press.
    struct Page {
        const char* name;
        const char* traceName;
        const char* glyph;
        Color color;
        void (HomeScreen::*fn)();
        float x;
    };
    const Page pages[] = {
        {"Fb", "settings.facebook", "[b]f", Color(0.23f, 0.35f, 0.72f, 1), &HomeScreen::ClickFb, -180},
        {"Insta", "settings.instagram", "[b]◎", Color(0.83f, 0.25f, 0.55f, 1), &HomeScreen::ClickPhotoPage,
         0},
        {"Twitter", "settings.twitter", "[b]✦", Color(0.16f, 0.62f, 0.95f, 1), &HomeScreen::ClickTwitter,
         180}};
    // Buttons 124 wide at steps of 180 leave gaps of 56, and the outer edges at -242 and 242 stay
    // within the 520 wide rect.
    for (const Page& pg : pages) {
        ButtonStyle ps = ButtonStyle::Round(Icon::None, pg.color);
        ps.textSize = 64;
        UiButton* page = AddButton(social, pg.name, Anchor::Center, {pg.x, 0}, {124, 124}, pg.glyph, ps);
        page->traceName = pg.traceName;
        On(page, home, pg.fn);
    }

    // ---- gift dialog ----
    UiLabel* giftTitle = nullptr;
    UiButton* giftClose = nullptr;
    UiRect* gcard = Dialog(canvas, "DailogGift", {980, 760}, theme::Orange, giftTitle, giftClose, "showgift");
    home->giftDialog = gcard->gameObject()->transform().parent()->GetComponent<UiRect>();
    giftClose->traceName = "gift.close";
    auto* giftWindow = home->giftDialog->gameObject()->AddComponent<UiWindow>();
    giftWindow->name = "gift";
    giftWindow->backButton = giftClose;
    // The argument 1 means the gift was not taken: the dialog closes and the gift button stays
    // ready, so the player can come back to it.
    giftClose->onClick.Add([homeRef] {
        if (HomeScreen* h = homeRef.get()) h->OffObjGift(1);
    });
    UiRect* prize = AddRect(gcard, "Prize", Anchor::Top, {0, -105}, {270, 270});
    AddImage(prize, "Glow", Anchor::Stretch, {}, {},
             {.color = Color(1, 0.8f, 0.3f, 0.22f), .shape = UiImage::Shape::Circle, .raycastTarget = false});
    UiImage* box = AddIcon(prize, "Box", Anchor::Center, {}, {190, 190}, Icon::Gift, Color::White());
    UiRotateTween* wobble = AddRotateTween(box, -0.08f, 0.08f, 0.6f, Ease::Kind::InOutQuad);
    wobble->loop = true;
    wobble->pingPong = true;
    wobble->playOnStart = true;
    // This tween joins the dialog's own \"showgift\" group, so the prize pops up together with the
    // veil and the card.
    AddScaleTween(prize, {0.2f, 0.2f}, {1, 1}, 0.5f, Ease::Kind::OutElastic, "showgift");
    // What the gift gives, on its own plate between the box and the buttons.
    UiImage* amount = AddImage(gcard, "Amount", Anchor::Top, {0, -395}, {440, 110},
                               ImageStyle::Chip(Color(0.06f, 0.07f, 0.18f, 0.85f)));
    AddIcon(amount, "Coin", Anchor::Left, {40, 0}, {84, 84}, Icon::Coin, kGold);
    // The number comes from the constant that ReceiveGift pays for a plain claim, so the plate and
    // the payout change together. It shows the plain amount, not the one paid after a video.
    AddLabel(amount, "Value", Anchor::Stretch, {60, 0}, {-140, -10},
             "[b]+" + std::to_string(HomeScreen::kGiftCoins), Caption(76, kGold));
    ButtonStyle claimStyle{.color = theme::Green, .textSize = 50};
    UiButton* claim = AddButton(gcard, "Claim", Anchor::Bottom, {-220, 60}, {380, 140}, " ", claimStyle);
    ButtonStyle x4Style{.color = theme::Orange, .textSize = 50, .icon = Icon::Video};
    x4Style.iconSize = 64;
    UiButton* x4 = AddButton(gcard, "ClaimX4", Anchor::Bottom, {220, 60}, {380, 140}, " ", x4Style);
    claim->traceName = "gift.claim";
    x4->traceName = "gift.video";
    // 0 asks for the plain gift and 1 for the larger one paid after a rewarded video; ReceiveGift
    // refuses other values.
    claim->onClick.Add([homeRef] {
        if (HomeScreen* h = homeRef.get()) h->ReceiveGift(0);
    });
    x4->onClick.Add([homeRef] {
        if (HomeScreen* h = homeRef.get()) h->ReceiveGift(1);
    });

    // Captions, rewritten whenever the language changes.
    captions->Bind("txtBtEndLessMode", play);
    captions->Bind("txtbestscore", home->bestScoreLabel.get());
    captions->Bind("txtBtStoryMode", story);
    captions->Bind("txtBtWorlds", worlds);
    captions->Bind("btShop", shop);
    captions->Bind("txtNameSetting", settingTitle);
    captions->Bind("txtSound", soundCaption);
    captions->Bind("txtMusic", musicCaption);
    captions->Bind("txtLanguage", langCaption);
    captions->Bind("txtFollow", follow);
    captions->Bind("txtNameReward", giftTitle);
    captions->Bind("txtClaim", claim);
    captions->Bind("txtX4Reward", x4);
    AddSaveNotice(canvas);  // says so when progress cannot reach the save file
    for (const auto& build : menuExtras.home) build(canvas);  // last: over everything else
}

// Both loaders copy prepare, because they run when a scene is loaded, when the caller's function
// object may be gone. It runs before the builder, on the still unbuilt scene, and may be empty.
void RegisterHomeScenes(Engine& engine, const std::function<void(Scene&)>& prepare) {
    engine.RegisterScene("Home", [prepare](Scene& s) {
        if (prepare) prepare(s);
        BuildHomeScene(s);
    });
    engine.RegisterScene("SelectLv", [prepare](Scene& s) {
        if (prepare) prepare(s);
        BuildSelectLvScene(s);
    });
}

}  // namespace rb
