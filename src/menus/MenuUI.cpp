/*
 * Drives the world menu: it switches panels, fills the world, level and daily cards, sells worlds
 * for coins and starts matches. The chosen mode, world and level go into GameConfig just before
 * the gameplay scene loads, and Start reads them after a match to reopen the matching panel. World
 * cards are made once and kept, while level cards are rebuilt for each world shown. The worlds,
 * options and daily panels raise menuLevel_ on opening and lower it on closing, so those calls
 * must stay paired. Cards call back into MenuUI through mUI.
 */
#include "menus/MenuUI.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif
#include <algorithm>
#include <cmath>

#include "menus/LuckySpinUI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiBuild.h"
#include "progress/DailyMission.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "progress/Session.h"
#include "sound/GameMusicPlayer.h"
#include "widgets/MenuLinks.h"

namespace rb {

namespace {

GameMusicPlayer* Music() {
    return GameMusicPlayer::Instance();
}

void Show(const Ref<UiRect>& r, bool on) {
    if (UiRect* p = r.get()) p->gameObject()->SetActive(on);
}

// Reads the object's own active flag, and an unset reference counts as not shown. The cards'
// Locked() rests on this.
bool Shown(const Ref<UiRect>& r) {
    UiRect* p = r.get();
    return p && p->gameObject()->activeSelf();
}

void SetLabel(const Ref<UiLabel>& l, std::string text) {
    if (UiLabel* p = l.get()) p->SetText(std::move(text));
}

// The control styles' captions, by CONTROL_STYLE.
const char* const kControlKeys[] = {"onejoystick", "twojoystick"};

// Styles 0 and 1 have translated captions; a higher one takes its raw name from controlList, and
// an index outside both gives an empty string.
std::string ControlName(int style) {
    if (style >= 0 && style < 2) return Text(kControlKeys[style]);
    GameData* gd = GameData::Instance();
    if (gd && style >= 0 && style < static_cast<int>(gd->controlList.size())) return gd->controlList[style];
    return {};
}

}  // namespace

// ---- MenuUI ----

MenuUI* MenuUI::Instance() {
    return Singleton<MenuUI>::Get();
}

void MenuUI::Awake() {
    Singleton<MenuUI>::Register(this, false);
}

void MenuUI::OnDestroy() {
    Singleton<MenuUI>::Unregister(this);
    // The listeners capture this, so they must be gone before the menu is. GameData is looked up
    // again because it may no longer be there, or may have been absent when Start ran.
    if (GameData* gd = GameData::Instance(); gd && coinListener_) gd->onChangeCoin.Remove(coinListener_);
    if (langListener_) lang::OnChanged().Remove(langListener_);
}

void MenuUI::Start() {
    GameData* gd = GameData::Instance();
    GameConfig* cfg = GameConfig::Instance();
    // The count must be zeroed first: ShowDaily and SelectLevels, which may run further down, add
    // to it.
    SetMenuLevel(0);
    Show(menuPanel, true);
    Show(selectLevelsPanel, false);
    Show(optionsPanel, false);
    Show(dailyBonusPanel, false);
    // Besides writing captions, this pulls a stored highest level that is out of range back into
    // it.
    ShowLanguage();
    ShowCoins();
    if (gd) coinListener_ = gd->onChangeCoin.Add([this](int) { ShowCoins(); });
    langListener_ = lang::OnChanged().Add([this](int) { ShowLanguage(); });
    // The daily bonus waits until the first tutorial is done.
    if (gd && gd->FirstTutorialDone()) {
        // With a bonus due, AfterMenuShown waits until HideDailyPanel closes the panel; otherwise
        // it runs at once.
        if (auto day = DailyBonusDue(*gd, daily::Today()))
            ShowDaily(*day);
        else
            AfterMenuShown();
    } else {
        Show(mVisual, true);
    }
    // Asked for before the menu loaded (the house banner's spin ad).
    if (bool& openSpin = Session::Current().openLuckySpinOnHome; openSpin) {
        // openSpin is a reference into the session, so this clears the request itself and the next
        // menu load does not open the wheel again.
        openSpin = false;
        // After every window of the menu has started.
        Invoke("OpenSpin", 0.05, [] {
            if (LuckySpinUI* spin = LuckySpinUI::Instance()) spin->ShowLuckySpin();
        });
    }
    // Back from a match: the music moves on.
    if (cfg && cfg->fromGameplay) {
        if (GameMusicPlayer* m = Music()) m->NextClip();
        // Cleared so that a later load of the menu that does not follow a match skips this block.
        cfg->fromGameplay = false;
        switch (static_cast<GameMode>(cfg->selectingMode)) {
            case GameMode::NORMAL: {
                SelectLevels();
                const int world = cfg->selectingWorld;
                // SelectLevels has just opened the worlds panel, and this call then swaps it for
                // the levels panel. The world is captured by value, so a later change of
                // selectingWorld does not affect it.
                Invoke("ShowLevels", 0.04, [this, world] { ShowLevels(world); });
                break;
            }
            case GameMode::TRYFREE:
                // TryForFree on a world card sets tryFreeHero to -1, so -1 leads back to the
                // worlds and another value to the heroes shop.
                if (cfg->tryFreeHero == -1)
                    SelectLevels();
                else
                    ShopHeroes();
                break;
            case GameMode::ENDLESS:
                break;
        }
    }
}

void MenuUI::Update() {
    // A card that came to rest in the middle: the select button's caption follows it.
    UiScrollSnap* list = worldScrollView.get();
    if (!list || !Shown(worldsPanel) || worlds_.empty()) return;
    // Places the cards now, so their scale follows the list even in frames nothing is drawn.
    if (UiRect* r = list->GetComponent<UiRect>()) list->Arrange(*r);
    // While the list still moves, the caption stays as it was, so cards passing through the middle
    // do not make it flicker.
    if (!list->settled()) return;
    // The caption is renewed here on a change of index alone. A purchase leaves the index as it
    // is, so UnlockLevel and SelectLevel set the caption themselves.
    if (list->centerIndex() != lastCentered_) {
        lastCentered_ = list->centerIndex();
        OnCenterItem();
    }
}

// The value counts the sub-menus open over the menu: 0 gives a multiplier of 0.25, and 1 or more
// gives 0. A closing call without its opening would bring the sound back too early.
void MenuUI::SetMenuLevel(int value) {
    menuLevel_ = value;
    // Fighters on the showcase are quieter on the menu and silent under any sub-menu.
    if (GameConfig* cfg = GameConfig::Instance()) cfg->soundMultiplier = value <= 0 ? 0.25f : 0.0f;
}

// Reached from Start when no bonus is due, or from HideDailyPanel when the bonus opened by itself.
// While the first tutorial is not done, Start shows mVisual directly and makes no hero offer.
void MenuUI::AfterMenuShown() {
    Show(mVisual, true);
    if (offerHero) offerHero();
}

void MenuUI::PlayButton() {
    if (GameMusicPlayer* m = Music()) m->PlayButtonSound();
}

void MenuUI::LoadGame(GameMode gMod, int world, int level) {
    // The choice has to be stored before the scene change, since LoadSceneWithFade is given
    // nothing but the scene's name.
    if (GameConfig* cfg = GameConfig::Instance()) {
        cfg->selectingMode = static_cast<int>(gMod);
        cfg->selectingWorld = world;
        cfg->selectingLevel = level;
    }
    trace::Emit("loadGame", {{"mode", static_cast<int>(gMod)}, {"world", world}, {"level", level}});
    Engine::current().LoadSceneWithFade("gameplay");
}

void MenuUI::Continue() {
    LoadGame(GameMode::NORMAL, GameConfig::CurrentHighestWorld(), GameConfig::CurrentHighestLevel());
}

void MenuUI::Endless() {
    // Endless play has no world or level, so both are -1; ShowWorlds later takes a selected world
    // of -1 as no wish to move the list.
    LoadGame(GameMode::ENDLESS, -1, -1);
}

void MenuUI::SelectLevels() {
    SetMenuLevel(menuLevel_ + 1);
    Show(menuPanel, false);
    Show(selectLevelsPanel, true);
    ShowWorlds();
}

// Undoes SelectLevels, including its step of the menu level. The levels panel needs no step of its
// own, because ShowLevels does not raise the level.
void MenuUI::BackToMenu() {
    SetMenuLevel(menuLevel_ - 1);
    Show(menuPanel, true);
    Show(selectLevelsPanel, false);
}

void MenuUI::ShowWorlds() {
    GameData* gd = GameData::Instance();
    GameConfig* cfg = GameConfig::Instance();
    // The level cards are made anew each time.
    for (auto& l : levels_)
        if (LevelItem* p = l.get()) Destroy(p->gameObject());
    levels_.clear();
    Show(worldsPanel, true);
    Show(levelsPanel, false);
    // The world cards exist from an earlier visit, so the list is at most moved to the selected
    // world. Their locks stay right because UnlockLevel hides the locker of the card it is given.
    if (!worlds_.empty()) {
        const int w = cfg ? cfg->selectingWorld : -1;
        if (w == -1) return;
        if (w < 0 || w >= static_cast<int>(worlds_.size())) {
            LogWarning("world ", w, " has no card; the list stays where it is");
            return;
        }
        playingworld = worlds_[static_cast<size_t>(w)];
        Invoke("CenterPlayingWorld", 0.05, [this] { CenterPlayingWorld(); });
        return;
    }
    UiScrollSnap* list = worldScrollView.get();
    if (!gd || !list || !worldItemPrefab) return;
    // The list starts from its first card; the delayed CenterPlayingWorld then moves it to the
    // card chosen below.
    list->SnapTo(0, false);
    const int highest = GameConfig::CurrentHighestWorld();
    for (int id = 0; id < gd->GetWorldCount(); ++id) {
        WorldItem* card = worldItemPrefab(*this, list->gameObject());
        if (!card) continue;
        card->SetItem(id, gd->GetWorldStar(id), 3 * gd->GetLevelCount(id), gd->GetWorldPrice(id), this);
        card->transform().localScale = {1, 1};
        worlds_.push_back(card);
        if (id == highest) playingworld = card;
    }
    // A tutorial value of 0 or more overrides the highest world and starts on the first card.
    // SetItem has also cleared dragger on the cards by then, which makes the list below not
    // interactable.
    if (gd->Tutorial() >= 0 && !worlds_.empty()) playingworld = worlds_.front();
    // Cards that cannot drag leave the list still.
    list->interactable =
        std::any_of(worlds_.begin(), worlds_.end(), [](const Ref<WorldItem>& w) { return w && w->dragger; });
    Invoke("CenterPlayingWorld", 0.05, [this] { CenterPlayingWorld(); });
}

void MenuUI::CenterPlayingWorld() {
    WorldItem* w = playingworld.get();
    UiScrollSnap* list = worldScrollView.get();
    if (!w || !list) return;
    // SnapTo takes a position in the list, so the card is looked up by pointer. If playingworld is
    // no longer among the cards, the list does not move.
    for (size_t i = 0; i < worlds_.size(); ++i)
        if (worlds_[i].get() == w) list->SnapTo(static_cast<int>(i), true);
}

WorldItem* MenuUI::CenteredWorld() const {
    UiScrollSnap* list = worldScrollView.get();
    if (!list || worlds_.empty()) return nullptr;
    // The clamp keeps an index outside the cards from reading past the vector: with 5 cards, an
    // index of 5 gives card 4 and -1 gives card 0.
    const int i = std::clamp(list->centerIndex(), 0, static_cast<int>(worlds_.size()) - 1);
    return worlds_[static_cast<size_t>(i)].get();
}

void MenuUI::ShowLevels(int world) {
    GameData* gd = GameData::Instance();
    // Checked before any panel changes, so a bad world number leaves the current view standing.
    if (!gd || world < 0 || world >= gd->GetWorldCount()) {
        LogWarning("there is no world ", world, " to show the levels of");
        return;
    }
    SetLabel(lbWorldName, "[b]" + Text("world") + " " + std::to_string(world + 1));
    Show(worldsPanel, false);
    Show(levelsPanel, true);
    // Cards of the world shown before are removed first, or they would stay in the grid beside the
    // new ones.
    for (auto& l : levels_)
        if (LevelItem* p = l.get()) Destroy(p->gameObject());
    levels_.clear();
    UiGrid* grid = gridLevels.get();
    if (!grid || !levelItemPrefab) return;
    for (int level = 0; level < gd->GetWorldMapCount(world); ++level) {
        LevelItem* b = levelItemPrefab(*this, grid->gameObject());
        if (!b) continue;
        b->SetItem(world, level, gd->GetLevelStar(world, level), this);
        levels_.push_back(b);
    }
}

void MenuUI::SetSelectCaption() {
    GameData* gd = GameData::Instance();
    WorldItem* w = CenteredWorld();
    if (!gd || !w) return;
    SetLabel(lbSelect, gd->CheckHasWorld(w->id) ? "[b]" + Text("selectitem") : "[b]" + Text("unlock"));
}

void MenuUI::OnCenterItem() {
    SetSelectCaption();
}

void MenuUI::SelectLevel() {
    if (WorldItem* w = CenteredWorld()) w->Select();
    // Select may have just unlocked the world, which turns "unlock" into "selectitem" without the
    // list moving.
    SetSelectCaption();
}

// Takes no coins itself; the caller does that after a true result. On false the sound, the shake
// of the coin chip and onNotEnoughCoin have already run, so a caller just returns.
bool MenuUI::CheckEnoughCoin(int price) {
    GameData* gd = GameData::Instance();
    const int coins = gd ? gd->Coin() : 0;
    if (coins > price) return true;
    if (GameMusicPlayer* m = Music()) m->PlayNotEnoughMoneySound();
    if (UiRect* chip = coinChip.get()) ui::PlayTweens(chip->gameObject(), "shake");
    trace::Emit("notEnoughCoin", {{"coins", coins}, {"price", price}});
    onNotEnoughCoin.Raise(price);
    return false;
}

bool MenuUI::UnlockLevel(int id, int price, WorldItem* item) {
    GameData* gd = GameData::Instance();
    // A world already owned is refused here, so a second press cannot charge for it again.
    if (!gd || gd->CheckHasWorld(id)) return false;
    // The fallback price means the catalogue does not sell this world at all.
    if (price == ShopCatalogue::kMissingPrice) {
        LogWarning("world ", id, " is not in the catalogue; it cannot be bought");
        // Called for its feedback alone. The result is ignored, so the world stays locked however
        // many coins there are.
        CheckEnoughCoin(price);
        return false;
    }
    if (!CheckEnoughCoin(price)) return false;
    gd->SaveNewWorldUnlock(id, 0);
    // The price is widened before the minus sign, so negating it cannot overflow an int. The coin
    // label is not written here; it follows through the onChangeCoin listener added in Start.
    gd->AddCoin(-static_cast<long long>(price));
    if (item) Show(item->locker, false);
    SetLabel(lbSelect, "[b]" + Text("selectitem"));
    if (GameMusicPlayer* m = Music()) m->PlayUnlockSound();
    trace::Emit("worldUnlock", {{"world", id}, {"price", price}});
    return true;
}

void MenuUI::Options() {
    SetMenuLevel(menuLevel_ + 1);
    GameData* gd = GameData::Instance();
    if (gd) {
        // A negative language index shows the first language's name.
        const int l = std::max(0, gd->Language());
        if (l < static_cast<int>(gd->languageList.size())) SetLabel(lbLanguage, "[b]" + gd->languageList[l]);
    }
    SetLabel(lbControl, "[b]" + ControlName(GameConfig::Control()));
    Show(optionsPanel, true);
    if (UiToggle* t = onoroff.get()) t->SetIsOn(GameConfig::Particles(), false);
    if (UiSlider* s = slideSound.get()) s->SetValue(GameConfig::Sound(), false);
    if (UiSlider* s = slideMusic.get()) s->SetValue(GameConfig::Music(), false);
}

void MenuUI::HideOptions() {
    SetMenuLevel(menuLevel_ - 1);
    Show(optionsPanel, false);
}

void MenuUI::NextLanguage() {
    GameData* gd = GameData::Instance();
    if (!gd) return;
    const int l = gd->CycleLanguage(+1);
    if (l >= 0 && l < static_cast<int>(gd->languageList.size()))
        SetLabel(lbLanguage, "[b]" + gd->languageList[l]);
    // The names of the first two control styles are translated, so this label has to be written
    // again after the language has changed.
    SetLabel(lbControl, "[b]" + ControlName(GameConfig::Control()));
    if (MenuMultiLanguage* m = mmLang.get()) m->ChangeLanguage();
}

void MenuUI::PrevLanguage() {
    GameData* gd = GameData::Instance();
    if (!gd) return;
    const int l = gd->CycleLanguage(-1);
    if (l >= 0 && l < static_cast<int>(gd->languageList.size()))
        SetLabel(lbLanguage, "[b]" + gd->languageList[l]);
    SetLabel(lbControl, "[b]" + ControlName(GameConfig::Control()));
    if (MenuMultiLanguage* m = mmLang.get()) m->ChangeLanguage();
}

void MenuUI::NextControl() {
    GameData* gd = GameData::Instance();
    // Without GameData the count falls back to 2, the number of styles in kControlKeys.
    const int n = gd ? static_cast<int>(gd->controlList.size()) : 2;
    const int c = lang::Cycle(GameConfig::Control(), +1, n);
    GameConfig::SetControl(c);
    SetLabel(lbControl, "[b]" + ControlName(c));
}

void MenuUI::PrevControl() {
    GameData* gd = GameData::Instance();
    const int n = gd ? static_cast<int>(gd->controlList.size()) : 2;
    const int c = lang::Cycle(GameConfig::Control(), -1, n);
    GameConfig::SetControl(c);
    SetLabel(lbControl, "[b]" + ControlName(c));
}

// The new state is worked out from the stored setting, not from the toggle, and the toggle is then
// set to match.
void MenuUI::Particles() {
    const bool on = !GameConfig::Particles();
    GameConfig::SetParticles(on);
    if (UiToggle* t = onoroff.get()) t->SetIsOn(on, false);
}

void MenuUI::UpdateSound() {
    if (UiSlider* s = slideSound.get()) GameConfig::SetSound(s->value());
}

void MenuUI::UpdateMusic() {
    if (UiSlider* s = slideMusic.get()) GameConfig::SetMusic(s->value());
}

void MenuUI::ShopBooster() {
    menus::openBoosterShop();
}

void MenuUI::ShopHeroes() {
    menus::openHeroShop();
}

void MenuUI::LoadTutorial() {
    if (GameData* gd = GameData::Instance()) gd->SetTutorial(0);
    Engine::current().LoadSceneWithFade("tutorial");
}

// False in the browser and on iOS, true elsewhere. TARGET_OS_IPHONE is tested after __APPLE__
// because its header is included on Apple platforms alone.
bool MenuUI::CanQuit() {
#if defined(__EMSCRIPTEN__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
    return false;
#else
    return true;
#endif
}

void MenuUI::Exit() {
    if (!CanQuit()) return;  // the button is hidden there
    trace::Emit("quit", {{"from", "menu"}});
    // A quitApplication hook, when set, replaces the engine's own quit request.
    if (quitApplication) {
        quitApplication();
        return;
    }
    // The app's shutdown flushes the store and closes the sound, as closing the window does.
    Engine::current().RequestQuit();
}

void MenuUI::BackToHome() {
    Engine::current().LoadSceneWithFade("Home");
}

void MenuUI::OpenDailyReward() {
    GameData* gd = GameData::Instance();
    if (!gd || Shown(dailyBonusPanel)) return;
    // Tells HideDailyPanel that the player opened the panel, so closing it does not run
    // AfterMenuShown a second time.
    dailyByButton_ = true;
    if (auto day = DailyBonusDue(*gd, daily::Today())) {
        ShowDaily(*day);
        return;
    }
    // Taken today: the days so far, and nothing to collect until tomorrow.
    ShowDaily(gd->CurrentDailyBonus().day);
    // These two steps must follow ShowDaily, which clears dailyCollected_ and shows the collect
    // button again. With the flag set, CollectPrize pays nothing for this showing.
    dailyCollected_ = true;
    if (UiButton* b = collectButton.get()) b->gameObject()->SetActive(false);
}

void MenuUI::ShowLanguage() {
    GameData* gd = GameData::Instance();
    if (!gd) return;
    // A stored level past the world's maps points at its last map.
    const int hw = GameConfig::CurrentHighestWorld();
    const int maps = gd->GetWorldMapCount(hw);
    // Levels count from 0, so with 10 maps a stored 12 becomes 9 and reads as level 10. A map
    // count of 0 leaves the stored value alone.
    if (maps > 0 && GameConfig::CurrentHighestLevel() >= maps) {
        LogWarning("the highest level ", GameConfig::CurrentHighestLevel(), " is past world ", hw, "'s ",
                   maps, " maps; using the last");
        GameConfig::SetCurrentHighestLevel(maps - 1);
    }
    SetLabel(currLevel, Text("world") + " " + std::to_string(hw + 1) + " " + Text("level") + " [b]" +
                            std::to_string(GameConfig::CurrentHighestLevel() + 1) + "[/b]");
    SetLabel(bestEndless, Text("best") + ": [b]" + std::to_string(gd->EndlessBest()) + "[/b]");
    SetSelectCaption();
}

void MenuUI::ShowCoins() {
    if (GameData* gd = GameData::Instance()) SetLabel(lbCoin, "[b]" + std::to_string(gd->Coin()));
}

// ---- daily reward ----

std::optional<int> MenuUI::DailyBonusDue(const GameData& gd, const Date& today) {
    // The stored date is that of the last collection and the stored day is the index to pay next,
    // both written by CollectPrize. No value means there is nothing to collect today.
    DailyBonus b = gd.CurrentDailyBonus();
    if (!daily::Later(today, b.date)) return std::nullopt;
    return b.day;
}

void MenuUI::ShowDaily(int day) {
    const int n = static_cast<int>(listDailyAmount.size());
    if (day < 0 || day >= n) {
        LogWarning("daily reward day ", day, " is outside the ", n, " days; using day 1");
        day = 0;
    }
    // Leaves before the menu level or a panel has changed, and keeps the lookup of day 0 from
    // reading an empty list.
    if (n == 0) return;
    if (GameMusicPlayer* m = Music()) m->PlayDailyBonusSound();
    prize = listDailyAmount[static_cast<size_t>(day)];
    // Stops at the shorter of the two lists, so an item without an amount keeps what it had.
    for (size_t k = 0; k < listDailyItem.size() && k < listDailyAmount.size(); ++k)
        if (DailyItem* item = listDailyItem[k].get())
            item->SetItem(listDailyAmount[k], static_cast<int>(k), day);
    today = day;
    dailyCollected_ = false;
    if (UiButton* b = collectButton.get()) b->gameObject()->SetActive(true);
    // HideDailyPanel takes this step back.
    SetMenuLevel(menuLevel_ + 1);
    Show(dailyBonusPanel, true);
    if (UiRect* p = dailyBonusPanel.get()) ui::PlayTweens(p->gameObject(), "show");
}

bool MenuUI::CollectPrize() {
    // One payment per showing, however often the button is reached before the panel goes.
    if (dailyCollected_ || !Shown(dailyBonusPanel)) return false;
    GameData* gd = GameData::Instance();
    if (!gd) return false;
    // Set before the coins are added, so a call arriving from a coin listener in the middle of the
    // payment already finds it taken.
    dailyCollected_ = true;
    gd->AddCoin(prize);
    if (UiButton* b = collectButton.get()) b->gameObject()->SetActive(false);
    if (today >= 0 && today < static_cast<int>(listDailyItem.size()))
        if (DailyItem* item = listDailyItem[static_cast<size_t>(today)].get()) item->ShowCollect();
    if (GameMusicPlayer* m = Music()) m->PlayCoinSound();
    Invoke("HideDailyPanel", 1.0, [this] { HideDailyPanel(); });
    // Kept because today moves on in the next line, while the trace should name the day that was
    // paid.
    const int paid = today;
    // Collecting day 2 stores 3, and collecting day 4 starts over at 0. Stored with today's date,
    // the next day is not due until a later date.
    today = today + 1 > 4 ? 0 : today + 1;
    gd->SetCurrentDailyBonus({daily::Today(), today});
    trace::Emit("dailyReward", {{"day", paid}, {"coins", prize}});
    return true;
}

void MenuUI::HideDailyPanel() {
    // The delayed call from CollectPrize may find the panel already closed; without this check the
    // menu level would drop twice.
    if (!Shown(dailyBonusPanel)) return;
    SetMenuLevel(menuLevel_ - 1);
    Show(dailyBonusPanel, false);
    if (!dailyByButton_) AfterMenuShown();
    dailyByButton_ = false;
}

// ---- WorldItem ----

void WorldItem::SetItem(int itemId, int earnedStar, int totalStar, int itemPrice, MenuUI* ui) {
    id = itemId;
    price = itemPrice;
    mUI = ui;
    SetLabel(lbName, "[b]" + Text("world") + " " + std::to_string(id + 1));
    SetLabel(lbStar, "[b]" + std::to_string(earnedStar) + "/" + std::to_string(totalStar));
    SetLabel(lbfreetryworld, Text("tryfree"));
    // Ids 0 to 8 have a theme caption, and the key counts from 1: id 2 uses "world3". Other ids
    // keep the label's text.
    if (id >= 0 && id < 9) SetLabel(lbTheme, Text("world" + std::to_string(id + 1)));
    SetLabel(lbprice, "[b]" + std::to_string(price));
    GameData* gd = GameData::Instance();
    // Without GameData the card counts as locked.
    Show(locker, !(gd && gd->CheckHasWorld(id)));
    dragger = !(gd && gd->Tutorial() >= 0);
}

// The locker's visibility is itself the lock state, so hiding it unlocks the card; a card without
// a locker reads as unlocked.
bool WorldItem::Locked() const {
    return Shown(locker);
}

void WorldItem::Select() {
    MenuUI* ui = mUI.get();
    if (!ui) return;
    // A card off the middle is just brought there; pressing it once centred then buys the world or
    // opens its levels.
    if (ui->CenteredWorld() == this) {
        if (Locked())
            ui->UnlockLevel(id, price, this);
        else
            ui->ShowLevels(id);
        return;
    }
    const auto& cards = ui->WorldCards();
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i].get() == this && ui->worldScrollView)
            ui->worldScrollView->SnapTo(static_cast<int>(i), true);
}

void WorldItem::UnlockThis() {
    if (MenuUI* ui = mUI.get()) ui->UnlockLevel(id, price, this);
}

void WorldItem::TryForFree() {
    if (GameConfig* cfg = GameConfig::Instance()) {
        // The -1 marks this as a trial of a world and not of a hero, which Start reads to choose
        // where to return.
        cfg->tryFreeHero = -1;
        cfg->tryFreeMap = id;
    }
    if (MenuUI* ui = mUI ? mUI.get() : MenuUI::Instance()) ui->LoadGame(GameMode::TRYFREE, id, 0);
}

float WorldItem::ScaleAt(float x) const {
    if (scaleDistance <= 0) return 1;
    // The size falls off with distance from the middle, between 250 and 500 before the division.
    // With scaleDistance 500 and scaleUp 1, x = 100 gives 400 / 500 = 0.8, and x = 300 is held at
    // 250 / 500 = 0.5.
    return std::clamp(scaleDistance - std::fabs(x) * scaleUp, 250.0f, 500.0f) / scaleDistance;
}

bool WorldItem::ApplyScale(float s) {
    // True just on the step that grows past 0.75: going from 0.7 to 0.8 ticks, while 0.8 to 0.9 or
    // back to 0.7 does not. The old scale must therefore be compared before it is overwritten.
    const bool tick = lastScale_ <= 0.75f && s > 0.75f;
    lastScale_ = s;
    transform().localScale = {s, s};
    return tick;
}

void WorldItem::LateUpdate() {
    UiRect* r = GetComponent<UiRect>();
    MenuUI* ui = mUI.get();
    if (!r || !ui) return;
    // Turns canvas units into the units ScaleAt works in; the lower bound of 1 prevents division
    // by zero.
    const float x = r->anchoredPosition.x / std::max(1.0f, ui->canvasPerWorldUnit);
    if (ApplyScale(ScaleAt(x))) {
        // Counted even when there is no music player to play the sound.
        ui->dragSounds++;
        if (GameMusicPlayer* m = Music()) m->PlayDragSound();
    }
}

// ---- LevelItem ----

void LevelItem::SetItem(int worldId, int levelId, int starCount, MenuUI* ui) {
    world = worldId;
    id = levelId;
    mUI = ui;
    SetLabel(lbName, "[b]" + std::to_string(id + 1));
    // With 2 stars earned out of three images, images 0 and 1 turn gold and image 2 stays dim.
    for (size_t i = 0; i < stars.size(); ++i)
        if (UiImage* s = stars[i].get())
            s->color = static_cast<int>(i) < starCount ? ui::theme::Gold : Color(0.28f, 0.32f, 0.50f, 1);
    GameData* gd = GameData::Instance();
    Show(locker, !(gd && gd->CheckHasLevel(world, id)));
}

bool LevelItem::Locked() const {
    return Shown(locker);
}

void LevelItem::SelectItem() {
    if (Locked()) return;
    if (MenuUI* ui = mUI.get()) ui->LoadGame(GameMode::NORMAL, world, id);
}

// ---- DailyItem ----

void DailyItem::SetItem(int amount, int day, int todayIndex) {
    SetLabel(lbAmount, "[b]" + std::to_string(amount));
    // With today at index 2, days 0 and 1 are masked as past, day 2 is marked as today, and later
    // days stay plain.
    if (day == todayIndex) {
        SetLabel(lbDay, "[b]" + Text("today"));
        Show(masktoday, true);
        Show(mask, false);
        // Today's tween object is shrunk to nothing so that ShowCollect can bring it in; on other
        // days it stands at full size.
        if (UiScaleTween* t = tscale.get()) t->transform().localScale = {0, 0};
    } else {
        SetLabel(lbDay, Text("day") + " " + std::to_string(day + 1));
        Show(masktoday, false);
        Show(mask, day < todayIndex);
        if (UiScaleTween* t = tscale.get()) t->transform().localScale = {1, 1};
    }
}

// Gives today's item the mask that past days have and runs the tween that SetItem left at zero
// scale.
void DailyItem::ShowCollect() {
    Show(mask, true);
    if (UiScaleTween* t = tscale.get()) t->PlayForward();
}

}  // namespace rb
