/*
 * Tests the moving fighter figures of the menus, from one figure's timing to the screens that show
 * them. Hand-made clips on a bare engine check the cycle of idle and action, where clip 0 is the
 * idle and clip 1 the action. The figure document the game ships, and altered copies of it, check
 * the clips, the looks and what happens when the data is bad. The last tests go through the shop,
 * the fighter select and the world menu to see that the right figure is shown and that the hero
 * card opens the heroes page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "menus/MenuFigureGroup.h"
#include "menus/MenuUIFixture.h"
#include "menus/SelectPlayerFixture.h"
#include "platform/anim/UiSkeleton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiScrollSnap.h"
#include "progress/Session.h"
#include "shop/ShopFixture.h"
#include "widgets/HeroFigureArt.h"
#include "widgets/MenuFigureAnimation.h"

using namespace rb;

namespace {

constexpr float kFrame = 1 / 32.0f;  // adds up exactly, so no clip ends on a rounding

// One bone, an idle of 0.5 s and an action of 1.25 s: the first and second clips.
std::shared_ptr<anim::SkeletonData> TwoClips(int clips = 2) {
    auto d = std::make_shared<anim::SkeletonData>();
    d->AddBone("arm", "", 1, {}, 0);
    // Two names and two lengths, so clips may be 0, 1 or 2: a figure with nothing to play, one
    // that only idles, or one with both.
    const char* names[] = {"idle", "action"};
    const float lengths[] = {0.5f, 1.25f};
    for (int i = 0; i < clips; ++i)
        d->animations.push_back({names[i], lengths[i], {{0, {{0, 0}, {lengths[i], 1}}, {}}}, {}});
    return d;
}

class MenuFigureTest : public ::testing::Test {
  protected:
    Engine engine;
    // Built from the engine's scene, so it has to stay declared after engine: members are
    // initialised in the order they are declared.
    GameObject* canvas = ui::CreateCanvas(engine.scene(), "UI");

    void SetUp() override {
        // Seeded before a figure exists, so a test can repeat the figure's draws with a Random of
        // its own seeded with 7.
        engine.random().Seed(7);
        log::SetCapture(true);
    }
    void TearDown() override {
        log::SetCapture(false);
        log::ClearCaptured();
    }
    MenuFigureAnimation* Figure(std::shared_ptr<anim::SkeletonData> data) {
        UiRect* r = ui::AddRect(canvas, "Figure", ui::Anchor::Center, {}, {300, 400});
        auto* fig = r->gameObject()->AddComponent<UiSkeleton>();
        // The skeleton has its data before the animation is added beside it, so the clips are
        // there from the animation's first frame.
        fig->SetData(std::move(data));
        return r->gameObject()->AddComponent<MenuFigureAnimation>();
    }
    const anim::AnimationState& State(MenuFigureAnimation* a) {
        return a->GetComponent<UiSkeleton>()->state();
    }
};

}  // namespace

TEST_F(MenuFigureTest, IdlesForTheDrawnTimeActsOnceAndIdlesAWholeThreeToFiveSeconds) {
    MenuFigureAnimation* a = Figure(TwoClips());
    // The same draws the figure makes: its first idle, then one whole idle after each action.
    Random expected(7);
    // Both generators start from seed 7 and must be asked in the same order. One more draw from
    // the engine's generator, by the figure or anything else in the scene, would shift every idle
    // expected here.
    std::vector<float> idles{
        expected.Range(MenuFigureAnimation::kFirstIdleMin, MenuFigureAnimation::kFirstIdleMax)};
    // The upper end of the whole-number range is left out, so this gives 3, 4 or 5.
    for (int i = 0; i < 8; ++i) idles.push_back(static_cast<float>(expected.Range(3, 6)));

    struct Change {
        double at;
        int clip;
    };
    std::vector<Change> changes;
    int clip = -1;
    const int frames = 40 * 32;  // 40 s
    for (int f = 0; f <= frames; ++f) {
        // The first frame has no length, so the opening idle is recorded before any time has
        // passed.
        engine.Frame(f == 0 ? 0 : kFrame);
        const auto* e = State(a).Current(0);
        ASSERT_NE(e, nullptr);
        // Only a change of clip index is noted, so an idle of 0.5 s that loops for several seconds
        // stays one entry.
        if (e->clip != clip) changes.push_back({Time::unscaledTime(), clip = e->clip});
        EXPECT_EQ(a->playingAction, e->clip == 1);
    }
    // Even the longest draws get there: 6.69 + 1.25 + 5 + 1.25 + 5 + 1.25 puts the seventh change
    // at about 20.5 s of the 40.
    ASSERT_GE(changes.size(), 7u);
    EXPECT_EQ(changes[0].clip, 0);
    EXPECT_GE(idles[0], 4.2f);
    EXPECT_LE(idles[0], 6.69f);
    size_t idle = 0;
    for (size_t i = 1; i < changes.size(); ++i) {
        // The time between two changes belongs to the clip that just ended, so a change to clip 1
        // measures an idle and a change to clip 0 measures an action.
        const double lasted = changes[i].at - changes[i - 1].at;
        SCOPED_TRACE(testing::Message() << "change " << i << " at " << changes[i].at);
        if (changes[i].clip == 1) {
            // The action starts on the first frame past the idle's time.
            EXPECT_GT(lasted, idles[idle]);
            // Clips change only on a frame, so an idle may run over by up to one frame: 3 s drawn
            // ends by 3.03125 s. The small extra allows for rounding.
            EXPECT_LE(lasted, idles[idle] + kFrame + 1e-6);
            ++idle;
        } else {
            EXPECT_NEAR(lasted, 1.25, kFrame + 1e-6) << "one pass of the action";
        }
    }
    // The idle drawn after the last action, or before the one playing now.
    EXPECT_FLOAT_EQ(a->idleDuration, idles[a->playingAction ? idle - 1 : idle]);
}

TEST_F(MenuFigureTest, KeepsMovingWhileTheGameIsPaused) {
    MenuFigureAnimation* a = Figure(TwoClips());
    engine.Frame(0);
    Time::SetTimeScale(0);
    bool acted = false;
    // 7 s of frames, just past the longest first idle.
    for (int f = 0; f < 7 * 32; ++f) {
        engine.Frame(kFrame);
        acted = acted || a->playingAction;
    }
    // The time scale is global, so it is put back for the tests that follow.
    Time::SetTimeScale(1);
    EXPECT_TRUE(acted) << "the first idle lasts at most 6.69 s of real time";
}

TEST_F(MenuFigureTest, AFigureWithoutAnActionOnlyIdlesAndOneWithoutClipsStandsStill) {
    MenuFigureAnimation* idleOnly = Figure(TwoClips(1));
    MenuFigureAnimation* none = Figure(TwoClips(0));
    // 10 s is well past the longest first idle, so the moment for an action has come and gone for
    // both figures.
    for (int f = 0; f < 10 * 32; ++f) engine.Frame(kFrame);
    EXPECT_FALSE(idleOnly->playingAction);
    EXPECT_EQ(State(idleOnly).Current(0)->clip, 0);
    // Without a clip nothing is put on the track at all, so there is no entry to read.
    EXPECT_EQ(State(none).Current(0), nullptr);
    EXPECT_NE(log::Captured().find("no action clip"), std::string::npos);
}

TEST_F(MenuFigureTest, TheGroupShowsOneFigureEachTimeItIsShownAndInTimeEachOfThem) {
    UiRect* holder = ui::AddRect(canvas, "Heroes", ui::Anchor::Center, {}, {300, 400});
    auto* group = holder->gameObject()->AddComponent<MenuFigureGroup>();
    UiRect* box = ui::AddRect(holder, "Figures", ui::Anchor::Stretch);
    for (int i = 0; i < 8; ++i) ui::AddRect(box, "Hero" + std::to_string(i), ui::Anchor::Stretch);
    group->figures = box;
    engine.Frame(0);
    std::set<int> seen;
    for (int shown = 0; shown < 60; ++shown) {
        // Hiding and showing the holder is what makes the group draw again; the test never asks
        // for a draw itself here.
        holder->gameObject()->SetActive(false);
        holder->gameObject()->SetActive(true);
        int active = 0;
        for (GameObject* c : box->transform().children()) active += c->activeSelf() ? 1 : 0;
        ASSERT_EQ(active, 1);
        ASSERT_TRUE(box->transform().GetChild(static_cast<size_t>(group->Shown()))->activeSelf());
        seen.insert(group->Shown());
    }
    // With an even draw among eight, 60 showings would miss one of them less than once in 300
    // runs, and the fixed seed keeps the outcome the same.
    EXPECT_EQ(seen.size(), 8u);
    // Nothing to choose from.
    group->figures = Ref<UiRect>();
    // With no figures there is no index to give, so the answer is -1.
    EXPECT_EQ(group->ShowOneAtRandom(), -1);
}

// ---- the figures the game ships ----

class HeroFigureArtTest : public ::testing::Test {
  protected:
    // Saved while the fixture is being built, before SetUp points the folder elsewhere.
    std::string savedContent = Paths::contentDir;
    std::filesystem::path dir;
    void SetUp() override {
        Paths::contentDir = std::string(RAGBRAWL_SOURCE_DIR) + "/content";
        // Figures are kept once loaded, so each change of the content folder has to be followed by
        // this call, or a figure read from the former folder could be handed out.
        figures::ForgetLoadedFigures();
        log::SetCapture(true);
    }
    void TearDown() override {
        Paths::contentDir = savedContent;
        figures::ForgetLoadedFigures();
        log::SetCapture(false);
        log::ClearCaptured();
        // The path is empty unless UseDocument made a folder, so the shipped content is never what
        // gets removed.
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    // A content folder holding only this figure document.
    void UseDocument(const std::string& text) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ragbrawl-figures-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs a buffer it may change.
        dir = mkdtemp(tmpl.data());
        std::filesystem::create_directories(dir / "figures");
        // The stream is a temporary: it is closed at the end of this statement, so the text is on
        // disk before any figure is loaded.
        std::ofstream(dir / figures::kDocument) << text;
        Paths::contentDir = dir.string();
        figures::ForgetLoadedFigures();
    }
};

TEST_F(HeroFigureArtTest, EveryHeroHasItsIdleAndActionAndALookOfItsOwn) {
    std::set<std::string> actions;
    std::set<std::vector<std::string>> looks;
    // From -1, the plain fighter, to 7 makes nine figures, the number both sets must reach below.
    for (int hero = -1; hero < 8; ++hero) {
        SCOPED_TRACE(hero);
        auto data = figures::FigureData(figures::FigureKey(hero));
        ASSERT_EQ(data->animations.size(), 2u);
        EXPECT_EQ(data->animations[0].name.rfind("idle", 0), 0u) << data->animations[0].name;
        EXPECT_GT(data->animations[1].duration, 0.5f);
        actions.insert(data->animations[1].name);
        const anim::Skin skin = figures::HeroSkin(hero);
        std::vector<std::string> look;
        for (const anim::Attachment& a : skin.attachments) {
            EXPECT_TRUE(a.bone.empty() || data->FindBone(a.bone) >= 0) << a.bone;
            // A look is the list of bones, kinds and colours in order. Shapes are not part of it,
            // so two heroes that differ only in their points would count as alike.
            look.push_back(a.bone + "/" + std::to_string(static_cast<int>(a.kind)) + "/" +
                           std::to_string(a.color.r) + "," + std::to_string(a.color.g) + "," +
                           std::to_string(a.color.b));
        }
        looks.insert(look);
    }
    EXPECT_EQ(actions.size(), 9u) << "each hero acts its own way";
    EXPECT_EQ(looks.size(), 9u) << "no two heroes look alike";
    EXPECT_EQ(log::Captured().find("hero figures"), std::string::npos) << log::Captured();
}

TEST_F(HeroFigureArtTest, ABustLeavesTheLegsAndWhatHangsBelowOut) {
    Engine engine;
    GameObject* canvas = ui::CreateCanvas(engine.scene(), "UI");
    auto* fig = ui::AddRect(canvas, "F", ui::Anchor::Center, {}, {200, 200})
                    ->gameObject()
                    ->AddComponent<UiSkeleton>();
    figures::DressHero(*fig, 0, true);
    engine.Frame(0);
    const ui::Rect view = fig->view;
    for (const anim::Attachment& a : fig->skin.attachments) {
        // Pieces the bust hides are not checked, and a piece without a bone has no bone transform
        // to place it by.
        if (!fig->Shows(a) || a.bone.empty()) continue;
        const int b = fig->data()->FindBone(a.bone);
        const anim::BoneWorld& w = fig->bones()[static_cast<size_t>(b)];
        // Every shown piece starts inside the portrait, give or take its own thickness.
        const Vec2 at = w.Point(a.points.empty() ? Vec2{} : a.points[0]);
        EXPECT_GE(at.y, view.min.y - 1) << a.bone;
    }
    // Dressing the same figure in full must bring the shin back, which proves that the bust hid it
    // and that the art does have one.
    figures::DressHero(*fig, 0, false);
    EXPECT_TRUE(
        std::any_of(fig->skin.attachments.begin(), fig->skin.attachments.end(),
                    [&](const anim::Attachment& a) { return a.bone == "shinFront" && fig->Shows(a); }));
}

TEST_F(HeroFigureArtTest, ABrokenDocumentIsLoggedAndTheFiguresStandAtRest) {
    // Text that is not JSON, a skeleton with only a root bone, and bones of the wrong type: each
    // must end in the built-in skeleton without clips.
    const char* docs[] = {"{ not json", R"({"bones": [{"name": "root"}]})", R"({"bones": "many"})"};
    for (const char* text : docs) {
        SCOPED_TRACE(text);
        // Cleared for each document, so a message about the one before cannot satisfy the check at
        // the end.
        log::ClearCaptured();
        UseDocument(text);
        auto data = figures::FigureData("santa");
        EXPECT_TRUE(data->animations.empty());
        EXPECT_GE(data->FindBone("forearmFront"), 0) << "the built-in bones";
        EXPECT_FALSE(log::Captured().empty());
    }
}

TEST_F(HeroFigureArtTest, UnlistedHeroGetsDefaultClipsUnknownClipLeftOut) {
    auto doc = nlohmann::json::parse(
        std::ifstream(std::string(RAGBRAWL_SOURCE_DIR) + "/content/" + figures::kDocument));
    // Works on a copy of the shipped document, so the two heroes changed here are the only
    // difference from the real data.
    doc["heroes"].erase("zombie");
    doc["heroes"]["hulk"] = {"idle_heavy", "cartwheel"};
    UseDocument(doc.dump());
    auto zombie = figures::FigureData("zombie");
    ASSERT_EQ(zombie->animations.size(), 2u);
    EXPECT_EQ(zombie->animations[1].name, doc["heroes"]["default"][1].get<std::string>());
    auto hulk = figures::FigureData("hulk");
    // The unknown clip is dropped by itself: the hero keeps the known one, and the log names what
    // was left out.
    ASSERT_EQ(hulk->animations.size(), 1u);
    EXPECT_EQ(hulk->animations[0].name, "idle_heavy");
    EXPECT_NE(log::Captured().find("cartwheel"), std::string::npos);
}

// ---- opening the shop ----

class MenuFigureShopTest : public rb::test::ShopTest {};

TEST_F(MenuFigureShopTest, OpenShopShowsTheHeroesPage) {
    GameObject* canvas = ui::CreateCanvas(engine->scene(), "Menu");
    auto* group = ui::AddRect(canvas, "Heroes", ui::Anchor::Center, {}, {100, 100})
                      ->gameObject()
                      ->AddComponent<MenuFigureGroup>();
    ASSERT_FALSE(window().IsOpen());
    // The group has no figures here, so opening the shop must not depend on them.
    group->OpenShop();
    Frames(90);
    EXPECT_TRUE(window().IsOpen());
    EXPECT_EQ(window().scrView->centerIndex(), ShopAllUI::kHeroPage);
}

// ---- the fighter select's portrait ----

class FighterSelectFigureTest : public rb::test::SelectPlayerTest {};

TEST_F(FighterSelectFigureTest, ThePortraitIsTheChosenHerosBustMovingThroughItsIdle) {
    ShopPlayer* sp = Open();
    ASSERT_NE(sp, nullptr);
    HeroFigure* bust = engine->scene().FindObjectOfType<HeroFigure>();
    ASSERT_NE(bust, nullptr);
    Wait(0.6);
    for (int hero : {0, 1}) {
        SCOPED_TRACE(hero);
        // Moves the choice one step on: from the plain fighter at -1 to hero 0, then to hero 1.
        sp->SelectSkill(1);
        ASSERT_EQ(Session::Current().request.hero, hero);
        Wait(0.6);
        // Compares the data itself and not its content, so the portrait has to use the very figure
        // that FigureData hands out.
        EXPECT_EQ(bust->data(), figures::FigureData(figures::FigureKey(hero)));
        EXPECT_TRUE(bust->headOnly);
        const auto* idle = bust->state().Current(0);
        ASSERT_NE(idle, nullptr);
        EXPECT_EQ(idle->clip, 0);
        // After a wait of 0.6 s the idle must have run for most of it; an idle started over on
        // each frame would stay near 0.
        EXPECT_GT(idle->time, 0.5f) << "it keeps moving";
    }
}

// ---- the world menu's hero card ----

class MenuHeroCardTest : public rb::test::MenuTest {
  protected:
    UiButton* card = nullptr;
    MenuFigureGroup* group = nullptr;
    void Open() {
        Load();
        // The card's click leads to the shop, so its objects have to be in the scene before a test
        // clicks.
        EnsureShopObjects(engine->scene());
        Frames(2);
        for (UiButton* b : engine->scene().FindObjectsOfType<UiButton>())
            if (b->traceName == "menu.hero") card = b;
        ASSERT_NE(card, nullptr);
        group = card->GetComponent<MenuFigureGroup>();
        ASSERT_NE(group, nullptr);
    }
    // The hero shown on the card, and that only one is.
    int ShownHero() {
        int shown = -1, count = 0;
        const auto& heroes = group->figures->transform().children();
        for (size_t i = 0; i < heroes.size(); ++i)
            if (heroes[i]->activeSelf()) {
                shown = static_cast<int>(i);
                ++count;
            }
        // Checked on each call, so every test that asks for the hero also proves that no second
        // one is showing. With none active the result is -1.
        EXPECT_EQ(count, 1);
        return shown;
    }
};

TEST_F(MenuHeroCardTest, CardShowsAHeroOnEachReturnAndOpensHeroesPage) {
    Open();
    ASSERT_EQ(group->figures->transform().childCount(), 8u);
    std::set<int> seen{ShownHero()};
    for (int i = 0; i < 30; ++i) {
        // Going to the level select and back hides the card and shows it again, which brings the
        // new draw.
        ui->SelectLevels();
        ui->BackToMenu();
        Frames(1);
        seen.insert(ShownHero());
    }
    // 31 looks at eight heroes would normally show nearly all of them; asking for five leaves room
    // for an unlucky run.
    EXPECT_GT(seen.size(), 4u) << "a new draw each time the menu shows";
    // The hero on show is animated: its idle plays.
    GameObject* shown = group->figures->transform().GetChild(static_cast<size_t>(ShownHero()));
    auto* figure = shown->GetComponentInChildren<HeroFigure>();
    ASSERT_NE(figure, nullptr);
    // A hero's place among the children is also its number, so child 3 must hold hero 3.
    EXPECT_EQ(figure->hero, ShownHero());
    EXPECT_NE(shown->GetComponentInChildren<MenuFigureAnimation>(), nullptr);
    ASSERT_FALSE(ShopAllUI::Instance()->IsOpen());
    card->Click();
    Frames(90);
    EXPECT_TRUE(ShopAllUI::Instance()->IsOpen());
    EXPECT_EQ(ShopAllUI::Instance()->scrView->centerIndex(), ShopAllUI::kHeroPage);
}
