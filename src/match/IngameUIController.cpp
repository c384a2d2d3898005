#include "match/IngameUIController.h"

#include <algorithm>
#include <cmath>

#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "levels/Map.h"
#include "match/Controller.h"
#include "match/FlyingText.h"
#include "match/GameplayController.h"
#include "match/MatchRules.h"
#include "match/MatchTexts.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"
#include "platform/store/KeyValueStore.h"
#include "progress/DailyMission.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Session.h"
#include "services/Bridge.h"
#include "sound/GameMusicPlayer.h"

namespace rb {

using namespace ui;

namespace {
constexpr Color kDoneColor{255 / 255.0f, 242 / 255.0f, 180 / 255.0f, 1};
constexpr Color kFailColor{130 / 255.0f, 130 / 255.0f, 130 / 255.0f, 1};
constexpr Color kWinTitle{255 / 255.0f, 138 / 255.0f, 0, 1};
constexpr Color kLoseTitle{255 / 255.0f, 72 / 255.0f, 0, 1};
constexpr int kTipCount = 12;
constexpr int kVideoCoins = 50;

void SetShown(const Component* c, bool on) {
    if (c && c->gameObject()->activeSelf() != on) c->gameObject()->SetActive(on);
}

// "SURVIVE 30 SECONDS" -> "Survive 30 seconds".
std::string MissionLine(const MapMission& m) {
    std::string text = m.missionText.empty() ? MissionText(m.missionType, m.num) : m.missionText;
    return Txtshow(text);
}

float Clamp01(float v, float keep) {
    if (std::isnan(v)) {
        LogWarning("a bar was given no number; it keeps ", keep);
        return keep;
    }
    return std::clamp(v, 0.0f, 1.0f);
}

int StoredRateRequests() {
    int n = KeyValueStore::instance().GetInt("ShowRateGame", 0);
    return std::max(0, n);
}
}  // namespace

IngameUIController* IngameUIController::instance() {
    return Singleton<IngameUIController>::Get();
}

void IngameUIController::Awake() {
    Singleton<IngameUIController>::Register(this, false);
    if (!AttackSource) AttackSource = GetComponent<AudioSource>();
    if (!AttackSource) AttackSource = gameObject()->AddComponent<AudioSource>();
}

void IngameUIController::Start() {
    GameplayController* gc = GameplayController::instance();
    if (!gc) return;
    listenedTo_ = gc;
    stateListener_ = gc->OnStateChange.Add([this](GAMEPLAY_STATE s) { OnStateChange(s); });
    if (gc->State() != GAMEPLAY_STATE::NONE) OnStateChange(gc->State());
}

void IngameUIController::OnDestroy() {
    if (auto* gc = static_cast<GameplayController*>(listenedTo_.get()))
        gc->OnStateChange.Remove(stateListener_);
    Singleton<IngameUIController>::Unregister(this);
}

// ---- state panels ----

void IngameUIController::ShowOnly(UiRect* panel) {
    for (UiRect* p : {pregame.get(), playing.get(), postgame.get()}) SetShown(p, p == panel);
    SetShown(pause_.get(), false);
    SetShown(dialog.get(), false);
}

void IngameUIController::OnStateChange(GAMEPLAY_STATE s) {
    GameplayController* gc = GameplayController::instance();
    GameConfig* cfg = GameConfig::instance();
    GameData* gd = GameData::instance();
    const GAME_MODE mode = MatchMode();
    const MapData* level =
        gc && gc->mapController && gc->mapController->data ? &*gc->mapController->data : nullptr;
    const int worldID = level ? level->worldID : (cfg ? cfg->SelectingWorld : 0);
    const int mapID = level ? level->mapID : (cfg ? cfg->SelectingLevel : 0);

    switch (s) {
        case GAMEPLAY_STATE::NONE:
            return;
        case GAMEPLAY_STATE::PREGAME: {
            Time::SetTimeScale(1);
            boosterShow = true;
            if (worldPregame)
                worldPregame->SetText(Spaced(IngameText("world")) + std::to_string(worldID + 1));
            if (ShowLvPregame)
                ShowLvPregame->SetText(IngameText("level") + " [b]" + std::to_string(mapID + 1) + "[/b]");
            ShowOnly(pregame.get());
            SetShown(normalPreGame.get(), mode == GAME_MODE::NORMAL);
            SetShown(endlessPregame.get(), mode == GAME_MODE::ENDLESS);
            SetShown(tryfreepregame.get(), mode == GAME_MODE::TRYFREE);
            if (mode == GAME_MODE::NORMAL) {
                chekShowRateNormal = false;
                bool none[3] = {false, false, false};
                ShowMission(premission, none, false, false);
            } else if (mode == GAME_MODE::ENDLESS) {
                if (highScoreEndlessShow) {
                    highScoreEndlessShow->SetText(IngameText("highscorez") +
                                                  std::to_string(gd ? gd->EndlessBest() : 0));
                    SetShown(highScoreEndlessShow.get(), true);
                }
                SetShown(GroupTopEnsless.get(), false);
                if (effectShowStartEndless) effectShowStartEndless->PlayForward();
            }
            tipKey = "tip" + std::to_string(Engine::current().random().Range(0, kTipCount));
            if (lbTip) lbTip->SetText("[FFD34D]" + Spaced(IngameText("tip")) + "[-]" + IngameText(tipKey));
            dropGroupShown = false;
            ApplyDropButton();
            break;
        }
        case GAMEPLAY_STATE::PLAYING:
            Time::SetTimeScale(1);
            dropGroupShown = true;
            ApplyDropButton();
            ShowOnly(playing.get());
            SetShown(GroupTopEnsless.get(), mode == GAME_MODE::ENDLESS);
            if (mode == GAME_MODE::NORMAL) {
                SetShown(TutUnderlay.get(), worldID == 0);
                SetShown(TutMove.get(), worldID == 0 && mapID < 4);
                SetShown(TutWeapon.get(), worldID == 0 && mapID > 3);
            } else {
                for (UiRect* r : {TutUnderlay.get(), TutMove.get(), TutWeapon.get()}) SetShown(r, false);
            }
            break;
        case GAMEPLAY_STATE::PAUSE:
            Time::SetTimeScale(0);
            dropGroupShown = false;
            ApplyDropButton();
            SetShown(pregame.get(), false);
            SetShown(playing.get(), false);
            SetShown(pause_.get(), !(gc && gc->shopOpen));
            SetShown(postgame.get(), false);
            if (slideSound) slideSound->SetValue(GameConfig::Sound(), false);
            if (slideMusic) slideMusic->SetValue(GameConfig::Music(), false);
            showCurrentControl();
            break;
        case GAMEPLAY_STATE::POSTGAME: {
            Time::SetTimeScale(1);
            boosterShow = true;
            dropGroupShown = false;
            ApplyDropButton();
            ShowOnly(postgame.get());
            FreezeBots();
            HideShopOverlay();
            SetShown(tryfreePostGame.get(), mode == GAME_MODE::TRYFREE);
            SetShown(resultButtons.get(), mode != GAME_MODE::TRYFREE);
            if (mode == GAME_MODE::ENDLESS) {
                if (AudioOn()) {
                    PauseMusic();
                    PlayClip(ketthucgameroi);
                }
                ShowRateDialog();
                const int kills = gc ? gc->endless.Score() : 0;
                if (gd && gd->EndlessBest() < kills) {
                    gd->SetEndlessBest(kills);
                    cheknewBest = true;
                }
                // The controller may have seen the new best first (the run's last kill).
                if (gc && gc->endless.newBest) cheknewBest = true;
                SetShown(normalPostGame.get(), false);
                SetShown(endlessPostGame.get(), true);
                SetShown(effectStarWin.get(), false);
                SetShown(BtVideo.get(), true);
                PlaceResultButtons(false);
                if (killEndless) killEndless->SetText("[b]" + std::to_string(kills));
                if (highScoreEndless)
                    highScoreEndless->SetText(
                        Spaced(IngameText(cheknewBest ? "newhighscorez" : "highscorez")) +
                        std::to_string(gd ? gd->EndlessBest() : kills));
                if (worldPostgame) {
                    worldPostgame->SetText("[b]" + IngameText("gameover"));
                    worldPostgame->color = kLoseTitle;
                }
                trace::Emit("result_panel",
                            {{"mode", "endless"}, {"kills", kills}, {"newBest", cheknewBest}});
                cheknewBest = false;
            } else if (mode == GAME_MODE::TRYFREE) {
                SetShown(normalPostGame.get(), false);
                SetShown(endlessPostGame.get(), false);
                SetShown(effectStarWin.get(), gc && gc->lastWin);
                priceMapCoin = gd && cfg ? gd->GetWorldPrice(cfg->TryFreeMap) : 0;
                if (lbPriceMap) lbPriceMap->SetText("[b]" + std::to_string(priceMapCoin));
                if (worldPostgame) {
                    worldPostgame->SetText("[b]" + IngameText(gc && gc->lastWin ? "winstory" : "overstory"));
                    worldPostgame->color = gc && gc->lastWin ? kWinTitle : kLoseTitle;
                }
                trace::Emit("result_panel", {{"mode", "tryfree"}, {"price", priceMapCoin}});
            } else {
                chekShowRateNormal = true;
                SetShown(normalPostGame.get(), true);
                SetShown(endlessPostGame.get(), false);
                const bool win = gc && gc->lastWin;
                bool done[3] = {false, false, false};
                if (gc && level)
                    for (size_t i = 0; i < 3 && i < level->missions.size(); ++i)
                        done[i] = win && level->missions[i].IsAchieved(gc->playerSnapshot, gc->gameTimeRun,
                                                                       gc->mapController->BotCount());
                ShowMission(postmission, done, true, win);
            }
            break;
        }
    }
}

void IngameUIController::ShowMission(Ref<UiLabel> lines[3], const bool done[3], bool end, bool win) {
    GameplayController* gc = GameplayController::instance();
    GameConfig* cfg = GameConfig::instance();
    GameData* gd = GameData::instance();
    const MapData* level =
        gc && gc->mapController && gc->mapController->data ? &*gc->mapController->data : nullptr;
    Ref<UiImage> icons[3] = {m1O, m2O, m3O};
    nbStart = 0;
    bool anyDone = false;
    for (int i = 0; i < 3; ++i) {
        const bool has = level && i < static_cast<int>(level->missions.size());
        UiLabel* line = lines[i].get();
        if (line) {
            line->SetText(has ? MissionLine(level->missions[i]) : "");
            SetShown(line, has);
        }
        // A won match is the judge: the stars shown are the stars stored.
        const bool isDone = has && done[i] && win;
        if (isDone) {
            if (line) line->color = kDoneColor;
            nbStart += 1;
            anyDone = true;
        } else if (line) {
            line->color = end ? kFailColor : theme::Text;
        }
        if (end)
            if (UiImage* icon = icons[i].get()) {
                icon->icon = isDone ? Icon::Check : Icon::Cross;
                icon->color = isDone ? theme::Green : theme::Red;
                SetShown(icon, has);
            }
    }
    if (!end) return;

    // Next level: never after the last level of the last world.
    const int world = cfg ? cfg->SelectingWorld : 0;
    const int lv = cfg ? cfg->SelectingLevel : 0;
    bool showNext = false;
    if (gd) {
        const int worlds = gd->GetWorldCount();
        const bool last = world >= worlds - 1 && lv >= gd->GetLevelCount(world) - 1;
        showNext = !last && (gd->CheckNextLevelUnlocked(world, lv) || (win && anyDone));
    }
    SetShown(buttonNextLevel.get(), showNext);

    // The dialog.
    SetShown(effectStarWin.get(), win);
    SetShown(sprwin.get(), win);
    SetShown(sprover.get(), !win);
    if (worldPostgame) {
        worldPostgame->SetText("[b]" + IngameText(win ? "winstory" : "overstory"));
        worldPostgame->color = win ? kWinTitle : kLoseTitle;
    }
    if (!win && AudioOn()) {
        PauseMusic();
        PlayClip(ketthucgameroi);
    }
    if (dialognormal) dialognormal->PlayForward();

    PlaceResultButtons(showNext);
    trace::Emit("result_panel", {{"mode", "normal"}, {"win", win}, {"stars", nbStart}, {"next", showNext}});

    nbStar = 0;
    starsLit = 0;
    for (int i = 0; i < 3; ++i)
        if (UiImage* slot = StartDialogEnd[i].get())
            if (GameObject* lit = slot->gameObject()->transform().Find("Lit")) lit->SetActive(false);
    starRoutine_.Stop();
    starRoutine_ = StartCoroutine(ShowStar(nbStart));
}

// Three buttons with the next level, two without.
void IngameUIController::PlaceResultButtons(bool withNext) {
    SetShown(buttonNextLevel.get(), withNext);
    for (int i = 0; i < 3; ++i)
        if (UiButton* b = btNutdialog[i].get()) {
            auto* r = b->GetComponent<UiRect>();
            if (!r) continue;
            if (withNext)
                r->anchoredPosition = List3nut[i];
            else if (i < 2)
                r->anchoredPosition = List2nut[i];
        }
}

Routine IngameUIController::ShowStar(int nb) {
    for (int i = 0; i < 3; ++i) {
        if (i < nb) {
            if (UiImage* slot = StartDialogEnd[i].get())
                if (GameObject* lit = slot->gameObject()->transform().Find("Lit")) lit->SetActive(true);
            starsLit += 1;
            if (UiScaleTween* in = saosangin[i].get()) {
                SetShown(in, true);
                in->PlayForward();
            }
            if (AudioOn() && nbStar < static_cast<int>(StarSound.size())) PlayClip(StarSound[nbStar]);
            nbStar += 1;
            co_await WaitForSeconds{0.15};
            if (UiScaleTween* idle = saosangIdle[i].get()) idle->PlayForward();
            co_await WaitForSeconds{0.15};
        } else if (UiScaleTween* in = saosangin[i].get()) {
            if (UiScaleTween* idle = saosangIdle[i].get()) idle->Stop();
            in->Stop();
        }
    }
    if (chekShowRateNormal) ShowRateDialog();
}

// ---- rating ----

void IngameUIController::ShowRateDialog() {
    int& played = Session::current().matchesPlayed;
    played += 1;
    GameData* gd = GameData::instance();
    if (played <= 4 || (gd && gd->GameRated()) || StoredRateRequests() > 2) return;
    KeyValueStore::instance().SetInt("ShowRateGame", StoredRateRequests() + 1);
    maskRate = true;
    CancelInvoke("UnmaskRate");
    Invoke("UnmaskRate", 2.0, [this] { maskRate = false; });
    played = 0;
    SetShown(dialog.get(), true);
    SetShown(postgame.get(), false);
}

void IngameUIController::BackToPostgame() {
    SetShown(dialog.get(), false);
    SetShown(postgame.get(), true);
}

void IngameUIController::Rate() {
    if (maskRate) return;
    if (openStorePage)
        openStorePage();
    else if (Bridge* b = Bridge::instance())
        b->Rated();
    else
        LogWarning("no store page to open for the rating");
    if (GameData* gd = GameData::instance()) gd->SetGameRated(true);
    BackToPostgame();
}

void IngameUIController::Never() {
    if (maskRate) return;
    if (GameData* gd = GameData::instance()) gd->SetGameRated(true);
    BackToPostgame();
}

void IngameUIController::Later() {
    if (maskRate) return;
    BackToPostgame();
}

// ---- endless ----

void IngameUIController::EndLessShowNewHighScore(int nbdata) {
    cheknewBest = true;
    UiLabel* label = highScoreEndlessShow.get();
    // Only a resting label has its own colour; mid-blink it shows the animation's.
    if (label && !IsInvoking("StopHighScoreBlink")) mauhighScoreEndless = label->color;
    GameData* gd = GameData::instance();
    if (gd && nbdata > gd->EndlessBest()) gd->SetEndlessBest(nbdata);
    const int best = gd ? gd->EndlessBest() : nbdata;
    if (label) label->SetText(IngameText("highscorez") + std::to_string(best));
    if (UiColorTween* blink = highScoreBlink.get()) blink->PlayForward();
    CancelInvoke("StopHighScoreBlink");
    Invoke("StopHighScoreBlink", 2.0, [this] {
        if (UiColorTween* blink = highScoreBlink.get()) blink->Stop();
        if (UiLabel* l = highScoreEndlessShow.get()) l->color = mauhighScoreEndless;
    });
}

void IngameUIController::XemVideoGameOverEnsless() {
    Bridge* bridge = Bridge::instance();
    if (!showRewardedVideo && !bridge) {
        LogWarning("no rewarded video can be shown here");
        return;
    }
    Ref<IngameUIController> self = this;
    auto paid = std::make_shared<bool>(false);
    auto reward = [self, paid] {
        // One reward per view, however often the service reports it.
        if (*paid) return;
        *paid = true;
        if (GameData* gd = GameData::instance()) gd->AddCoin(kVideoCoins);
        if (IngameUIController* ui = self.get()) SetShown(ui->BtVideo.get(), false);
    };
    if (showRewardedVideo)
        showRewardedVideo(reward);
    else
        bridge->ShowReward(reward);
}

// ---- try-free ----

void IngameUIController::LaterTry() {
    if (GameplayController* gc = GameplayController::instance()) gc->ToMenu();
}

void IngameUIController::UnlockCoinTry() {
    GameData* gd = GameData::instance();
    GameConfig* cfg = GameConfig::instance();
    if (!gd || !cfg) return;
    // A world the catalogue does not sell cannot be bought, whatever the coins.
    if (cfg->TryFreeMap < 0 || gd->GetWorldPrice(cfg->TryFreeMap) == ShopCatalogue::kMissingPrice) {
        LogWarning("the tried world ", cfg->TryFreeMap, " is not in the catalogue; nothing is bought");
        return;
    }
    Controller* c = stickController ? stickController.get() : Controller::instance();
    const bool enough = c ? c->CheckEnoughCoin(priceMapCoin) : gd->Coin() > priceMapCoin;
    if (!enough) return;
    gd->AddCoin(-static_cast<long long>(priceMapCoin));
    gd->SaveNewWorldUnlock(cfg->TryFreeMap, 0);
    if (GameplayController* gc = GameplayController::instance()) gc->ToMenu();
}

// ---- boosters ----

void IngameUIController::SetBoosters(int heal, int shield, int buff, int weapon) {
    const int counts[4] = {heal, shield, buff, weapon};
    UiLabel* countLabels[4] = {healBooster.get(), shieldBooster.get(), killBooster.get(),
                               weaponBooster.get()};
    UiLabel* priceLabels[4] = {lbhealprice.get(), lbshieldprice.get(), lbdamageprice.get(),
                               lbweaponprice.get()};
    UiRect* con[4] = {healCon.get(), shieldCon.get(), damageCon.get(), weaponCon.get()};
    UiRect* het[4] = {healHet.get(), shieldHet.get(), damageHet.get(), weaponHet.get()};
    GameData* gd = GameData::instance();
    for (int i = 0; i < 4; ++i) {
        boosters[i] = std::max(0, counts[i]);
        if (countLabels[i]) countLabels[i]->SetText("[b]" + std::to_string(boosters[i]));
        if (priceLabels[i]) {
            const int price = gd ? gd->GetBoosterPriceAt(i) : 0;
            priceLabels[i]->SetText("[b]" + std::to_string(price));
        }
        SetShown(con[i], boosters[i] != 0);
        SetShown(het[i], boosters[i] == 0);
    }
}

void IngameUIController::ClickBooster(int index) {
    Controller* c = stickController ? stickController.get() : Controller::instance();
    if (!c) {
        LogWarning("booster ", index, ": no input controller in the match");
        return;
    }
    c->UseBooster(index);
}

void IngameUIController::ShowHideBooster() {
    boosterShow = !boosterShow;
    if (UiMoveTween* t = boosterTween.get()) {
        if (boosterShow)
            t->PlayReverse();
        else
            t->PlayForward();
    }
}

// ---- bars ----

void IngameUIController::ShowPlayerHealth(float percent) {
    const float before = sprHealth ? sprHealth->fill() : playerHealth;
    if (before < 0.3f && AudioOn()) {
        PlayClip(MauThap);
        lowHealthBeeps += 1;
    }
    playerHealth = Clamp01(percent, playerHealth);
    if (sprHealth) sprHealth->SetFill(playerHealth);
}

void IngameUIController::ShowEnemyHealth(float percent) {
    enemyHealth = Clamp01(percent, enemyHealth);
    if (sprHealthEnemy) sprHealthEnemy->SetFill(enemyHealth);
}

void IngameUIController::ShowSpecialSKill(float percent) {
    specialSkill = Clamp01(percent, specialSkill);
    if (sprSkill) sprSkill->SetFill(specialSkill);
}

void IngameUIController::ShowSkillOrNot(bool show) {
    skillShown = show;
    SetShown(skillBar.get(), show);
    if (namePlayer)
        if (auto* r = namePlayer->GetComponent<UiRect>())
            r->anchoredPosition = show ? nameWithSkill : nameWithoutSkill;
}

// ---- flying coins and sleeping bots ----

void IngameUIController::ShowFlyingText(Vec2 position, int coin) {
    ShowFlyingText(position, "+" + std::to_string(coin));
}

void IngameUIController::ShowFlyingText(Vec2 position, const std::string& text) {
    lastFlyingText = text;
    UiRect* parent = playing.get();
    UiCanvas* canvas = parent ? parent->canvas() : nullptr;
    if (!parent || !canvas) return;
    FlyingText* ft = MakeFlyingText(parent, canvas->WorldToCanvas(position));
    ft->SetItem(text);
}

void IngameUIController::ShowSleepingEnemy(Vec2 position, Stickman*) {
    ++sleepingHints;
    // The match is let go once, 2 s after the last hint.
    CancelInvoke("DefreezeAndPlay");
    Invoke("DefreezeAndPlay", 2.0, [] {
        if (auto* gc = GameplayController::instance()) gc->DefreezeAndPlay();
    });
    UiRect* parent = playing.get();
    UiCanvas* canvas = parent ? parent->canvas() : nullptr;
    if (!parent || !canvas) return;
    Vec2 at = canvas->WorldToCanvas(position);
    Vec2 half = canvas->size() * 0.5f;
    // The bubble floats over the bot, a little toward the middle, its arrow pointing back at it:
    // above, it keeps off the controls along the bottom of the screen.
    const float sx = at.x < 0 ? -1.0f : 1.0f;
    UiRect* hint = AddRect(parent, "SleepingHint", Anchor::Center, at, {10, 10});
    Vec2 bubbleAt{-sx * 60, 200};
    Vec2 where = at + bubbleAt;
    // Kept on screen, and under the bars, even for a bot at the very edge.
    bubbleAt.x += std::clamp(where.x, -half.x + 150, half.x - 150) - where.x;
    bubbleAt.y += std::clamp(where.y, -half.y + 80, half.y - 330) - where.y;
    ImageStyle chip = ImageStyle::Chip(Color(0.12f, 0.14f, 0.30f, 0.92f));
    UiImage* bubble = AddImage(hint, "Bubble", Anchor::Center, bubbleAt, {250, 84}, chip);
    LabelStyle zs = LabelStyle::Hud(44);
    zs.color = Color(0.62f, 0.80f, 1.0f, 1);
    AddLabel(bubble, "Text", Anchor::Center, {0, 2}, {230, 70}, "[b]" + IngameText("sleepingzzz"), zs);
    UiImage* arrow =
        AddIcon(hint, "Arrow", Anchor::Center, bubbleAt * 0.45f, {70, 70}, Icon::Arrow, theme::Gold);
    arrow->transform().localRotation = std::atan2(-bubbleAt.y, -bubbleAt.x);
    UiScaleTween* pulse = AddScaleTween(bubble, {1, 1}, {1.08f, 1.08f}, 0.5f, Ease::Kind::InOutQuad);
    pulse->loop = true;
    pulse->pingPong = true;
    pulse->ignoreTimeScale = false;
    pulse->PlayForward();
    hints_.push_back(hint);
    StartCoroutine(SleepingHint(hint));
}

Routine IngameUIController::SleepingHint(Ref<UiRect> hint) {
    co_await WaitForSeconds{2.0};
    if (UiRect* h = hint.get()) Destroy(h->gameObject());
    std::erase_if(hints_, [](const Ref<UiRect>& r) { return !r; });
}

// ---- weapons and controls ----

void IngameUIController::ShowDropWeapon(bool show) {
    dropWeaponShown = show;
    ApplyDropButton();
}

void IngameUIController::ApplyDropButton() {
    SetShown(dropGroup.get(), dropGroupShown);
    Controller* c = stickController ? stickController.get() : Controller::instance();
    if (c) c->ShowDropWeapon(dropWeaponShown && dropGroupShown);
}

void IngameUIController::DropWeapon() {
    GameplayController* gc = GameplayController::instance();
    Stickman* s = gc ? gc->controlStickman.get() : nullptr;
    if (s && s->isAlive() && s->holder) s->holder->ThrowWeapon();
}

void IngameUIController::showCurrentControl() {
    Controller* c = stickController ? stickController.get() : Controller::instance();
    if (c) c->ChangeControl();
    if (lbControl) lbControl->SetText(IngameText(GameConfig::Control() != 0 ? "twojoystick" : "onejoystick"));
}

void IngameUIController::NextControl() {
    GameData* gd = GameData::instance();
    const int n = std::max<int>(1, gd ? static_cast<int>(gd->ControlList.size()) : 2);
    int next = GameConfig::Control() + 1;
    if (next >= n || next < 0) next = 0;
    GameConfig::SetControl(next);
    showCurrentControl();
    buttonDown = false;
}

void IngameUIController::PrevControl() {
    GameData* gd = GameData::instance();
    const int n = std::max<int>(1, gd ? static_cast<int>(gd->ControlList.size()) : 2);
    int prev = GameConfig::Control() - 1;
    if (prev < 0 || prev >= n) prev = n - 1;
    GameConfig::SetControl(prev);
    showCurrentControl();
    buttonDown = false;
}

void IngameUIController::ButtonUp() {
    buttonDown = false;
    GameplayController* gc = GameplayController::instance();
    Stickman* s = gc ? gc->controlStickman.get() : nullptr;
    if (s && s->movement) s->movement->Jump();
}

// ---- sound ----

void IngameUIController::UpdateSound() {
    if (slideSound) GameConfig::SetSound(slideSound->value());
}

void IngameUIController::UpdateMusic() {
    if (slideMusic) GameConfig::SetMusic(slideMusic->value());
}

bool IngameUIController::AudioOn() const {
    return AttackSource && GameConfig::Sound() > 0;
}

void IngameUIController::PlayClip(const AudioClip& clip) {
    if (!AudioOn() || clip.empty()) return;
    AttackSource->volume = GameConfig::Sound();
    AttackSource->PlayOneShot(clip);
}

void IngameUIController::PauseMusic() {
    if (GameMusicPlayer* m = GameMusicPlayer::instance()) m->PauseMusic();
}

void IngameUIController::FreezeBots() {
    if (auto* g = GameplayController::instance())
        for (auto& p : g->players)
            if (Stickman* st = p.get(); st && st->isBot)
                if (auto* m = st->movement.get()) m->Freeze();
}

void IngameUIController::HideShopOverlay() {
    if (matchExits.hideShop) matchExits.hideShop();
}

}  // namespace rb
