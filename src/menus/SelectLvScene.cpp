/*
 * Builds the level selection scene: a moving backdrop, a top bar and a scrolled column of chapter
 * cards with level buttons. The fixed parts are made at once, but the cards depend on the level
 * data, so a ChapterBuilder on the canvas makes them in its Awake. The scroll and caption
 * components are created first and handed to it; it gives the scroll its list, panel and chapters,
 * and binds the chapter names. Button presses reach the chapter or the scroll through Ref handles
 * that are checked at the time of the press.
 */
#include <algorithm>
#include <string>

#include "menus/LevelSelectScreen.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiSafeArea.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "sound/GameMusicPlayer.h"

namespace rb {

using namespace ui;

namespace {

constexpr Color kGold{1.0f, 0.83f, 0.30f, 1};
constexpr Color kStarOff{0.16f, 0.18f, 0.34f, 1};
// One face colour per world; the last level of each world is its boss.
constexpr Color kWorldColors[] = {
    {0.22f, 0.62f, 0.96f, 1}, {0.93f, 0.42f, 0.25f, 1}, {0.35f, 0.36f, 0.52f, 1},
    {0.55f, 0.35f, 0.85f, 1}, {0.90f, 0.66f, 0.20f, 1}, {0.20f, 0.50f, 0.80f, 1},
    {0.35f, 0.62f, 0.30f, 1}, {0.85f, 0.62f, 0.35f, 1}, {0.55f, 0.68f, 0.85f, 1}};
constexpr Color kBoss{0.90f, 0.26f, 0.30f, 1};
// The captions of the chapter names, by world.
const char* const kChapterFields[] = {"txtClassic", "txtAngry", "txtninja", "txtninja2", "txtthieves",
                                      "txtCop",     "txtrambo", "txtsan",   "txtvking"};

// Paints a gradient with faint stripes over it. The stripes advance by unscaled time, so a change
// of the time scale does not slow them, and the graphic is no raycast target because it lies
// behind the buttons.
class SelectBackdrop : public UiGraphic {
  public:
    float time = 0;
    SelectBackdrop() { raycastTarget = false; }
    void Update() override { time += Time::unscaledDeltaTime(); }
    void Paint(const ui::Paint& p) override {
        const Rect& r = p.rect;
        p.list->GradientRect(p.P({r.min.x, r.max.y}), p.P({r.max.x, r.min.y}),
                             p.Shade(Color(0.10f, 0.12f, 0.30f, 1)), p.Shade(Color(0.08f, 0.30f, 0.42f, 1)),
                             p.at);
        // Slow diagonal stripes.
        const float w = 120, shift = std::fmod(time * 30, 2 * w);
        // The pattern repeats every 2 * w = 240 units, a stripe and a gap, so shift can wrap there
        // without a visible jump; at 30 units a second that takes 8 seconds. Each band leans right
        // by the height of the rect, so the first starts that far, plus one period, left of the
        // edge; otherwise the upper left corner would stay bare.
        for (float x = r.min.x - r.height() - 2 * w + shift; x < r.max.x; x += 2 * w) {
            Vec2 band[4] = {
                {x, r.min.y}, {x + w, r.min.y}, {x + w + r.height(), r.max.y}, {x + r.height(), r.max.y}};
            p.FillPolygon(band, Color(1, 1, 1, 0.025f));
        }
    }
};

LabelStyle Caption(float size, Color c = theme::Text, TextAlign align = TextAlign::Center) {
    LabelStyle s = LabelStyle::Hud(size);
    s.color = c;
    s.align = align;
    return s;
}

// A level button: its face, then child 0 the star group (three stars and the number), child 1 the
// lock. Built locked; the chapter opens it.
UiButton* LevelButton(Parent parent, int level, Vec2 at) {
    ImageStyle face{.color = theme::PanelLight,
                    .cornerRadius = 40,
                    .shadowColor = theme::Shadow,
                    .bevel = 12,
                    .gloss = 1};
    UiImage* img =
        AddImage(parent, "Level" + std::to_string(level + 1), Anchor::Center, at, {210, 210}, face);
    img->shadowOffset = {0, -7};
    img->shadowBlur = 16;
    UiButton* b = img->gameObject()->AddComponent<UiButton>();
    b->image = img;
    UiRect* stars = AddRect(b, "Stars", Anchor::Stretch);
    // The stars stand at x -58, 0 and 58, with the middle one 10 units lower than its neighbours.
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1) * 58;
        const float y = i == 1 ? -62 : -52;
        UiImage* s = AddIcon(stars, "Star" + std::to_string(i), Anchor::Center, {x, y}, {62, 62}, Icon::Star,
                             kStarOff);
        s->shadowColor = Color(0, 0, 0, 0.25f);
        s->shadowOffset = {0, -4};
    }
    UiLabel* n = AddLabel(stars, "Number", Anchor::Center, {0, 24}, {180, 110}, "", Caption(84));
    b->label = n;
    stars->gameObject()->SetActive(false);
    AddIcon(b, "Lock", Anchor::Center, {0, 6}, {96, 96}, Icon::Lock, Color(0.85f, 0.87f, 0.95f, 1));
    return b;
}

// Makes the star count and the chapter cards once the progress object is awake.
class ChapterBuilder : public Component {
  public:
    ChapterBuilder(GameObject* canvas, AutoScroll* scroll, SelectLvMultiLanguage* captions)
        : canvas_(canvas), scroll_(scroll), captions_(captions) {}
    // Checks all three handles once, so Build can work with plain pointers; if one is gone, no
    // chapters are made.
    void Awake() override {
        if (GameObject* c = canvas_.get())
            if (AutoScroll* s = scroll_.get())
                if (SelectLvMultiLanguage* l = captions_.get()) Build(c, s, l);
    }

  private:
    static void Build(GameObject* canvas, AutoScroll* scroll, SelectLvMultiLanguage* captions);
    // Holds the safe area's object, which is what the scene passes in, so the cards are laid out
    // inside the safe area.
    Ref<GameObject> canvas_;
    Ref<AutoScroll> scroll_;
    Ref<SelectLvMultiLanguage> captions_;
};

// Adds up the stars, sets up the scroll list, then makes one card per world. Without GameData the
// world count is 0: the list is still created and handed to the scroll, but stays empty.
void ChapterBuilder::Build(GameObject* safe, AutoScroll* scroll, SelectLvMultiLanguage* captions) {
    GameData* gd = GameData::Instance();
    const int worlds = gd ? gd->GetWorldCount() : 0;
    int starsWon = 0, starsAll = 0;
    // Each level is worth three stars: worlds of 10 and 15 levels give a starsAll of 75.
    for (int w = 0; gd && w < worlds; ++w) {
        starsWon += gd->GetWorldStar(w);
        starsAll += 3 * gd->GetLevelCount(w);
    }
    // The stars of every chapter; with one chapter its card says the same.
    if (worlds > 1) {
        UiRect* total = AddRect(safe, "Stars", Anchor::TopRight, {-40, -50}, {300, 92});
        AddImage(total, "Plate", Anchor::Stretch, {}, {}, ImageStyle::Chip(Color(0.05f, 0.06f, 0.16f, 0.8f)));
        AddIcon(total, "Star", Anchor::Left, {14, 0}, {70, 70}, Icon::Star, kGold);
        AddLabel(total, "Count", Anchor::Stretch, {50, 0}, {-100, 0},
                 "[b]" + std::to_string(starsWon) + "/" + std::to_string(starsAll), Caption(46, kGold));
    }

    // The chapters, one card per world, scrolled up and down: from under the title (with room
    // for a card's ribbon) down to the bottom of the safe area.
    const float top = 285, bottom = 10;
    // The height is relative to the stretched parent, the width is fixed. In a safe area 1080 high
    // the view is 1080 - 295 = 785 high and its centre lies 137.5 below the middle, which leaves
    // 285 free above and 10 below.
    const Vec2 viewAt{0, -(top - bottom) / 2}, viewSize{1700, -(top + bottom)};
    UiScrollSnap* list = AddScrollSnap(safe, "Chapters", Anchor::CenterStretch, viewAt, viewSize, 70);
    list->traceName = "chapters";
    list->vertical = true;
    scroll->scrollRect = list;
    scroll->contentPanel = list->GetComponent<UiRect>();
    // Covers the same height as the list but is a child of the safe area, so its two end markers
    // stay put while the cards scroll. Every chapter gets the same pair; a change to the view's
    // place or size must reach both rects.
    UiRect* band = AddRect(safe, "Band", Anchor::CenterStretch, viewAt, {4, viewSize.y});
    UiRect* bandTop = AddRect(band, "BandTop", Anchor::Top, {0, 0}, {4, 4});
    UiRect* bandBottom = AddRect(band, "BandBottom", Anchor::Bottom, {0, 0}, {4, 4});

    // The label explains an empty list with the problem text from GameData; without GameData the
    // text is empty too.
    if (worlds == 0) {
        std::string why = gd ? gd->LevelsProblem() : std::string();
        AddLabel(safe, "NoLevels", Anchor::Center, {0, -80}, {1400, 200}, why, Caption(44, theme::Muted));
    }
    for (int w = 0; w < worlds; ++w) {
        const int levels = gd->GetLevelCount(w);
        // Five buttons to a row, rounded up: 12 levels give 16 / 5 = 3 rows and a card 220 + 840 =
        // 1060 high. A world without levels still gets one row, so its card is 500 high.
        const int rows = std::max(1, (levels + 4) / 5);
        const Vec2 cardSize{1560, 220 + 280 * static_cast<float>(rows)};
        UiImage* card = AddImage(list, "Chapter" + std::to_string(w + 1), Anchor::Center, {}, cardSize,
                                 ImageStyle::Card());
        // Worlds past the end of the table start again at its first colour, so index 9 looks like
        // index 0.
        const Color tone = kWorldColors[static_cast<size_t>(w) % std::size(kWorldColors)];
        UiImage* rib = AddImage(card, "Ribbon", Anchor::Top, {0, 50}, {760, 120}, ImageStyle::Ribbon(tone));
        AddLabel(rib, "Number", Anchor::Left, {34, 0}, {200, 80}, "[b]" + std::to_string(w + 1),
                 Caption(64, Color(1, 1, 1, 0.7f), TextAlign::Left));
        UiLabel* name = AddLabel(rib, "Name", Anchor::Stretch, {}, {-200, -16}, "", Caption(58));
        // The caption table does not wrap as the colours do: a world beyond it keeps an empty name
        // and shows only its number.
        if (w < static_cast<int>(std::size(kChapterFields))) captions->Bind(kChapterFields[w], name);
        UiRect* chip = AddRect(card, "WorldStars", Anchor::TopRight, {-40, -30}, {230, 76});
        AddImage(chip, "Plate", Anchor::Stretch, {}, {}, ImageStyle::Chip(Color(0.05f, 0.06f, 0.16f, 0.7f)));
        AddIcon(chip, "Star", Anchor::Left, {10, 0}, {56, 56}, Icon::Star, kGold);
        AddLabel(chip, "Count", Anchor::Stretch, {40, 0}, {-80, 0},
                 "[b]" + std::to_string(gd->GetWorldStar(w)) + "/" + std::to_string(3 * levels),
                 Caption(38, kGold));

        // The chapter's object holds exactly its level buttons, in order; it starts once they are in.
        UiRect* grid =
            AddRect(card, "Levels", Anchor::Center, {0, -50}, {1400, 280 * static_cast<float>(rows)});
        grid->gameObject()->SetActive(false);
        auto* chapter = grid->gameObject()->AddComponent<LevelSelectChapter>();
        chapter->idChapter = w;
        chapter->top = bandTop;
        chapter->bottom = bandBottom;
        chapter->starlight = {kGold, Color::Clear()};
        // The press handlers keep this handle instead of the raw pointer, so a press finds null
        // once the chapter is gone.
        Ref<LevelSelectChapter> chapterRef = chapter;
        for (int i = 0; i < levels; ++i) {
            // Columns 0 to 4 give x from -540 to 540. Rows fill from the top and are centred on
            // the grid: three rows lie at y 280, 0 and -280. The 5 here must match the one in the
            // row count above.
            const int row = i / 5, col = i % 5;
            const float x = (static_cast<float>(col) - 2) * 270;
            const float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * 280;
            UiButton* b = LevelButton(grid, i, {x, y});
            b->gameObject()->AddComponent<LevelSelectButton>();
            // The first chapter's tiles are "level.N"; a later chapter's "level.W.N".
            const std::string chapterPart = w == 0 ? "" : std::to_string(w + 1) + ".";
            // For the third button, i is 2: world index 0 gives "level.3", world index 1 gives
            // "level.2.3".
            b->traceName = "level." + chapterPart + std::to_string(i + 1);
            b->onClick.Add([chapterRef, i] {
                if (LevelSelectChapter* c = chapterRef.get()) c->PlayGame(i);
            });
            // One pair is added per button, so the index of a pair is the index of its level. The
            // last level takes the boss colour, and in a world with a single level that is the
            // only button.
            chapter->sprbt.push_back({i == levels - 1 ? kBoss : tone, Color(1, 1, 1, 0.15f)});
        }
        // Only now are the chapter's index, band ends, buttons and colours all set; activating the
        // grid earlier would start the chapter half filled.
        grid->gameObject()->SetActive(true);
        // Chapters are appended in world order, the same order as their cards in the list.
        scroll->chapterlist.push_back(chapter);
    }
}

}  // namespace

void BuildSelectLvScene(Scene& scene) {
    GameObject* canvas = CreateCanvas(scene, "SelectLvCanvas");
    canvas->GetComponent<UiCanvas>()->expand = true;  // laid out for 16:9, whole on 4:3
    auto* captions = canvas->AddComponent<SelectLvMultiLanguage>();
    // The music waits for the caption component's start instead of playing during the build, and
    // is skipped when there is no player.
    captions->onStart = [] {
        if (auto* music = GameMusicPlayer::Instance()) music->PlayMusicSelectCharacter();
    };
    auto* scroll = canvas->AddComponent<AutoScroll>();
    // Stretched over the canvas and not the safe area, so the background also fills the edges that
    // the controls avoid.
    AddStretch(canvas, "Backdrop")->gameObject()->AddComponent<SelectBackdrop>();
    // What sits at the screen's edges keeps clear of a notch and the system bars.
    UiRect* safe = AddSafeArea(canvas);

    // Top bar.
    ButtonStyle backStyle{.color = theme::Red, .textSize = 46, .icon = Icon::Back};
    backStyle.iconSize = 60;
    // The caption is a blank for now; the binding at the end of this function supplies the text.
    UiButton* back = AddButton(safe, "Back", Anchor::TopLeft, {40, -36}, {300, 120}, " ", backStyle);
    Ref<AutoScroll> scrollRef = scroll;
    back->traceName = "back";
    back->onClick.Add([scrollRef] {
        if (AutoScroll* a = scrollRef.get()) a->ClickBtBack();
    });
    // The screen's back action makes the same call as the button, so a change to one belongs in
    // the other.
    canvas->AddComponent<UiScreen>()->onBack = [scrollRef] {
        if (AutoScroll* a = scrollRef.get()) a->ClickBtBack();
    };
    // Under the top bar: the top centre is the banner's.
    UiLabel* title = AddLabel(safe, "Title", Anchor::Top, {0, -140}, {800, 80}, "", Caption(60));
    // The chapters need the level document, which the progress object reads when it wakes: they
    // are made when this wakes, after it.
    canvas->AddComponent<ChapterBuilder>(safe->gameObject(), scroll, captions);

    // The title and the back button were made without readable text; these bindings tie them to
    // their caption fields. The chapter names are bound separately, when their cards are made.
    captions->Bind("NameScene", title);
    captions->Bind("txtBack", back);
}

}  // namespace rb
