/*
 * Builds the match screen's widget tree in code and keeps it in step with the running match.
 * BuildMatchHud creates the canvas, hands widgets to the panel components on IngameUIController,
 * wires the buttons and leaves the dialogs hidden. TopArranger then refits the top row during
 * layout whenever the safe width changes, with positions from MatchTopLayout::For.
 * MatchHud::Update polls GameplayController and copies its texts and visibility flags to the
 * widgets. Buttons act through the controller or a panel, looked up at the moment of the click.
 */
#include "match/MatchHud.h"

#include "match/BoosterBar.h"
#include "match/ControlHints.h"
#include "match/Controller.h"
#include "match/EndlessBestDisplay.h"
#include "match/EndlessContinuePanel.h"
#include "match/GameplayController.h"
#include "match/HomeShopWindow.h"
#include "match/HudBars.h"
#include "match/IngameUIController.h"
#include "match/MatchTexts.h"
#include "match/PausePanel.h"
#include "match/PlayOverlay.h"
#include "match/PregamePanel.h"
#include "match/RatePrompt.h"
#include "match/ResultPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSafeArea.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "widgets/CoinShowUI.h"

namespace rb {

using namespace ui;

namespace {
constexpr Color kGoldText{1.0f, 0.83f, 0.30f, 1};
constexpr Color kRibbonWin{0.20f, 0.24f, 0.50f, 1};
constexpr Color kRibbonLose{0.22f, 0.22f, 0.28f, 1};

// The controller is looked up at the click and not captured, so the button can be built before a
// match exists and does nothing when there is none. The action is copied into the handler and may
// outlive the caller's variable.
void OnGame(UiButton* b, const std::function<void(GameplayController&)>& action) {
    b->onClick.Add([action] {
        if (auto* gc = GameplayController::Instance()) action(*gc);
    });
}

template <class Panel>
void OnUi(UiButton* b, Panel* panel, void (Panel::*fn)()) {
    // The handler keeps a Ref and tests it at the click, so it does not rely on the raw pointer
    // after the build. The panel method must take no arguments.
    Ref<Panel> ref = panel;
    b->onClick.Add([ref, fn] {
        if (Panel* u = ref.get()) (u->*fn)();
    });
}

// Makes a captioned button and fits its text in three steps: reserve room for the glyph, allow a
// second line if the caption is much too long, and reduce the font if even one word is too wide.
UiButton* TextButton(Parent parent, const char* name, Anchor a, Vec2 at, Vec2 size, const std::string& key,
                     ButtonStyle style, Icon icon = Icon::None, float textSize = 50) {
    style.textSize = textSize;
    UiButton* b = AddButton(parent, name, a, at, size, "[b]" + Txtshow(IngameText(key)), style);
    // The caption keeps clear of the glyph and of the button's edges (a long translation shrinks).
    constexpr float kPad = 22;
    float left = kPad;
    if (icon != Icon::None) {
        AddIcon(b, "Glyph", Anchor::Left, {22, 4}, {64, 64}, icon, theme::Text);
        // With a glyph the text starts at 22 + 64 + 12 = 98 from the left, without one at 22. A
        // 400 wide button with a glyph therefore leaves 400 - 98 - 22 = 280 for its caption.
        left = 22 + 64 + 12;
    }
    if (UiLabel* l = b->label.get()) {
        if (auto* r = l->GetComponent<UiRect>()) r->SetMargins({left, 8, kPad, 14});
        // A caption of several words that would shrink a lot on one line takes two.
        const float room = size.x - left - kPad;
        // Two lines are taken when the caption would have to shrink below three quarters of its
        // size. On a 230 wide button without a glyph the room is 186, so a caption with a space
        // wraps once its preferred width passes 248. A single word stays on the one-line path.
        if (l->text.find(' ') != std::string::npos && l->preferredSize().x * 0.75f > room) {
            // Small enough that its longest word fits a line.
            const std::string whole = l->text;
            // The bold tag is taken off before splitting and put back on each word below;
            // otherwise just the first word would be measured in bold.
            const std::string words = whole.rfind("[b]", 0) == 0 ? whole.substr(3) : whole;
            float widest = 0;
            // Walks the words by putting each into the label and asking for its width. After the
            // last space find returns npos, which min turns into the text's length; at then
            // becomes length + 1 and the loop ends. For "a b" the ends are 1 and 3.
            for (size_t at = 0; at <= words.size();) {
                const size_t end = std::min(words.find(' ', at), words.size());
                l->text = "[b]" + words.substr(at, end - at);
                widest = std::max(widest, l->preferredSize().x);
                at = end + 1;
            }
            // The label served as the measuring tool, so its full caption has to be put back
            // before it is shown.
            l->text = whole;
            // Scales the font by the shortfall of the longest word: a width of 248 in a room of
            // 186 gives a factor of 0.75.
            if (widest > room) l->fontSize *= room / widest;
            l->wrap = true;
            l->lineSpacing = 0.92f;
        }
    }
    return b;
}

// A dialog body with a coloured ribbon across its top that holds the title.
UiImage* Dialog(Parent parent, const char* name, Vec2 at, Vec2 size) {
    return AddImage(parent, name, Anchor::Center, at, size, ImageStyle::Card());
}

// The ribbon hangs from the card's top edge, raised by 50 so that it sticks out above it. Titles
// are separate labels on the card and not children of the ribbon, so a change of its height or
// offset needs their offsets changed as well.
UiImage* Ribbon(Parent card, Color c, float width, float height = 130) {
    ImageStyle s = ImageStyle::Chip(c);
    s.cornerRadius = 34;
    s.bevel = 8;
    s.gloss = 0.6f;
    s.shadowColor = theme::Shadow;
    return AddImage(card, "Ribbon", Anchor::Top, {0, 50}, {width, height}, s);
}

LabelStyle Caption(float size, Color c = theme::Text, TextAlign align = TextAlign::Center) {
    LabelStyle s = LabelStyle::Hud(size);
    s.color = c;
    s.align = align;
    return s;
}

// A booster button: the face, a count badge (in stock) or a price chip (to buy).
void BoosterButton(Parent grid, BoosterBar* bar, int index, Icon icon, Color color) {
    // The index ties the button to its name, trace name, count label, price label and the argument
    // of Click. It must be 0 to 3, and a new order has to be applied to both name arrays and to
    // the calls in BuildMatchHud.
    static const char* names[] = {"Heal", "Shield", "Buff", "Weapon"};
    ButtonStyle st = ButtonStyle::Round(icon, color);
    st.iconSize = 70;
    UiButton* b = AddButton(grid, names[index], Anchor::Center, {}, {120, 120}, "", st);
    static const char* traceNames[] = {"booster.heal", "booster.shield", "booster.buff", "booster.weapon"};
    b->traceName = traceNames[index];
    Ref<BoosterBar> ref = bar;
    b->onClick.Add([ref, index] {
        if (BoosterBar* u = ref.get()) u->Click(index);
    });
    UiRect* c = AddRect(b, "Con", Anchor::BottomRight, {6, -6}, {54, 54});
    AddImage(c, "Badge", Anchor::Stretch, {}, {},
             {.color = theme::Red,
              .shape = UiImage::Shape::Circle,
              .outlineColor = Color::White(),
              .outlineWidth = 4});
    bar->countLabels[index] = AddLabel(c, "Count", Anchor::Stretch, {}, {}, "[b]0", Caption(32));
    // The badge and the price chip are separate groups, handed over as available and empty so that
    // the bar can switch between them. The button starts with the badge shown and the chip hidden.
    bar->available[index] = c;
    UiRect* h = AddRect(b, "Het", Anchor::Bottom, {0, -26}, {130, 46});
    AddImage(h, "Chip", Anchor::Stretch, {}, {}, ImageStyle::Chip(Color(0.08f, 0.10f, 0.22f, 0.92f)));
    AddIcon(h, "Coin", Anchor::Left, {6, 0}, {36, 36}, Icon::Coin, theme::Gold);
    LabelStyle ps = Caption(30, kGoldText, TextAlign::Left);
    bar->priceLabels[index] = AddLabel(h, "Price", Anchor::Left, {46, 0}, {80, 40}, "", ps);
    bar->empty[index] = h;
    h->gameObject()->SetActive(false);
}

// A slider row of the pause panel.
UiSlider* SliderRow(Parent card, const char* name, float y, Icon icon, const std::string& key) {
    UiRect* row = AddRect(card, name, Anchor::Top, {0, y}, {760, 90});
    AddIcon(row, "Icon", Anchor::Left, {0, 0}, {70, 70}, icon, kGoldText);
    AddLabel(row, "Caption", Anchor::Left, {90, 0}, {220, 70}, Txtshow(IngameText(key)),
             Caption(42, theme::Text, TextAlign::Left));
    // The slider starts at 0 here; the caller passes it to the pause panel, which holds it from
    // then on.
    return AddSlider(row, "Slider", Anchor::Right, {0, 0}, {420, 60}, 0, theme::Gold);
}

// A mission line with its bullet or check icon.
UiLabel* MissionRow(Parent parent, const std::string& name, float y, float width, Ref<UiImage>* icon) {
    // The icon argument picks the row's kind. With a pointer the row gets a green check, and the
    // reference is written back for the caller to switch; with nullptr it gets a plain star that
    // nobody keeps. The text starts empty in both cases.
    UiRect* row = AddRect(parent, name, Anchor::Top, {0, y}, {width, 70});
    if (icon)
        *icon = AddIcon(row, "Check", Anchor::Left, {0, 0}, {60, 60}, Icon::Check, theme::Green);
    else
        AddIcon(row, "Bullet", Anchor::Left, {6, 0}, {50, 50}, Icon::Star, theme::Gold);
    LabelStyle s = Caption(40, theme::Text, TextAlign::Left);
    return AddLabel(row, "Text", Anchor::Left, {80, 0}, {width - 80, 64}, "", s);
}
// Puts the top of the screen where MatchTopLayout says for the safe width, as part of the layout
// (it is the canvas's first child, so everything it moves is laid out after it, from the first frame).
class TopArranger : public UiGraphic {
  public:
    // Filled by BuildMatchHud once the widgets exist. An empty reference is skipped, so a part can
    // be left out of the screen without changing the layout code.
    Ref<UiRect> heart, playerBar, skill, playerName, enemyBar, enemyName, pause, clock, kills, coins, best,
        boosters;
    Ref<HudBars> bars;

    // It covers the whole canvas and draws nothing, so it must not take the pointer from the
    // widgets. It is a graphic for the sake of the BeforeLayout hook.
    TopArranger() { raycastTarget = false; }
    void Paint(const ui::Paint&) override {}
    void BeforeLayout(UiRect&, float pixelsPerUnit) override {
        GameObject* parent = gameObject()->transform().parent();
        UiRect* screen = parent ? parent->GetComponent<UiRect>() : nullptr;
        // Without a laid-out parent there is no width to work from. width_ stays unchanged here,
        // so a later pass still applies the layout.
        if (!screen || !screen->laidOut() || pixelsPerUnit <= 0) return;
        // The endless best sits on the opening card, under its title, before the run; then under
        // the kills.
        if (UiRect* b = best.get()) {
            // Set on each usable pass, ahead of the width check below, because the match state can
            // change while the width stays the same.
            constexpr float kOnCard = -486;
            GameplayController* gc = GameplayController::Instance();
            b->anchoredPosition = {
                0, gc && gc->State() == GameplayState::PREGAME ? kOnCard : MatchTopLayout{}.bestY};
        }
        // Insets come in screen pixels and the layout works in canvas units. With insets of 60
        // pixels together and 0.5 pixels per unit, 120 units are taken off, so a 1920 wide canvas
        // leaves 1800.
        const float width = screen->size().x - SafeSideInsetsPixels() / pixelsPerUnit;
        // The rest depends on the width alone, so an unchanged width ends the pass here. Anything
        // added below that follows another value would not be refreshed.
        if (width == width_) return;
        width_ = width;
        const MatchTopLayout layout = MatchTopLayout::For(width);
        Place(heart, Anchor::TopLeft, layout.heart, {});
        Place(playerBar, Anchor::TopLeft, layout.playerBar, {layout.playerBarWidth, 44});
        Place(skill, Anchor::TopLeft, layout.skill, {});
        Place(enemyBar, Anchor::TopRight, layout.enemyBar, {layout.enemyBarWidth, 44});
        Place(enemyName, Anchor::TopRight, layout.enemyName, {layout.nameWidth, 44});
        Place(pause, Anchor::TopRight, layout.pause, {});
        Place(clock, Anchor::Top, {0, layout.clockY}, {});
        Place(kills, Anchor::Top, {0, layout.killsY}, {});
        Place(coins, layout.coinsTopLeft ? Anchor::TopLeft : Anchor::TopRight, layout.coins,
              {layout.coinsWidth, 84});
        Place(boosters, Anchor::TopLeft, {24, layout.boostersTop}, {});
        // The block keeps its size and is scaled as a whole, so its buttons, badges and slide
        // distance shrink together on a narrow screen.
        if (UiRect* b = boosters.get())
            b->transform().localScale = {layout.boostersScale, layout.boostersScale};
        if (HudBars* u = bars.get()) {
            // Both resting places are handed over as well as applied, since the name's place
            // depends on whether the skill bar is shown and that can change without a new width.
            u->nameWithSkill = layout.nameWithSkill;
            u->nameWithoutSkill = layout.nameWithoutSkill;
            if (UiRect* name = playerName.get()) {
                name->SetAnchor(Anchor::TopLeft);
                name->anchoredPosition = u->skillShown ? layout.nameWithSkill : layout.nameWithoutSkill;
                name->sizeDelta = {layout.nameWidth, 44};
            }
        }
    }

  private:
    // Screen pixels the safe area takes off the left and right edges together.
    static float SafeSideInsetsPixels() {
        const ui::Insets in = ui::SafeInsets();
        return in.left + in.right;
    }
    // Moves a widget to a new anchor and offset. A size whose x is 0 means "keep the present
    // size", which is what the {} arguments above rely on; the y is not tested by itself.
    static void Place(const Ref<UiRect>& r, const Anchor& a, Vec2 at, Vec2 size) {
        UiRect* rect = r.get();
        if (!rect) return;
        rect->SetAnchor(a);
        rect->anchoredPosition = at;
        if (size.x > 0) rect->sizeDelta = size;
    }
    // Starts at a value that no real screen width has, so the first usable pass applies the
    // layout.
    float width_ = -1;
};
}  // namespace

// Computes the top row from the safe width alone, with no access to widgets, so BuildMatchHud and
// TopArranger get the same numbers from it. Offsets are measured from each widget's anchor:
// negative y goes down, and negative x goes left from a right-hand anchor.
MatchTopLayout MatchTopLayout::For(float safeWidth) {
    // The banner's slot is at the top centre of the safe area; keep 24 clear of it.
    constexpr float kSlotHalf = ui::kBannerWidth / 2, kSlotHeight = ui::kBannerHeight, kGap = 24;
    constexpr float kPauseColumn = 196;  // the pause button and the margin beside it, from the right
    constexpr float kClockHalf = 130;
    MatchTopLayout layout;
    // Held at 0 or above for a width that the insets have used up; the lower bounds of the clamps
    // below then still give usable sizes.
    const float half = std::max(0.0f, safeWidth * 0.5f);
    const float beside = half - kSlotHalf - kGap;  // room from a side edge to the slot
    // The bars fit beside the banner when at least 300 remains after the pause column. With beside
    // = 500 that is 304 and the layout is wide; with 490 it is 294 and the bars go below the
    // banner.
    layout.wide = beside - kPauseColumn >= 300;
    layout.pause = {-36, -24};
    if (layout.wide) {
        layout.heart = {28, -26};
        layout.playerBar = {96, -36};
        // In this branch beside is at least 496, so the player's bar is 400 to 500 wide and the
        // enemy's 300 to 440. No lower clamp is needed.
        layout.playerBarWidth = std::min(500.0f, beside - 96);
        layout.skill = {96, -92};
        layout.nameWithoutSkill = {96, -92};
        // With the skill bar shown the name goes 38 further down, because the bar takes the place
        // that the name has without it.
        layout.nameWithSkill = {96, -130};
        layout.enemyBar = {-kPauseColumn, -36};
        layout.enemyBarWidth = std::min(440.0f, beside - kPauseColumn);
        layout.enemyName = {-kPauseColumn, -92};
        // Under the pause button, in the right-hand column that nothing else uses up there.
        layout.coins = {-36, -176};
        layout.coinsWidth = 300;
        layout.boostersTop = -188;
    } else {
        // The bars go under the slot, either side of the clock; the pill takes the free corner.
        const float row = -(kSlotHeight + 16);
        // The bars now share their row with the clock. With half = 600 this is 600 - 130 - 24 =
        // 446, which gives the player 446 - 96 = 350 and the enemy 446 - 196 = 250. On very narrow
        // screens both stop at 120.
        const float besideClock = half - kClockHalf - kGap;
        layout.heart = {28, row + 10};
        layout.playerBar = {96, row};
        layout.playerBarWidth = std::clamp(besideClock - 96, 120.0f, 500.0f);
        layout.skill = {96, row - 56};
        layout.nameWithoutSkill = {96, row - 56};
        layout.nameWithSkill = {96, row - 94};
        layout.enemyBar = {-kPauseColumn, row};
        layout.enemyBarWidth = std::clamp(besideClock - kPauseColumn, 120.0f, 440.0f);
        layout.enemyName = {-kPauseColumn, row - 56};
        layout.coinsTopLeft = true;
        layout.coins = {28, -12};
        layout.coinsWidth = std::clamp(beside - 28, 160.0f, 300.0f);
        // Under the names, smaller, so that it still ends above the movement stick's area.
        layout.boostersTop = -266;
        // Scaled, the 262 high block takes about 183.
        layout.boostersScale = 0.7f;
    }
    // A name must not be wider than the bar it belongs to, and both sides use one width. The wide
    // layout always comes to 300; in the narrow example with bars of 350 and 250 it is 250.
    layout.nameWidth = std::min({300.0f, layout.playerBarWidth, layout.enemyBarWidth});
    return layout;
}

// Builds the whole match screen in one pass and returns its MatchHud. Sibling order matters: what
// is added to the canvas later lies over what came before, so the dialogs follow the playing
// overlay and the countdown follows the dialogs. Child names and trace names are looked up as
// strings, so renaming one is more than a cosmetic change.
MatchHud* BuildMatchHud(Scene& scene) {
    GameObject* canvas = CreateCanvas(scene, "MatchHud");
    auto* hud = canvas->AddComponent<MatchHud>();
    // Back with no window open pauses a running match; the pause card then takes back as resume.
    canvas->AddComponent<UiScreen>()->onBack = [] {
        auto* gc = GameplayController::Instance();
        // The state is tested again here because back can also arrive before the start or after
        // the end of the match.
        if (gc && gc->State() == GameplayState::PLAYING) gc->PauseGame();
    };
    // A controller already in the scene is reused, so its listeners and panels are kept.
    // AttachPanels has to run before the code below, which dereferences the panel references
    // without testing them.
    IngameUIController* ui = scene.FindObjectOfType<IngameUIController>();
    if (!ui) ui = scene.CreateObject("IngameUI")->AddComponent<IngameUIController>();
    ui->AttachPanels();
    Controller* controls = scene.FindObjectOfType<Controller>();
    // A reference that is already set wins over the one found in the scene. If the scene has no
    // Controller yet, the missing ones stay empty.
    for (Ref<Controller>* c : {&ui->boosterBar->controls, &ui->pausePanel->controls,
                               &ui->resultPanel->controls, &ui->overlay->controls})
        if (!*c) *c = controls;
    HudBars* bars = ui->bars.get();
    BoosterBar* boosterBar = ui->boosterBar.get();
    PausePanel* pausePanel = ui->pausePanel.get();
    PregamePanel* pregamePanel = ui->pregamePanel.get();
    ResultPanel* result = ui->resultPanel.get();
    RatePrompt* ratePrompt = ui->ratePrompt.get();
    PlayOverlay* overlay = ui->overlay.get();

    // Arranges the top of the screen for its width before anything else is laid out.
    auto* arranger = AddRect(canvas, "TopLayout", Anchor::Stretch)->gameObject()->AddComponent<TopArranger>();

    // ---- playing overlay ----
    UiRect* play = AddStretch(canvas, "Playing");
    overlay->panel = play;
    UiRect* playSafe = AddSafeArea(play->gameObject());
    UiRect* top = AddStretch(playSafe, "Top");
    // Just a first placement, for the reference width. TopArranger replaces these values during
    // layout with those for the real safe width.
    const MatchTopLayout layout = MatchTopLayout::For(1920);
    arranger->heart = AddIcon(top, "Heart", Anchor::TopLeft, layout.heart, {64, 64}, Icon::Heart, theme::Red)
                          ->GetComponent<UiRect>();
    bars->playerBar = AddFillBar(top, "PlayerHealth", Anchor::TopLeft, layout.playerBar,
                                 {layout.playerBarWidth, 44}, FillBarStyle::Health());
    UiRect* skill = AddRect(top, "SkillBar", Anchor::TopLeft, layout.skill, {330, 30});
    AddIcon(skill, "Bolt", Anchor::Left, {-4, 0}, {36, 36}, Icon::Lightning, theme::Gold);
    bars->skillFill = AddFillBar(skill, "Fill", Anchor::Right, {0, 0}, {290, 24}, FillBarStyle::Skill());
    bars->skillBar = skill;
    // Starts hidden, which matches the name's starting place in nameWithoutSkill below.
    skill->gameObject()->SetActive(false);
    bars->nameWithSkill = layout.nameWithSkill;
    bars->nameWithoutSkill = layout.nameWithoutSkill;
    bars->playerName = AddLabel(top, "Name", Anchor::TopLeft, bars->nameWithoutSkill, {layout.nameWidth, 44},
                                "[b]" + IngameText("player"), Caption(34, theme::Text, TextAlign::Left));
    FillBarStyle enemy = FillBarStyle::Health();
    enemy.fillColor = theme::Red;
    enemy.lowColor = Color::Clear();
    // Drains in the opposite direction to the player's bar, so the two mirror each other across
    // the clock.
    enemy.direction = UiFillBar::Direction::RightToLeft;
    bars->enemyBar =
        AddFillBar(top, "EnemyHealth", Anchor::TopRight, layout.enemyBar, {layout.enemyBarWidth, 44}, enemy);
    UiLabel* enemyName =
        AddLabel(top, "EnemyName", Anchor::TopRight, layout.enemyName, {layout.nameWidth, 44},
                 "[b]" + IngameText("enemy"), Caption(34, theme::Text, TextAlign::Right));
    hud->pauseButton = AddButton(top, "Pause", Anchor::TopRight, layout.pause, {130, 130}, "",
                                 ButtonStyle::Round(Icon::Pause, theme::PanelLight));
    hud->pauseButton->traceName = "pause";
    // PauseGame is called from PLAYING alone, so a tap in another state has no effect.
    OnGame(hud->pauseButton.get(), [](GameplayController& gc) {
        if (gc.State() == GameplayState::PLAYING) gc.PauseGame();
    });
    UiRect* timeGroup = AddRect(top, "TimeGroup", Anchor::Top, {0, layout.clockY}, {260, 96});
    hud->timeGroup = timeGroup;
    AddImage(timeGroup, "Plate", Anchor::Stretch, {}, {},
             ImageStyle::Chip(Color(0.08f, 0.10f, 0.22f, 0.55f)));
    hud->clock = AddLabel(timeGroup, "Clock", Anchor::Stretch, {}, {}, "0", LabelStyle::Hud(64));
    UiRect* killGroup = AddRect(top, "KillGroup", Anchor::Top, {0, layout.killsY}, {380, 60});
    hud->killGroup = killGroup;
    hud->kills = AddLabel(killGroup, "Kills", Anchor::Stretch, {}, {}, "", Caption(40, kGoldText));

    // The balance, where it covers nothing; a tap opens the home shop, which pauses the fight.
    UiButton* coins = AddButton(
        top, "Coins", Anchor::TopRight, layout.coins, {layout.coinsWidth, 84}, "",
        {.color = Color(0.06f, 0.08f, 0.20f, 0.92f), .cornerRadius = 45, .bevel = 6, .gloss = 0.3f});
    coins->traceName = "coins";
    AddIcon(coins, "Coin", Anchor::Left, {10, 2}, {64, 64}, Icon::Coin, theme::Gold);
    AddIcon(coins, "Plus", Anchor::Right, {-12, 2}, {48, 48}, Icon::Plus, theme::Green);
    UiLabel* coinLabel =
        AddLabel(coins, "Amount", Anchor::Stretch, {0, 2}, {-160, -12}, "0", Caption(40, kGoldText));
    auto* coinCounter = coins->gameObject()->AddComponent<CoinShowNew>();
    coinCounter->lbCoin = coinLabel;
    coins->onClick.Add([] {
        if (HomeShopWindow* shop = HomeShopWindow::Instance()) shop->ResetShop();
    });
    hud->coinButton = coins;

    // The arranger was created first, so that it runs before the widgets it moves, and can
    // therefore get its references only now that they exist.
    arranger->playerBar = bars->playerBar->GetComponent<UiRect>();
    arranger->skill = skill;
    arranger->playerName = bars->playerName->GetComponent<UiRect>();
    arranger->enemyBar = bars->enemyBar->GetComponent<UiRect>();
    arranger->enemyName = enemyName->GetComponent<UiRect>();
    arranger->pause = hud->pauseButton->GetComponent<UiRect>();
    arranger->clock = timeGroup;
    arranger->kills = killGroup;
    arranger->coins = coins->GetComponent<UiRect>();
    arranger->bars = bars;

    // Boosters: a 2 × 2 block on the left that slides away with its tab.
    // The movement stick's area starts 460 under the top of the screen: the block ends above it.
    UiRect* boosters = AddRect(playSafe, "Boosters", Anchor::TopLeft, {24, layout.boostersTop}, {340, 262});
    boosterBar->group = boosters;
    arranger->boosters = boosters;
    // The holder fits the grid exactly: 2 × 120 + 24 = 264 wide and 2 × 120 + 22 = 262 high. The
    // 340 wide group leaves 76 beside it for the 56 wide tab. Another cell size or gap needs these
    // numbers changed too.
    UiRect* gridHolder = AddRect(boosters, "Slide", Anchor::Left, {0, 0}, {264, 262});
    UiGrid* grid = AddGrid(gridHolder, "Grid", Anchor::Stretch, {}, {}, {120, 120}, {24, 22}, 2);
    boosterBar->grid = grid;
    BoosterButton(grid, boosterBar, 0, Icon::Heart, theme::Green);
    BoosterButton(grid, boosterBar, 1, Icon::Shield, theme::Blue);
    BoosterButton(grid, boosterBar, 2, Icon::Lightning, theme::Orange);
    BoosterButton(grid, boosterBar, 3, Icon::Sword, theme::Purple);
    // Moves the holder and not the group, so the tab stays in reach. At full scale the grid's
    // right edge goes from 24 + 264 = 288 to -32, just past the safe area's left edge.
    boosterBar->slide = AddMoveTween(gridHolder, {0, 0}, {-320, 0}, 0.3f, Ease::Kind::OutQuad);
    ButtonStyle tabStyle = ButtonStyle::Round(Icon::Arrow, theme::PanelLight);
    tabStyle.iconSize = 34;
    UiButton* tab = AddButton(boosters, "Tab", Anchor::Right, {0, 0}, {56, 56}, "", tabStyle);
    // The arrow glyph is turned by half a circle to point the other way. The child is found by the
    // name "Icon", and the turn is skipped if there is none.
    if (auto* icon = tab->gameObject()->transform().Find("Icon")) icon->transform().localRotation = kPi;
    tab->traceName = "boosters.toggle";
    OnUi(tab, boosterBar, &BoosterBar::ToggleShown);

    // First-world hints near the controls; they fade once the player has seen them.
    UiRect* tut = AddRect(playSafe, "TutUnderlay", Anchor::Bottom, {0, 30}, {720, 70});
    overlay->hintUnderlay = tut;
    UiRect* tutMove = AddRect(tut, "TutMove", Anchor::Stretch);
    overlay->moveHint = tutMove;
    AddImage(tutMove, "Chip", Anchor::Stretch, {}, {}, ImageStyle::Chip(Color(0.08f, 0.10f, 0.22f, 0.6f)));
    // The arrows point at the on-screen controls; keys and buttons are named instead.
    FollowDevice(AddLabel(tutMove, "Text", Anchor::Stretch, {}, {-30, 0}, "", Caption(34)), [] {
        // The markup colours the arrow alone and closes before the text. The keys from HintKey go
        // through IngameText, so the wording stays translatable.
        const bool touch = OnTouchControls();
        return (touch ? "[FFD34D]◀[-] " : "") + IngameText(HintKey("joymoveleft")) + "     " +
               IngameText(HintKey("joyattackright")) + (touch ? " [FFD34D]▶[-]" : "");
    });
    UiRect* tutWeapon = AddRect(tut, "TutWeapon", Anchor::Stretch);
    overlay->weaponHint = tutWeapon;
    AddImage(tutWeapon, "Chip", Anchor::Stretch, {}, {}, ImageStyle::Chip(Color(0.08f, 0.10f, 0.22f, 0.6f)));
    FollowDevice(AddLabel(tutWeapon, "Text", Anchor::Stretch, {}, {-30, 0}, "", Caption(34)),
                 [] { return IngameText(HintKey("dropit")) + (OnTouchControls() ? " [FFD34D]▶[-]" : ""); });
    // Holds for 6 s and then fades out over 0.8 s. The delay runs on scaled time, so stopping the
    // game's time also keeps the hint on the screen.
    UiAlphaTween* tutFade = AddAlphaTween(tut, 1, 0, 0.8f);
    tutFade->delay = 6;
    tutFade->ignoreTimeScale = false;
    tutFade->playOnStart = true;

    // ---- pregame panel ----
    UiRect* pre = AddStretch(canvas, "Pregame");
    pregamePanel->panel = pre;
    pre->gameObject()->AddComponent<UiWindow>()->name = "pregame";  // answered with its buttons
    AddImage(pre, "Dim", Anchor::Stretch, {}, {}, {.color = Color(0.02f, 0.03f, 0.10f, 0.35f)});
    UiImage* card = Dialog(pre, "Card", {0, -10}, {1120, 720});
    Ribbon(card, theme::Blue, 700, 150);
    pregamePanel->worldLabel =
        AddLabel(card, "World", Anchor::Top, {0, 42}, {620, 76}, "", LabelStyle::Title(66));
    pregamePanel->levelLabel =
        AddLabel(card, "Level", Anchor::Top, {0, -36}, {500, 46}, "", Caption(38, kGoldText));
    // The normal, endless and trial groups share the same margins and so the same area of the
    // card. The panel gets all three, and two shown at once would overlap.
    UiRect* normalPre = AddStretch(card, "Normal", {70, 110, 70, 250});
    pregamePanel->normalGroup = normalPre;
    for (int i = 0; i < 3; ++i)
        pregamePanel->missionLines[i] =
            MissionRow(normalPre, "Mission" + std::to_string(i), -20.0f - 92 * i, 900, nullptr);
    UiRect* endlessPre = AddStretch(card, "Endless", {70, 110, 70, 250});
    pregamePanel->endlessGroup = endlessPre;
    UiLabel* endTitle =
        AddLabel(endlessPre, "Title", Anchor::Top, {0, -20}, {800, 130},
                 "[b][FFD34D]" + Txtshow(IngameText("endless")) + "[-]", LabelStyle::Title(110));
    // Has no playOnStart, unlike the card's own tween; the panel keeps the reference so that it
    // can play it.
    pregamePanel->endlessTitleIn = AddScaleTween(endTitle, {0.2f, 0.2f}, {1, 1}, 0.6f, Ease::Kind::OutBack);
    AddIcon(endlessPre, "Skull", Anchor::Top, {-420, -40}, {90, 90}, Icon::Sword, theme::Red);
    AddIcon(endlessPre, "Skull2", Anchor::Top, {420, -40}, {90, 90}, Icon::Sword, theme::Red);
    UiRect* tryPre = AddStretch(card, "TryFree", {70, 110, 70, 250});
    pregamePanel->tryFreeGroup = tryPre;
    AddIcon(tryPre, "Gift", Anchor::Top, {0, -10}, {120, 120}, Icon::Gift, theme::Gold);
    AddLabel(tryPre, "Title", Anchor::Top, {0, -140}, {900, 100}, "[b]" + Txtshow(IngameText("tryfree")),
             LabelStyle::Title(80));
    LabelStyle tip = Caption(34, theme::Muted);
    tip.wrap = true;
    tip.effect = UiLabel::Effect::None;
    UiImage* tipPlate = AddImage(card, "TipPlate", Anchor::Bottom, {0, 175}, {960, 90},
                                 ImageStyle::Chip(Color(0.08f, 0.10f, 0.22f, 0.7f)));
    pregamePanel->tipLabel = AddLabel(tipPlate, "Tip", Anchor::Stretch, {}, {-40, 0}, "", tip);
    UiButton* toLevels = TextButton(card, "ToLevels", Anchor::Bottom, {-230, 40}, {400, 120}, "tolevel",
                                    ButtonStyle::Secondary(), Icon::House);
    toLevels->traceName = "pregame.home";
    OnGame(toLevels, [](GameplayController& gc) { gc.results.ToMenu(); });
    hud->startButton = TextButton(card, "Start", Anchor::Bottom, {230, 40}, {400, 120}, "start",
                                  ButtonStyle::Primary(), Icon::Play);
    hud->startButton->traceName = "start";
    // The guard drops a second tap that arrives once the match has left PREGAME.
    OnGame(hud->startButton.get(), [](GameplayController& gc) {
        if (gc.State() == GameplayState::PREGAME) gc.StartGame();
    });
    // Grows by 6 % and back without end, 0.6 s each way, to draw the eye to the button.
    UiScaleTween* startPulse =
        AddScaleTween(hud->startButton.get(), {1, 1}, {1.06f, 1.06f}, 0.6f, Ease::Kind::InOutQuad);
    startPulse->loop = true;
    startPulse->pingPong = true;
    startPulse->playOnStart = true;
    AddScaleTween(card, {0.6f, 0.6f}, {1, 1}, 0.35f, Ease::Kind::OutBack)->playOnStart = true;
    LabelStyle warn = Caption(32, theme::Red);
    warn.wrap = true;
    // A child of the pregame panel, so it disappears with it. MatchHud::Update fills in the text.
    hud->problem = AddLabel(pre, "Problem", Anchor::Bottom, {0, 10}, {1600, 70}, "", warn);

    // ---- pause panel ----
    UiRect* pause = AddStretch(canvas, "Pause");
    pausePanel->panel = pause;
    auto* pauseWindow = pause->gameObject()->AddComponent<UiWindow>();
    pauseWindow->name = "pause";
    AddImage(pause, "Dim", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    UiImage* pcard = Dialog(pause, "Card", {0, -10}, {1040, 760});
    Ribbon(pcard, theme::Purple, 620);
    AddLabel(pcard, "Title", Anchor::Top, {0, 35}, {560, 100}, "[b]" + Txtshow(IngameText("gamepaused")),
             LabelStyle::Title(66));
    UiSlider* sound = SliderRow(pcard, "Sound", -110, Icon::Sound, "sound");
    UiSlider* music = SliderRow(pcard, "Music", -220, Icon::Music, "music");
    pausePanel->soundSlider = sound;
    pausePanel->musicSlider = music;
    sound->traceName = "pause.sound";
    music->traceName = "pause.music";
    {
        // The sliders' handlers ignore the value they are given: UpdateSound and UpdateMusic take
        // no argument, and the panel already holds both sliders.
        Ref<PausePanel> ref = pausePanel;
        sound->onChange.Add([ref](float) {
            if (PausePanel* u = ref.get()) u->UpdateSound();
        });
        music->onChange.Add([ref](float) {
            if (PausePanel* u = ref.get()) u->UpdateMusic();
        });
    }
    UiRect* ctl = AddRect(pcard, "Control", Anchor::Top, {0, -330}, {760, 90});
    AddLabel(ctl, "Caption", Anchor::Left, {0, 0}, {240, 70}, Txtshow(IngameText("joystick")),
             Caption(42, theme::Text, TextAlign::Left));
    ButtonStyle arrow = ButtonStyle::Round(Icon::Arrow, theme::PanelLight);
    arrow.iconSize = 40;
    UiButton* prev = AddButton(ctl, "Prev", Anchor::Left, {250, 0}, {80, 80}, "", arrow);
    if (auto* icon = prev->gameObject()->transform().Find("Icon")) icon->transform().localRotation = kPi;
    prev->traceName = "pause.control.prev";
    OnUi(prev, pausePanel, &PausePanel::PrevControl);
    pausePanel->controlLabel =
        AddLabel(ctl, "Style", Anchor::Left, {340, 0}, {330, 70}, "", Caption(38, kGoldText));
    UiButton* next = AddButton(ctl, "Next", Anchor::Right, {0, 0}, {80, 80}, "", arrow);
    next->traceName = "pause.control.next";
    OnUi(next, pausePanel, &PausePanel::NextControl);
    // The four buttons stand 244 apart and are 230 wide, which leaves gaps of 14. From -481 to 481
    // the row takes 962 of the card's 1040, so a fifth would not fit at this size.
    UiButton* pMenu = TextButton(pcard, "Menu", Anchor::Bottom, {-366, 50}, {230, 120}, "tomenu",
                                 ButtonStyle::Secondary(), Icon::None, 40);
    pMenu->traceName = "pause.home";  // leaves the match: Home, or the chapter select in the campaign
    OnGame(pMenu, [](GameplayController& gc) { gc.results.ToMenu(); });
    UiButton* pWorlds = TextButton(pcard, "Worlds", Anchor::Bottom, {-122, 50}, {230, 120}, "worldmenu",
                                   {.color = theme::Purple}, Icon::None, 40);
    pWorlds->traceName = "pause.worlds";
    OnGame(pWorlds, [](GameplayController& gc) { gc.results.ToDirectMenu(); });
    UiButton* pRestart = TextButton(pcard, "Restart", Anchor::Bottom, {122, 50}, {230, 120}, "restart",
                                    ButtonStyle::Warning(), Icon::None, 40);
    pRestart->traceName = "pause.restart";
    OnGame(pRestart, [](GameplayController& gc) { gc.results.Restart(); });
    UiButton* pResume = TextButton(pcard, "Resume", Anchor::Bottom, {366, 50}, {230, 120}, "resume",
                                   ButtonStyle::Primary(), Icon::None, 40);
    pResume->traceName = "pause.resume";
    // Back does what Resume does, including its check that the match is still paused.
    pauseWindow->backButton = pResume;
    OnGame(pResume, [](GameplayController& gc) {
        if (gc.State() == GameplayState::PAUSE) gc.ResumeGame();
    });
    AddScaleTween(pcard, {0.7f, 0.7f}, {1, 1}, 0.25f, Ease::Kind::OutBack)->playOnStart = true;

    // ---- result panel ----
    UiRect* post = AddStretch(canvas, "Postgame");
    result->panel = post;
    // The rating prompt gets the result panel too, so that it can reach it without going through
    // ResultPanel.
    ratePrompt->resultCard = post;
    post->gameObject()->AddComponent<UiWindow>()->name = "result";  // answered with its buttons
    AddImage(post, "Dim", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    // Slow rays behind a won result.
    UiRect* rays = AddRect(post, "Rays", Anchor::Center, {0, 260}, {900, 900});
    result->winRays = rays;
    // Six bars cross at the centre, 30 degrees apart, and make twelve rays because each sticks out
    // on both sides. They are decoration and take no pointer.
    for (int i = 0; i < 6; ++i) {
        UiImage* ray =
            AddImage(rays, "Ray" + std::to_string(i), Anchor::Center, {}, {1100, 90},
                     {.color = Color(1, 0.85f, 0.35f, 0.12f), .cornerRadius = 45, .raycastTarget = false});
        ray->transform().localRotation = i * kPi / 6;
    }
    // Start and end are the same angle, one full turn apart, so the 24 s loop has no visible jump.
    UiRotateTween* spin = AddRotateTween(rays, 0, 2 * kPi, 24);
    spin->loop = true;
    spin->playOnStart = true;
    UiImage* rcard = Dialog(post, "Card", {0, -30}, {1140, 780});
    result->cardIn = AddScaleTween(rcard, {0.6f, 0.6f}, {1, 1}, 0.35f, Ease::Kind::OutBack);
    UiImage* winRibbon = Ribbon(rcard, kRibbonWin, 760);
    result->winRibbon = winRibbon->GetComponent<UiRect>();
    UiImage* loseRibbon = Ribbon(rcard, kRibbonLose, 760);
    result->loseRibbon = loseRibbon->GetComponent<UiRect>();
    // Both ribbons lie on the same spot. The winning one is shown from the start, so a lost match
    // has to switch both.
    loseRibbon->gameObject()->SetActive(false);
    // Centred on the ribbon (130 high, 50 above the card).
    result->title = AddLabel(rcard, "Title", Anchor::Top, {0, 35}, {660, 100}, "", LabelStyle::Title(76));

    UiRect* normalPost = AddStretch(rcard, "Normal", {60, 110, 60, 200});
    result->levelGroup = normalPost;
    // The middle star is larger and higher: 190 at x = 0 and y = -10, against 160 at x = ±200 and
    // y = -40.
    for (int i = 0; i < 3; ++i) {
        const float x = (i - 1) * 200.0f;
        const float y = i == 1 ? -10.0f : -40.0f;
        const float size = i == 1 ? 190.0f : 160.0f;
        UiImage* slot = AddIcon(normalPost, "Star" + std::to_string(i), Anchor::Top, {x, y}, {size, size},
                                Icon::Star, Color(0.05f, 0.07f, 0.18f, 0.85f));
        result->starSlots[i] = slot;
        // The lit star is a child of the dark slot and fills it, so the slot's idle pulse carries
        // it along while its own tween plays the entrance. Two tweens on one object would fight
        // over its scale.
        UiImage* lit = AddIcon(slot, "Lit", Anchor::Stretch, {}, {}, Icon::Star, theme::Gold);
        lit->gameObject()->SetActive(false);
        result->starIn[i] = AddScaleTween(lit, {2.2f, 2.2f}, {1, 1}, 0.3f, Ease::Kind::OutBack);
        UiScaleTween* idle = AddScaleTween(slot, {1, 1}, {1.07f, 1.07f}, 0.8f, Ease::Kind::InOutQuad);
        idle->loop = true;
        idle->pingPong = true;
        result->starIdle[i] = idle;
    }
    for (int i = 0; i < 3; ++i)
        result->missionLines[i] = MissionRow(normalPost, "Mission" + std::to_string(i), -230.0f - 82 * i, 900,
                                             &result->missionChecks[i]);

    UiRect* endlessPost = AddStretch(rcard, "Endless", {60, 110, 60, 200});
    result->endlessGroup = endlessPost;
    AddLabel(endlessPost, "KillCaption", Anchor::Top, {0, -20}, {600, 70}, "[b]" + IngameText("killz"),
             Caption(48, theme::Muted));
    result->killsLabel =
        AddLabel(endlessPost, "Kills", Anchor::Top, {0, -90}, {600, 170}, "", LabelStyle::Title(160));
    result->bestLabel =
        AddLabel(endlessPost, "Best", Anchor::Top, {0, -270}, {800, 70}, "", Caption(50, kGoldText));
    UiButton* video =
        AddButton(endlessPost, "Video", Anchor::Bottom, {0, 10}, {420, 110}, "", ButtonStyle::Warning());
    AddIcon(video, "Glyph", Anchor::Left, {30, 0}, {80, 80}, Icon::Video, theme::Text);
    AddIcon(video, "Coin", Anchor::Left, {150, 0}, {64, 64}, Icon::Coin, theme::Gold);
    // The amount is fixed text and is not read from a setting here, so a different reward needs
    // this caption changed too.
    AddLabel(video, "Amount", Anchor::Left, {224, 0}, {170, 80}, "[b]+50",
             Caption(54, theme::Text, TextAlign::Left));
    video->traceName = "result.video";
    OnUi(video, result, &ResultPanel::WatchVideoForCoins);
    result->videoButton = video;

    // Reaches further down than the other two groups, with a bottom margin of 60 in place of 200,
    // because it brings its own buttons. These lie where the shared button row is, so that row
    // must be hidden while the trial is shown.
    UiRect* tryPost = AddStretch(rcard, "TryFree", {60, 110, 60, 60});
    result->trialGroup = tryPost;
    AddIcon(tryPost, "Gift", Anchor::Top, {0, -20}, {150, 150}, Icon::Gift, theme::Gold);
    LabelStyle desc = Caption(46);
    desc.wrap = true;
    AddLabel(tryPost, "Desc", Anchor::Top, {0, -200}, {900, 120}, IngameText("tryfreedesc"), desc);
    UiButton* later = TextButton(tryPost, "Later", Anchor::Bottom, {-230, 0}, {400, 120}, "later",
                                 ButtonStyle::Secondary());
    later->traceName = "result.later";
    OnUi(later, result, &ResultPanel::LeaveTrial);
    UiButton* unlock =
        AddButton(tryPost, "Unlock", Anchor::Bottom, {230, 0}, {400, 120}, "", ButtonStyle::Primary());
    AddIcon(unlock, "Coin", Anchor::Left, {30, 0}, {70, 70}, Icon::Coin, theme::Gold);
    result->priceLabel = AddLabel(unlock, "Price", Anchor::Left, {110, 0}, {270, 90}, "",
                                  Caption(50, theme::Text, TextAlign::Left));
    unlock->traceName = "result.unlock";
    OnUi(unlock, result, &ResultPanel::UnlockTriedWorld);

    // The world and level menu, in the card's corner so the result row keeps its three places.
    ButtonStyle worldsStyle = ButtonStyle::Round(Icon::Worlds, theme::Purple);
    worldsStyle.iconSize = 64;
    UiButton* rWorlds = AddButton(rcard, "Worlds", Anchor::TopLeft, {36, -36}, {120, 120}, "", worldsStyle);
    rWorlds->traceName = "result.worlds";
    OnGame(rWorlds, [](GameplayController& gc) { gc.results.ToDirectMenu(); });
    // Menu, Restart and Next are created on the same spot in the middle. rowButtons hands them
    // over in that order so that the panel can spread out those it shows; three at 330 take 990 of
    // the 1100.
    UiRect* buttons = AddRect(rcard, "Buttons", Anchor::Bottom, {0, 50}, {1100, 120});
    result->buttonRow = buttons;
    UiButton* rMenu = TextButton(buttons, "Menu", Anchor::Center, {}, {330, 120}, "tomenu",
                                 ButtonStyle::Secondary(), Icon::House, 44);
    rMenu->traceName = "result.home";
    OnGame(rMenu, [](GameplayController& gc) { gc.results.ToMenu(); });
    UiButton* rRestart = TextButton(buttons, "Restart", Anchor::Center, {}, {330, 120}, "restart",
                                    ButtonStyle::Warning(), Icon::Back, 44);
    rRestart->traceName = "result.restart";
    OnGame(rRestart, [](GameplayController& gc) { gc.results.Restart(); });
    UiButton* rNext = TextButton(buttons, "Next", Anchor::Center, {}, {330, 120}, "nextlevel",
                                 ButtonStyle::Primary(), Icon::Play, 44);
    rNext->traceName = "result.next";
    OnGame(rNext, [](GameplayController& gc) { gc.results.NextLevel(); });
    result->rowButtons[0] = rMenu;
    result->rowButtons[1] = rRestart;
    result->rowButtons[2] = rNext;
    result->nextButton = rNext;

    // ---- rating request ----
    UiRect* rate = AddStretch(canvas, "RateDialog");
    ratePrompt->dialog = rate;
    auto* rateWindow = rate->gameObject()->AddComponent<UiWindow>();
    rateWindow->name = "rating";
    AddImage(rate, "Dim", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    UiImage* qcard = Dialog(rate, "Card", {0, -20}, {980, 660});
    Ribbon(qcard, theme::Green, 780);
    AddLabel(qcard, "Title", Anchor::Top, {0, 35}, {700, 100}, "[b]" + IngameText("liketitle"),
             LabelStyle::Title(58));
    // The stars run from x = -240 to 240 in steps of 120, which leaves 20 between them.
    for (int i = 0; i < 5; ++i)
        AddIcon(qcard, "Star" + std::to_string(i), Anchor::Top, {(i - 2) * 120.0f, -104}, {100, 100},
                Icon::Star, theme::Gold);
    LabelStyle likeDesc = Caption(40, theme::Muted);
    likeDesc.wrap = true;
    AddLabel(qcard, "Desc", Anchor::Top, {0, -226}, {820, 120}, IngameText("likedesc"), likeDesc);
    UiButton* never = TextButton(qcard, "Never", Anchor::Bottom, {-300, 50}, {280, 110}, "neverrate",
                                 ButtonStyle::Danger(), Icon::None, 42);
    never->traceName = "rating.never";
    OnUi(never, ratePrompt, &RatePrompt::Never);
    UiButton* rlater = TextButton(qcard, "Later", Anchor::Bottom, {0, 50}, {280, 110}, "ratelater",
                                  ButtonStyle::Secondary(), Icon::None, 42);
    rlater->traceName = "rating.later";
    // Back counts as Later and not as Never, so leaving the dialog that way does not refuse the
    // rating for good.
    rateWindow->backButton = rlater;
    OnUi(rlater, ratePrompt, &RatePrompt::Later);
    UiButton* rnow = TextButton(qcard, "Rate", Anchor::Bottom, {300, 50}, {280, 110}, "ratenow",
                                ButtonStyle::Primary(), Icon::None, 42);
    rnow->traceName = "rating.rate";
    OnUi(rnow, ratePrompt, &RatePrompt::Rate);

    // ---- a match that could not be built: what happened, and the way home ----
    UiRect* unbuilt = AddStretch(canvas, "Unbuilt");
    hud->unbuilt = unbuilt;
    auto* unbuiltWindow = unbuilt->gameObject()->AddComponent<UiWindow>();
    unbuiltWindow->name = "unbuilt";
    AddImage(unbuilt, "Dim", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    UiImage* ucard = Dialog(unbuilt, "Card", {0, 0}, {1040, 640});
    Ribbon(ucard, theme::Red, 720);
    AddLabel(ucard, "Title", Anchor::Top, {0, 60}, {680, 90}, "[b]" + Txtshow(IngameText("matchunbuilt")),
             LabelStyle::Title(58));
    LabelStyle unbuiltDesc = Caption(40, theme::Text);
    unbuiltDesc.wrap = true;
    AddLabel(ucard, "Desc", Anchor::Top, {0, -150}, {900, 150}, IngameText("matchunbuiltdesc"), unbuiltDesc);
    LabelStyle reason = Caption(30, theme::Muted);
    reason.wrap = true;
    // Empty for now; MatchHud::Update writes the failure text when it opens the card.
    hud->unbuiltReason = AddLabel(ucard, "Reason", Anchor::Top, {0, -310}, {900, 90}, "", reason);
    UiButton* uHome = TextButton(ucard, "Home", Anchor::Bottom, {0, 50}, {400, 120}, "tomenu",
                                 ButtonStyle::Primary(), Icon::House);
    uHome->traceName = "unbuilt.home";
    unbuiltWindow->backButton = uHome;
    // Loads the scene directly and not through OnGame, which would do nothing without a
    // GameplayController. The way out must work even when the match was not built.
    uHome->onClick.Add([] { Engine::current().LoadSceneWithFade("Home"); });
    AddScaleTween(ucard, {0.7f, 0.7f}, {1, 1}, 0.25f, Ease::Kind::OutBack)->playOnStart = true;

    // ---- on top of everything: the endless best, the countdown and the centre message ----
    UiRect* over = AddSafeArea(canvas, "Over");
    // Under the kills, never on them.
    UiRect* best = AddRect(over, "EndlessBest", Anchor::Top, {0, layout.bestY}, {520, 56});
    hud->endlessBest = best;
    arranger->best = best;
    EndlessBestDisplay* bestDisplay = ui->endlessBest.get();
    bestDisplay->label = AddLabel(best, "Best", Anchor::Stretch, {}, {}, "", Caption(40, kGoldText));
    // The same colour as the blink's starting point, so that the label can return to it when the
    // blinking stops halfway.
    bestDisplay->restingColor = kGoldText;
    UiColorTween* blink = AddColorTween(bestDisplay->label.get(), kGoldText, theme::Red, 0.2f);
    blink->loop = true;
    blink->pingPong = true;
    bestDisplay->blink = blink;
    best->gameObject()->SetActive(false);
    hud->countdown =
        AddLabel(over, "Countdown", Anchor::Center, {0, 120}, {900, 260}, "", LabelStyle::Title(220));
    // Shrinks the number from 2.2 times its size to normal. It does not play by itself: Update
    // starts it when the match asks for another replay.
    hud->countdownGrow =
        AddScaleTween(hud->countdown.get(), {2.2f, 2.2f}, {1, 1}, 0.45f, Ease::Kind::OutBack);
    hud->centre = AddLabel(over, "Centre", Anchor::Center, {0, 260}, {1300, 160}, "", LabelStyle::Title(110));

    // ---- the endless continue offer, over the frozen arena and its labels ----
    BuildContinueOffer(canvas);

    // Hidden last, after the contents are complete. IngameUIController shows the panel that fits
    // the match state, and Update looks after the unbuilt card.
    for (UiRect* r : {pre, pause, post, rate, unbuilt}) r->gameObject()->SetActive(false);
    return hud;
}

void MatchHud::Start() {
    // The match has its own pill; the home screen's would sit on the pause button.
    if (HomeShopWindow* shop = HomeShopWindow::Instance()) shop->ShowCoinButton(false);
}

void MatchHud::OnDestroy() {
    // Shown over the match only with the shop window; the next screen shows it if it has it.
    if (HomeShopWindow* shop = HomeShopWindow::Instance()) shop->ShowCoinButton(false);
}

// Copies the match's state to the widgets on each update. Active flags are compared first, so
// SetActive is called on a change and not on every frame. Without a controller the widgets keep
// what they last showed.
void MatchHud::Update() {
    GameplayController* gc = GameplayController::Instance();
    if (!gc) return;
    // Read once for the whole update. If a key starts the match further down, the rest of this
    // pass still treats it as PREGAME and the next one picks up the new state.
    const GameplayState s = gc->State();
    IngameUIController* ui = IngameUIController::Instance();

    // Opened over the match, the home shop shows its own balance at its corner; closed, it is gone.
    if (HomeShopWindow* shop = HomeShopWindow::Instance()) {
        const bool open = shop->IsOpen();
        if (shop->coinButton && shop->coinButton->gameObject()->activeSelf() != open)
            shop->ShowCoinButton(open);
    }
    // A decided match offers no shop in the seconds before its result.
    if (coinButton && coinButton->gameObject()->activeSelf() == gc->results.Decided())
        coinButton->gameObject()->SetActive(!gc->results.Decided());
    // The card is open exactly while buildFailure is not empty. The reason is written at the
    // moment the card opens or closes, so the text has to be complete when it is first set.
    if (unbuilt && unbuilt->gameObject()->activeSelf() != !gc->buildFailure.empty()) {
        unbuilt->gameObject()->SetActive(!gc->buildFailure.empty());
        if (unbuiltReason) unbuiltReason->SetText(gc->buildFailure);
    }

    if (s == GameplayState::PREGAME &&
        (Input::GetKeyDown(Input::Key::Attack) || Input::GetKeyDown(Input::Key::Jump)))
        gc->StartGame();

    if (clock) clock->SetText(gc->lbGameTime.text);
    if (kills) kills->SetText(gc->lbGameKill.text);
    if (killGroup && killGroup->gameObject()->activeSelf() != gc->killGroupVisible)
        killGroup->gameObject()->SetActive(gc->killGroupVisible);
    if (timeGroup && timeGroup->gameObject()->activeSelf() != gc->timeGroupVisible)
        timeGroup->gameObject()->SetActive(gc->timeGroupVisible);
    // Without an IngameUIController the pointer is null and the boosters are left as they are.
    if (UiRect* boosters = ui ? ui->boosterBar->group.get() : nullptr)
        if (boosters->gameObject()->activeSelf() != gc->groupItemVisible)
            boosters->gameObject()->SetActive(gc->groupItemVisible);
    if (endlessBest) {
        // The best score belongs to the endless mode and shows before and during the run; pausing
        // or finishing hides it.
        bool on =
            MatchMode() == GameMode::ENDLESS && (s == GameplayState::PREGAME || s == GameplayState::PLAYING);
        if (endlessBest->gameObject()->activeSelf() != on) endlessBest->gameObject()->SetActive(on);
    }
    // The result panel says it itself, and the pause card wins over a result still to come.
    const bool result = s == GameplayState::POSTGAME ||
                        (ui && ui->resultPanel->panel && ui->resultPanel->panel->gameObject()->activeSelf());
    if (centre) centre->SetText(result || s != GameplayState::PLAYING ? "" : gc->lbResult.text);
    if (countdown) {
        // A pause hides the countdown even though the match still marks it as visible; it returns
        // when play goes on.
        bool on = gc->lbTimeCount.visible && s == GameplayState::PLAYING;
        if (countdown->gameObject()->activeSelf() != on) countdown->gameObject()->SetActive(on);
        countdown->SetText("[FFD34D]" + gc->lbTimeCount.text + "[-]");
        // growReplays is compared for a difference, so each change seen here plays the tween once:
        // going from 3 to 5 between two updates still gives one replay. The widget is switched on
        // above before its tween starts.
        if (on && gc->lbTimeCount.growReplays != shownGrow_ && countdownGrow) countdownGrow->PlayForward();
        // Noted even while the countdown is hidden, so a replay asked for in that time is dropped
        // and does not play late.
        shownGrow_ = gc->lbTimeCount.growReplays;
    }
    // Collected again on each update before the start, so a problem that is solved disappears by
    // itself.
    if (s == GameplayState::PREGAME && problem) {
        std::string why;
        if (GameData* gd = GameData::Instance()) {
            why = gd->LevelsProblem();
            // The line break is added just when both texts exist: a shop problem alone stands on
            // the first line. Without GameData the label is emptied.
            if (!gd->ShopProblem().empty()) why += (why.empty() ? "" : "\n") + gd->ShopProblem();
        }
        problem->SetText(why);
    }
}

}  // namespace rb
