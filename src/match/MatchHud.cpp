#include "match/MatchHud.h"

#include "fighter/Stickman.h"
#include "levels/Map.h"
#include "match/GameplayController.h"
#include "match/MatchHooks.h"
#include "match/MatchTexts.h"
#include "platform/core/Input.h"
#include "progress/GameData.h"

namespace rb {

using namespace ui;

namespace {
UiButton* PanelButton(Parent parent, const char* name, Vec2 offset, const char* text,
                      const ButtonStyle& style, std::function<void(GameplayController&)> action) {
    UiButton* b = AddButton(parent, name, Anchor::Bottom, offset, {360, 120}, text, style);
    b->onClick.Add([action] {
        if (auto* gc = GameplayController::instance()) action(*gc);
    });
    return b;
}
}  // namespace

MatchHud* BuildMatchHud(Scene& scene) {
    GameObject* canvas = CreateCanvas(scene, "MatchHud");
    auto* hud = canvas->AddComponent<MatchHud>();

    // Along the top: the player's health and kills, the clock, the enemies' health, pause.
    UiRect* top = AddStretch(canvas, "Top");
    hud->top = top;
    hud->playerHealth =
        AddFillBar(top, "PlayerHealth", Anchor::TopLeft, {40, -40}, {520, 44}, FillBarStyle::Health());
    hud->skillBar = AddFillBar(top, "Skill", Anchor::TopLeft, {40, -96}, {320, 22}, FillBarStyle::Skill());
    hud->kills = AddLabel(top, "Kills", Anchor::TopLeft, {40, -130}, {420, 60}, "", LabelStyle::Hud(44));
    hud->kills->align = TextAlign::Left;
    hud->clock = AddLabel(top, "Clock", Anchor::Top, {0, -30}, {300, 90}, "0", LabelStyle::Hud(72));
    FillBarStyle enemy = FillBarStyle::Health();
    enemy.fillColor = theme::Red;
    hud->enemyHealth = AddFillBar(top, "EnemyHealth", Anchor::TopRight, {-220, -40}, {520, 44}, enemy);
    hud->pauseButton = AddButton(top, "Pause", Anchor::TopRight, {-40, -30}, {130, 130}, "",
                                 ButtonStyle::Round(Icon::Pause, theme::PanelLight));
    hud->pauseButton->onClick.Add([] {
        if (auto* gc = GameplayController::instance(); gc && gc->State() == GAMEPLAY_STATE::PLAYING)
            gc->PauseGame();
    });

    hud->countdown =
        AddLabel(canvas, "Countdown", Anchor::Center, {0, 120}, {900, 260}, "", LabelStyle::Title(220));
    hud->countdownGrow =
        AddScaleTween(hud->countdown.get(), {2.2f, 2.2f}, {1, 1}, 0.45f, Ease::Kind::OutBack);
    hud->centre =
        AddLabel(canvas, "Centre", Anchor::Center, {0, 260}, {1400, 160}, "", LabelStyle::Title(110));

    // Before the start: the level's missions and the start button.
    UiRect* pre = AddStretch(canvas, "Pregame");
    hud->pregame = pre;
    UiImage* card = AddImage(pre, "Card", Anchor::Center, {0, -20}, {980, 620}, ImageStyle::Card());
    AddLabel(card, "Title", Anchor::Top, {0, -40}, {800, 110}, "READY?", LabelStyle::Title(96));
    LabelStyle list = LabelStyle::Hud(40);
    list.wrap = true;
    list.align = TextAlign::Left;
    list.valign = TextVAlign::Top;
    hud->missions = AddLabel(card, "Missions", Anchor::Top, {0, -170}, {820, 250}, "", list);
    hud->startButton =
        PanelButton(card, "Start", {0, 50}, "START", ButtonStyle::Primary(), [](GameplayController& gc) {
            if (gc.State() == GAMEPLAY_STATE::PREGAME) gc.StartGame();
        });
    LabelStyle warn = LabelStyle::Hud(34);
    warn.color = theme::Red;
    warn.wrap = true;
    hud->problem = AddLabel(pre, "Problem", Anchor::Bottom, {0, 40}, {1600, 100}, "", warn);

    // Paused.
    UiRect* pause = AddStretch(canvas, "Pause");
    hud->pause = pause;
    AddImage(pause, "Dim", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    UiImage* pcard = AddImage(pause, "Card", Anchor::Center, {0, 0}, {760, 520}, ImageStyle::Card());
    AddLabel(pcard, "Title", Anchor::Top, {0, -50}, {600, 110}, "PAUSED", LabelStyle::Title(90));
    PanelButton(pcard, "Resume", {0, 200}, "RESUME", ButtonStyle::Primary(), [](GameplayController& gc) {
        if (gc.State() == GAMEPLAY_STATE::PAUSE) gc.ResumeGame();
    });
    PanelButton(pcard, "Restart", {0, 50}, "RESTART", ButtonStyle::Warning(),
                [](GameplayController& gc) { gc.Restart(); });

    // The result.
    UiRect* res = AddStretch(canvas, "Result");
    hud->result = res;
    AddImage(res, "Dim", Anchor::Stretch, {}, {}, ImageStyle::Dim());
    UiImage* rcard = AddImage(res, "Card", Anchor::Center, {0, 0}, {980, 620}, ImageStyle::Card());
    hud->resultTitle =
        AddLabel(rcard, "Title", Anchor::Top, {0, -40}, {860, 120}, "", LabelStyle::Title(100));
    for (int i = 0; i < 3; ++i)
        hud->stars[i] = AddIcon(rcard, "Star" + std::to_string(i), Anchor::Center, {(i - 1) * 170.0f, 50},
                                {150, 150}, Icon::Star, theme::Gold);
    PanelButton(rcard, "Restart", {-200, 50}, "RESTART", ButtonStyle::Warning(),
                [](GameplayController& gc) { gc.Restart(); });
    hud->nextButton = PanelButton(rcard, "Next", {200, 50}, "NEXT", ButtonStyle::Primary(),
                                  [](GameplayController& gc) { gc.NextLevel(); });
    return hud;
}

void MatchHud::Update() {
    GameplayController* gc = GameplayController::instance();
    if (!gc) return;
    GAMEPLAY_STATE s = gc->State();
    IngameUIController* ui = IngameUIController::instance();

    if (s == GAMEPLAY_STATE::PREGAME &&
        (Input::GetKeyDown(Input::Key::Attack) || Input::GetKeyDown(Input::Key::Jump)))
        gc->StartGame();

    if (top) top->gameObject()->SetActive(s != GAMEPLAY_STATE::PREGAME && s != GAMEPLAY_STATE::NONE);
    if (pregame) pregame->gameObject()->SetActive(s == GAMEPLAY_STATE::PREGAME);
    if (pause) pause->gameObject()->SetActive(s == GAMEPLAY_STATE::PAUSE);
    if (result) result->gameObject()->SetActive(s == GAMEPLAY_STATE::POSTGAME);

    if (ui) {
        if (playerHealth) playerHealth->SetFill(ui->playerHealth);
        if (enemyHealth) enemyHealth->SetFill(ui->enemyHealth);
        if (skillBar) {
            skillBar->gameObject()->SetActive(ui->skillShown);
            skillBar->SetFill(ui->specialSkill);
        }
    }
    if (clock) clock->SetText(gc->lbGameTime.text);
    if (kills) kills->SetText(gc->lbGameKill.text);
    if (centre) centre->SetText(s == GAMEPLAY_STATE::POSTGAME ? "" : gc->lbWinOrLoose.text);
    if (countdown) {
        bool on = gc->lbTimeCount.visible && s == GAMEPLAY_STATE::PLAYING;
        countdown->gameObject()->SetActive(on);
        countdown->SetText("[FFD34D]" + gc->lbTimeCount.text + "[-]");
        if (on && gc->lbTimeCount.growReplays != shownGrow_ && countdownGrow) countdownGrow->PlayForward();
        shownGrow_ = gc->lbTimeCount.growReplays;
    }
    if (s == GAMEPLAY_STATE::PREGAME && missions) {
        std::string text;
        if (gc->mapController && gc->mapController->data)
            for (size_t i = 0; i < gc->mapController->data->missions.size() && i < 3; ++i) {
                const MapMission& mm = gc->mapController->data->missions[i];
                std::string m = mm.mapString.empty() ? MissionText(mm.missionID, mm.num) : mm.mapString;
                text += "[FFD34D]★[-] " + m + "\n";
            }
        missions->SetText(text);
        std::string why;
        if (GameData* gd = GameData::instance()) {
            why = gd->levelsProblem();
            if (!gd->shopProblem().empty()) why += (why.empty() ? "" : "\n") + gd->shopProblem();
        }
        if (problem) problem->SetText(why);
    }
    if (s == GAMEPLAY_STATE::POSTGAME) {
        if (resultTitle)
            resultTitle->SetText(gc->lastWin ? "[FFD34D]" + gc->lbWinOrLoose.text + "[-]"
                                             : "[F05050]" + gc->lbWinOrLoose.text + "[-]");
        for (int i = 0; i < 3; ++i)
            if (stars[i]) stars[i]->gameObject()->SetActive(gc->lastWin && i < gc->stars);
        if (nextButton) nextButton->gameObject()->SetActive(gc->lastWin);
    }
}

}  // namespace rb
