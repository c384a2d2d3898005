/*
 * Shows a new player a window that offers the tutorial. Start hides the window and schedules Show
 * after a short delay if the offer is due. Play stores stage 0 and loads the tutorial scene, while
 * Skip sets a session flag that makes Due answer no from then on. The builder places the component
 * on a holder above the window, so hiding the window does not switch off the code that shows it.
 */
#include "tutorial/TutorialOffer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "progress/Session.h"
#include "sound/GameMusicPlayer.h"
#include "tutorial/PointingHand.h"
#include "tutorial/TutorialController.h"

namespace rb {

using namespace ui;

// This has to run before the language or the coins are first stored, or a new store would look
// used. A second call finds the key written by the first and returns false.
bool MarkNewInstall(KeyValueStore& store) {
    // Keys every earlier run leaves behind: the language is chosen and stored at the first start.
    for (const char* key : {"TutorialFirstTime", "Language", "Coin"})
        if (store.HasKey(key)) return false;
    store.SetInt("TutorialFirstTime", 0);
    return true;
}

// Without the saved progress nothing is due. The skipped flag is separate from the declined flag
// of the menu's guide, so saying "later" here does not silence that guide.
bool TutorialOffer::Due() {
    GameData* gd = GameData::Instance();
    return gd && !gd->FirstTutorialDone() && !Session::Current().tutorialSkipped;
}

void TutorialOffer::Start() {
    if (UiRect* p = panel.get()) p->gameObject()->SetActive(false);
    if (Due()) Invoke("Show", delay, [this] { Show(); });
}

bool TutorialOffer::Shown() const {
    UiRect* p = panel.get();
    return p && p->gameObject()->activeInHierarchy();
}

void TutorialOffer::Show() {
    UiRect* p = panel.get();
    // Due is asked again because the answer can change between Start and the end of the delay.
    if (!p || !Due()) return;
    p->gameObject()->SetActive(true);
    // This plays the tweens built under the name "show": the veil's fade and the card's growth.
    PlayTweens(p->gameObject(), "show");
    trace::Emit("tutorialOffer", {{"shown", true}});
}

void TutorialOffer::Play() {
    if (!Shown()) return;
    if (auto* m = GameMusicPlayer::Instance()) m->PlayButtonSound();
    GameData* gd = GameData::Instance();
    // With no progress to store the stage in, the window stays open and no choice is traced.
    if (!gd) {
        LogWarning("the tutorial cannot open without the saved progress");
        return;
    }
    trace::Emit("tutorialOffer", {{"choice", "play"}});
    // As the menu's tutorial button: the stage is stored first, then the scene loads.
    gd->SetTutorial(0);
    Engine::current().LoadSceneWithFade("tutorial");
}

void TutorialOffer::Skip() {
    // Once the window is hidden a further call does nothing, so the sound and the trace event come
    // once per skip.
    if (!Shown()) return;
    if (auto* m = GameMusicPlayer::Instance()) m->PlayButtonSound();
    Session::Current().tutorialSkipped = true;
    // The flag alone would make a late Show return early; cancelling also drops the waiting call.
    CancelInvoke("Show");
    if (UiRect* p = panel.get()) p->gameObject()->SetActive(false);
    trace::Emit("tutorialOffer", {{"choice", "later"}});
}

TutorialOffer* BuildTutorialOffer(GameObject* canvas) {
    if (!canvas) return nullptr;
    // The offer lives on a holder that stays active, so it can show its window later.
    UiRect* holder = AddStretch(canvas, "TutorialOffer");
    auto* offer = holder->gameObject()->AddComponent<TutorialOffer>();
    UiRect* root = AddStretch(holder, "Window");
    offer->panel = root;
    auto* window = root->gameObject()->AddComponent<UiWindow>();
    window->name = "tutorial.offer";

    UiImage* veil = AddImage(root, "Veil", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    AddAlphaTween(veil, 0, 1, 0.25f, Ease::Kind::Linear, "show");
    // Under the top centre, which the banner keeps.
    UiImage* card = AddImage(root, "Card", Anchor::Center, {0, -50}, {1060, 660}, ImageStyle::Card());
    // OutBack carries the scale a little past 1 before it settles, which gives the card its
    // bounce.
    AddScaleTween(card, {0.6f, 0.6f}, {1, 1}, 0.35f, Ease::Kind::OutBack, "show");
    ImageStyle rs = ImageStyle::Chip(theme::Red);
    rs.cornerRadius = 34;
    rs.bevel = 8;
    rs.gloss = 0.6f;
    UiImage* ribbon = AddImage(card, "Ribbon", Anchor::Top, {0, 55}, {700, 124}, rs);
    LabelStyle title = LabelStyle::Hud(62);
    AddLabel(ribbon, "Title", Anchor::Stretch, {}, {-40, -16}, "[b]" + Text("tutorial"), title);

    // A sparring pair at the left: what the practice is.
    AddImage(card, "Badge", Anchor::Left, {60, 60}, {220, 220},
             {.color = theme::Blue,
              .shape = UiImage::Shape::Circle,
              .icon = Icon::Sword,
              .iconColor = Color::White(),
              .iconScale = 0.55f,
              .outlineColor = Color::White(),
              .outlineWidth = 6,
              .bevel = 8,
              .gloss = 0.8f,
              .raycastTarget = false});
    LabelStyle body = LabelStyle::Hud(48);
    body.wrap = true;
    body.align = TextAlign::Left;
    AddLabel(card, "Ask", Anchor::Left, {320, 130}, {680, 140}, "[b]" + Text("tutorialoffer"), body);
    LabelStyle sub;
    sub.size = 38;
    sub.color = theme::Muted;
    sub.wrap = true;
    sub.align = TextAlign::Left;
    AddLabel(card, "Lessons", Anchor::Left, {320, 10}, {680, 100}, Text("missiontutorial"), sub);
    // The first finish pays.
    UiRect* reward = AddRect(card, "Reward", Anchor::Left, {320, -90}, {260, 80});
    AddImage(reward, "Plate", Anchor::Stretch, {}, {}, ImageStyle::Chip(Color(0.06f, 0.08f, 0.20f, 0.9f)));
    AddIcon(reward, "Coin", Anchor::Left, {12, 0}, {62, 62}, Icon::Coin, theme::Gold);
    LabelStyle gold = LabelStyle::Hud(46);
    gold.color = Color(1.0f, 0.84f, 0.30f, 1);
    // The label is made from the controller's constant, so changing the reward there changes the
    // text too.
    AddLabel(reward, "Amount", Anchor::Stretch, {34, 0}, {-90, 0},
             "[b]+" + std::to_string(TutorialController::kFirstTimeReward), gold);

    ButtonStyle ps = ButtonStyle::Primary();
    ps.textSize = 52;
    UiButton* play =
        AddButton(card, "Play", Anchor::Bottom, {140, 60}, {460, 140}, "[b]" + Text("playtutorial"), ps);
    play->traceName = "tutorial.offer.play";
    // The button grows by 5% and shrinks back without end, 0.6 seconds each way.
    UiScaleTween* beat = AddScaleTween(play, {1, 1}, {1.05f, 1.05f}, 0.6f, Ease::Kind::InOutQuad);
    beat->loop = beat->pingPong = beat->playOnStart = true;
    ButtonStyle ls = ButtonStyle::Secondary();
    ls.textSize = 46;
    UiButton* later =
        AddButton(card, "Later", Anchor::Bottom, {-310, 60}, {360, 120}, "[b]" + Text("later"), ls);
    later->traceName = "tutorial.offer.skip";
    offer->playButton = play;
    offer->skipButton = later;
    // Back is tied to the "later" button, whose click runs Skip.
    window->backButton = later;
    Ref<TutorialOffer> ref = offer;
    play->onClick.Add([ref] {
        if (TutorialOffer* o = ref.get()) o->Play();
    });
    later->onClick.Add([ref] {
        if (TutorialOffer* o = ref.get()) o->Skip();
    });
    // A hand at the play button's right, tapping it.
    UiRect* hand = AddRect(card, "Hand", Anchor::Bottom, {385, 130}, {110, 156});
    // The play button spans x from 140 - 230 = -90 to 140 + 230 = 370, so 385 lies 15 units to its
    // right. The quarter turn around the top edge's middle lays the hand out to the right of that
    // point.
    hand->pivot = {0.5f, 1};
    hand->transform().localRotation = kPi / 2;
    hand->gameObject()->AddComponent<PointingHand>();

    // Built hidden, so the window does not flash up before Start runs.
    root->gameObject()->SetActive(false);
    return offer;
}

}  // namespace rb
