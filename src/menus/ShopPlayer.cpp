/*
 * Runs the fighter select: it holds the choice of hero and start weapon, prices it, shows it in a
 * live preview fight and starts the match. The choice itself lives in the session's match request,
 * so it outlasts this scene. A pick goes through the same chain each time: change the request,
 * respawn the preview fighter, recompute the prices, then UpdateStartButtons, which adds them up,
 * picks the buttons and tells the interface. Start must have filled prices and ownership before
 * any of that. The three ways to start, free, paid and after a video, meet in StartMatch, where
 * starting_ lets one through.
 */
#include "menus/ShopPlayer.h"

#include <algorithm>
#include <string>

#include "ai/StickmanAI.h"
#include "fighter/FighterLooks.h"
#include "fighter/FighterSetup.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMaintainHeight.h"
#include "fighter/StickmanMovement.h"
#include "menus/Showcase.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateJson.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/HeroTable.h"
#include "progress/Localization.h"
#include "services/Bridge.h"
#include "sound/GameMusicPlayer.h"
#include "weapons/Weapon.h"
#include "widgets/MenuLinks.h"

namespace rb {

namespace {
constexpr Color kPlayerColor(150 / 255.0f, 175 / 255.0f, 150 / 255.0f, 1);
constexpr Color kBotColor(163 / 255.0f, 68 / 255.0f, 50 / 255.0f, 1);

// Reads the id from the template's description, so no weapon has to be created just to learn which
// one it is.
int WeaponIdOf(const Template& t) {
    return json::ComponentInt(t.description(), "Weapon", "id");
}

void ButtonSound() {
    if (GameMusicPlayer* m = GameMusicPlayer::Instance()) m->PlayButtonSound();
}
void SetShown(const Ref<UiButton>& b, bool on) {
    if (UiButton* x = b.get()) x->gameObject()->SetActive(on);
}
}  // namespace

// Moves round a ring of count + 1 places, with "none" (-1) as the first. With count 5, a step
// forward from 4 gives (4 + 1 + 1 + 6) % 6 = 0, which is -1, and a step back from -1 gives (0 - 1
// + 6) % 6 = 5, which is 4. Any contac other than 1 steps back.
int ShopPlayer::Step(int value, int contac, int count) {
    if (count < 1) return -1;
    if (value < -1 || value >= count) {
        LogWarning("choice ", value, " is outside -1..", count - 1, "; starting from none");
        value = -1;
    }
    int slots = count + 1;  // -1 and 0..count-1
    // Adding slots before the remainder keeps the left side from going negative; in C++ -1 % 6 is
    // -1, not 5.
    int idx = (value + 1 + (contac == 1 ? 1 : -1) + slots) % slots;
    return idx - 1;
}

// The text belongs to the hero table's row, so use it at once instead of keeping the pointer.
const char* ShopPlayer::HeroNameKey(int hero) {
    const HeroRow* h = hero < kHeroes ? HeroTable::Current().Find(hero) : nullptr;
    return h ? h->key.c_str() : "defaultchar";
}

bool ShopPlayer::FreeHero(int hero) {
    return HeroTable::Current().Free(hero);
}

// Returns a pointer into heroWeaponTemplates, which adding to that list may invalidate. With two
// templates of the same id the first one wins.
const Template* ShopPlayer::OwnWeaponTemplate(int id) const {
    if (id < 0) return nullptr;
    for (const Template& t : heroWeaponTemplates)
        if (!t.empty() && WeaponIdOf(t) == id) return &t;
    return nullptr;
}

namespace {
ShopPlayer* openScreen = nullptr;  // the fighter select is one screen at a time
MatchRequest& Request() {
    return Session::Current().request;
}
bool EndlessRoute() {
    return Request().route == MatchRoute::Endless;
}
}  // namespace

ShopPlayer* ShopPlayer::Instance() {
    return openScreen;
}

void ShopPlayer::Awake() {
    openScreen = this;
}

void ShopPlayer::OnDestroy() {
    // A newer screen may have registered itself before this one is destroyed; clearing then would
    // take away its instance and its hit hook.
    if (openScreen == this) {
        openScreen = nullptr;
        Stickman::onDemoBotHit = nullptr;
    }
}

// Slot 8 holds the plain fighter's price, and the heroes are looked up by their own index. A hero
// past the end of the list gets the missing price, not zero, so a gap never reads as free.
int ShopPlayer::HeroPrice(int hero) const {
    if (hero < 0) return heroPrices.size() > 8 ? heroPrices[8] : 0;
    if (hero < static_cast<int>(heroPrices.size())) return heroPrices[hero];
    return ShopCatalogue::kMissingPrice;
}

bool ShopPlayer::OwnsHero(int hero) const {
    return hero >= 0 && hero < kHeroes && heroUnlocked[hero] == 1;
}

// Decides between the paid and the free buttons. It depends on totalPrice, so call it after
// UpdateStartButtons has added up the parts.
bool ShopPlayer::PaidShown() const {
    return totalPrice > 0 && !FreeHero(Request().hero);
}

void ShopPlayer::Start() {
    openScreen = this;
    Request().startWeaponPaid = false;
    if (GameMusicPlayer* m = GameMusicPlayer::Instance()) m->PlayMusicSelectCharacter();
    Ref<ShopPlayer> self = this;
    // The hook is static and shared by all fighters, so it holds a Ref and answers false once this
    // screen is gone.
    Stickman::onDemoBotHit = [self](Stickman* s, int, bool diedNow) {
        ShopPlayer* sp = self.get();
        return sp && sp->OnBotHit(s, diedNow);
    };
    // The title says where the start leads.
    if (UiLabel* t = modeLabel.get()) t->SetText("[b]" + Text(EndlessRoute() ? "endless" : "selectlevel"));
    // Prices of the heroes: the catalogue's, so that a hero costs here what it costs in the shop.
    GameData* gd = GameData::Instance();
    // Prices that were set beforehand are kept if the list is complete. Otherwise every hero
    // starts at the missing price and gets the catalogue's where there is one. The loop writes
    // slots 0 to kHeroes - 1, so slot 8 stays the plain fighter's only while kHeroes is at most 8.
    if (heroPrices.size() < 9) {
        heroPrices.assign(9, ShopCatalogue::kMissingPrice);
        heroPrices[8] = 0;
        for (int i = 0; i < kHeroes; ++i)
            if (gd)
                if (auto h = gd->GetHeroData(i)) heroPrices[i] = h->coinPrice;
    }
    // One slot more than there are weapons: the last is the price of an empty hand, which
    // WeaponPrice reads without a bounds check.
    if (priceWeapons.size() < kWeapons + 1) {
        LogWarning("the start weapons have ", priceWeapons.size(), " prices; the missing ones are free");
        priceWeapons.resize(kWeapons + 1, 0);
    }
    // A hero bought in the heroes shop counts as owned here too.
    for (int i = 0; i < kHeroes; ++i)
        heroUnlocked[i] = FreeHero(i) || (gd && (gd->PlayerOwned(i) || gd->HasHero(i))) ? 1 : 0;
    // The request may hold anything (a test, an old route); out of range reads as none.
    if (Request().startWeapon < -1 || Request().startWeapon >= kWeapons) {
        LogWarning("start weapon ", Request().startWeapon, " is unknown; none chosen");
        Request().startWeapon = -1;
    }
    if (Request().hero < -1 || Request().hero >= kHeroes) {
        LogWarning("hero ", Request().hero, " is unknown; the plain fighter chosen");
        Request().hero = -1;
    }
    // The loadout a player left here, as long as it costs nothing now; no random pick that
    // would turn the start into a price.
    OpenOnLastChoice();
    StartPreview();
}

void ShopPlayer::OpenOnLastChoice() {
    // A weapon handed to an earlier match stays with that match's restarts only.
    Session::Current().startWeaponPass = {};
    // The hero: the one in use when it was chosen elsewhere since the last start (the heroes
    // shop), else this run's choice, else the one in use.
    const int heroInUse = GameConfig::UsingHero();
    // -2 means that no start has been recorded yet. Taking over the hero in use makes the
    // comparison below equal, so a first visit doesn't look like a change made in the shop.
    if (Session::Current().heroHandedOver == -2)
        Session::Current().heroHandedOver = heroInUse;  // the first visit of a run
    // Say the last start was made with hero 2. If 5 is in use now, it was chosen elsewhere and 5
    // wins. If 2 is still in use and the request says 3, the request wins.
    int hero = heroInUse != Session::Current().heroHandedOver ? heroInUse
               : Request().hero != -1                         ? Request().hero
                                                              : heroInUse;
    // A hero the player only looked at but doesn't own falls back to the plain fighter, so the
    // screen doesn't open on a price.
    if (hero < -1 || hero >= kHeroes || (hero >= 0 && !OwnsHero(hero))) hero = -1;
    Request().hero = hero;
    // Must follow the hero: WeaponPrice looks at the request's hero, and a weapon that costs coins
    // for one hero is free for another.
    if (Request().startWeapon != -1 && WeaponPrice(Request().startWeapon) > 0) Request().startWeapon = -1;
}

int ShopPlayer::WeaponPrice(int weapon) const {
    if (weapon < 0 || weapon >= kWeapons) return priceWeapons[kWeapons];
    if (FreeHero(Request().hero)) return 0;  // these heroes start free, whatever they hold
    return priceWeapons[weapon];
}

// Fills in where the match will lead. Endless has no world or level, so both are -1; otherwise it
// is the furthest level reached.
void ShopPlayer::Target(int& mode, int& world, int& level) const {
    if (EndlessRoute()) {
        mode = static_cast<int>(GameMode::ENDLESS);
        world = level = -1;
    } else {
        mode = static_cast<int>(GameMode::NORMAL);
        world = GameConfig::CurrentHighestWorld();
        level = GameConfig::CurrentHighestLevel();
    }
}

// Sets both choices at once, without the sound and the pause check of the arrow buttons. Values
// out of range become -1. A hero that isn't owned is accepted and priced.
void ShopPlayer::ShowChoice(int hero, int weapon) {
    Request().hero = hero >= -1 && hero < kHeroes ? hero : -1;
    Request().startWeapon = weapon >= -1 && weapon < kWeapons ? weapon : -1;
    SpawnPreviewPlayer();
    PriceWeapon();
    PriceSkill();
    UpdateStartButtons();
}

// Both prices have to be in place before UpdateStartButtons adds them up.
void ShopPlayer::StartPreview() {
    SpawnPreviewPlayer();
    SpawnPreviewBot();
    PriceWeapon();
    PriceSkill();
    UpdateStartButtons();
}

void ShopPlayer::PriceWeapon() {
    loadoutWeaponPrice = WeaponPrice(Request().startWeapon);
}

void ShopPlayer::PriceSkill() {
    // The plain fighter has its own price slot, an owned hero costs nothing, and any other costs
    // its catalogue price.
    loadoutHeroPrice = Request().hero < 0         ? HeroPrice(-1)
                       : OwnsHero(Request().hero) ? 0
                                                  : HeroPrice(Request().hero);
}

void ShopPlayer::SpawnPreviewPlayer() {
    int costume = -1, skin = -1;
    // In endless, or with a hero chosen, the costume follows the hero. The plain fighter on the
    // level route wears what the current map gives its player, so the preview matches the level;
    // without a map it stays -1.
    if (EndlessRoute() || Request().hero >= 0) {
        costume = skin = Request().hero;
    } else if (GameData* gd = GameData::Instance()) {
        if (auto map = gd->GetMap(GameConfig::CurrentHighestWorld(), GameConfig::CurrentHighestLevel()))
            costume = map->player.costume;
    }
    SpawnPreviewFighter({.position = playerSpawn,
                         .hero = skin,
                         .costume = costume,
                         .color = kPlayerColor,
                         .weapon = Request().startWeapon,
                         .difficulty = 3});
}

// Makes one preview fighter of either side, dresses and arms it, and sets it and its opponent on
// each other. For the player's side it also replaces the previous fighter, so callers needn't
// clean up first.
Stickman* ShopPlayer::SpawnPreviewFighter(const FighterSetup& setup) {
    int skin = setup.hero;
    if (skin >= kHeroes || skin < -1) {
        LogWarning("unknown hero ", skin, "; the preview shows the plain fighter");
        skin = -1;
    }
    const HeroRow* hero = HeroTable::Current().Find(skin);
    // A big hero is big beside the bot too; the bots stay the plain size.
    Stickman* s =
        MakeFighter(fighterTemplate, setup, hero && !setup.bot ? setup.scale * hero->scale : setup.scale);
    if (!s) return nullptr;
    GameObject* obj = s->gameObject();
    if (StickmanMovement* m = s->movement.get()) m->SetLookSide(setup.bot ? -1 : 1);
    // Both values are set together so the fighter starts with full health; the max keeps it from
    // being born with none.
    s->currentHealth = s->maxHealth = std::max(1, setup.health);
    s->heroId = skin;
    GameData* gd = GameData::Instance();
    const Template* own = hero ? OwnWeaponTemplate(hero->ownWeapon) : nullptr;
    if (!hero) {
        showcase::DressPlain(s, setup.costume, setup.bot, setup.color);
    } else {
        // The preview keeps the health it was made with: its bot must fall to a few hits.
        ApplyHero(*s, *hero,
                  {.level = gd ? gd->GetHeroLevel(skin, true) : 0, .health = false, .ownWeapon = own});
    }
    const Template* give = nullptr;
    // A chosen start weapon comes before the hero's own, which is given only when the choice is
    // -1. An index outside the pool logs a warning and leaves the hands empty.
    if (setup.weapon >= 0 && setup.weapon < static_cast<int>(weaponPoolPrefab.size()))
        give = &weaponPoolPrefab[setup.weapon];
    else if (setup.weapon != -1)
        LogWarning("no start weapon ", setup.weapon, " in the preview");
    else if (own)
        give = own;
    if (give && !give->empty() && s->holder) {
        GameObject* wo = Instantiate(*give, setup.position + Vec2{0, 4}, 0);
        if (Weapon* w = wo ? wo->GetComponent<Weapon>() : nullptr) {
            // Tracked before it is picked up, while it still has no owner. That is fine because a
            // new entry goes to the front, which the clean-up loop never reaches.
            TrackLooseWeapon(w);
            s->holder->PickUpWeapon(w, true);
        } else if (wo) {
            Destroy(wo);
        }
    }
    StickmanAI* ai = &EnsureBrain(*s);
    ai->difficulty = setup.difficulty;
    ai->SetDifficulty(setup.difficulty);
    ai->moneyKill = setup.bounty;
    ai->readyAttack = setup.awake;
    s->demo = true;
    showcase::Mute(obj);
    // Kept so that ResetFighterPositions can put the fighter back at the same height. It has to be
    // measured now, before the fight moves the body away from its spawn point.
    Vec2 lift = showcase::FirstPartLift(s, setup.position);
    if (setup.bot) {
        obj->name = "Bot";
        s->allyFlag = 1;
        // Stored before the targets are set, since the opponent's target list copies this
        // reference. The opponent may still be aiming at the fighter this one replaces, so both
        // sides are set anew.
        previewBot = s;
        botLift_ = lift;
        if (Stickman* p = playerFighter.get()) {
            ai->SetTargetStickman(p);
            ai->targets = {playerFighter};
            if (StickmanAI* pai = p->brain.get()) {
                pai->SetTargetStickman(s);
                pai->targets = {previewBot};
            }
        }
        botsSpawned += 1;
    } else {
        obj->name = "Player";
        s->allyFlag = 0;
        if (Stickman* old = playerFighter.get()) {
            if (old->holder) old->holder->DestroyWeapon();
            // Hidden at once, because the real destruction comes half a second later and both
            // fighters would stand in the arena until then.
            old->gameObject()->SetActive(false);
            Destroy(old->gameObject(), 0.5);
        }
        playerFighter = s;
        playerLift_ = lift;
        if (s->looks) s->looks->ShowPlayerMarker(true);
        if (Stickman* bot = previewBot.get()) {
            ai->SetTargetStickman(bot);
            ai->targets = {previewBot};
            if (StickmanAI* bai = bot->brain.get()) {
                bai->SetTargetStickman(s);
                bai->targets = {playerFighter};
            }
        }
        // A hit big enough to knock the fighter apart brings a fresh one.
        Ref<ShopPlayer> self = this;
        Ref<Stickman> me = s;
        // Waits a second, then builds the fighter from the request as it is by then, so a pick
        // made meanwhile isn't lost.
        s->onDied.Add([self, me](Stickman* v, Stickman*) {
            ShopPlayer* sp = self.get();
            if (!sp || v != me.get()) return;
            sp->Invoke("RespawnPlayer", 1.0, [sp] { sp->SpawnPreviewPlayer(); });
        });
    }
    if (setup.frozen)
        if (StickmanMovement* m = s->movement.get()) m->Freeze();
    trace::Emit("preview",
                {{"name", obj->name}, {"hero", skin}, {"costume", setup.costume}, {"weapon", setup.weapon}});
    return s;
}

// Answers whether the hit landed on the current preview bot. On a death the new bot replaces
// previewBot straight away while the old body stays for 1.5 seconds; hits on that body no longer
// match, so they don't bring yet another bot.
bool ShopPlayer::OnBotHit(Stickman* s, bool diedNow) {
    if (!s || s != previewBot.get()) return false;
    if (diedNow) {
        Destroy(s->gameObject(), 1.5);
        SpawnPreviewBot();
    }
    return true;
}

void ShopPlayer::SpawnPreviewBot() {
    // The upper end is exclusive, as in the index draws below, so this gives -1 to 11.
    int costume = Engine::current().random().Range(-1, 12);
    SpawnPreviewFighter({.position = botSpawn,
                         .bot = true,
                         .costume = costume,
                         .color = kBotColor,
                         .health = 50,
                         .difficulty = 1});
    // Every new bot brings one more weapon; TrackLooseWeapon keeps them from piling up.
    SpawnPreviewWeapon();
}

void ShopPlayer::SpawnPreviewWeapon() {
    if (weaponPoolPrefab.empty() || weaponSpawns.empty()) return;
    Random& rnd = Engine::current().random();
    const Template& t = weaponPoolPrefab[rnd.Range(0, static_cast<int>(weaponPoolPrefab.size()))];
    Vec2 at = weaponSpawns[rnd.Range(0, static_cast<int>(weaponSpawns.size()))];
    GameObject* wo = Instantiate(t, at, 0);
    if (Weapon* w = wo ? wo->GetComponent<Weapon>() : nullptr)
        TrackLooseWeapon(w);
    else if (wo)
        Destroy(wo);
}

// Keeps the list newest first and, from six entries on, removes the oldest weapon that nobody
// holds, one per call. With entry 5 held and entry 4 lying free, entry 4 goes. If all the older
// ones are held, nothing is removed and the list may grow past six.
void ShopPlayer::TrackLooseWeapon(Weapon* w) {
    if (!w) return;
    looseWeapons.insert(looseWeapons.begin(), Ref<Weapon>(w));
    if (looseWeapons.size() >= 6) {
        // Stops at 1 so the weapon just added is never the one removed; it also keeps the unsigned
        // index from wrapping below zero.
        for (size_t i = looseWeapons.size() - 1; i >= 1; --i) {
            Weapon* old = looseWeapons[i].get();
            if (old && !old->destroying() && !old->HasOwner()) {
                Destroy(old->gameObject());
                looseWeapons.erase(looseWeapons.begin() + static_cast<long>(i));
                // Needed after the erase, which shifts the entries the loop was counting through.
                break;
            }
        }
    }
    std::erase_if(looseWeapons, [](const Ref<Weapon>& r) { return !r || r->destroying(); });
}

// The last step after each change of the loadout. It adds the total first, because PaidShown reads
// it, then switches the buttons, and reports the change last so that listeners see finished
// values.
void ShopPlayer::UpdateStartButtons() {
    // The choosers rest for lockSeconds after each pick.
    choosersReady = false;
    for (auto& b : chooserButtons)
        if (UiButton* x = b.get()) x->SetInteractable(false);
    Invoke("UnlockClick", lockSeconds, [this] {
        choosersReady = true;
        for (auto& b : chooserButtons)
            if (UiButton* x = b.get()) x->SetInteractable(true);
    });
    totalPrice = loadoutWeaponPrice + loadoutHeroPrice;
    if (UiLabel* t = priceLabel.get()) t->SetText("[b]" + std::to_string(totalPrice));
    ShowButtons(PaidShown());
    Changed();
}

void ShopPlayer::ShowButtons(bool paid) {
    SetShown(startPaidButton, paid);
    SetShown(tryHeroButton, paid);
    SetShown(startFreeButton, !paid);
}

void ShopPlayer::Changed() {
    if (onChanged) onChanged();
}

// Presses are ignored during the pause after a pick and once a match is loading. The hero's price
// doesn't depend on the weapon, so it isn't recomputed.
void ShopPlayer::SelectWeapons(int contac) {
    if (!choosersReady || starting_) return;
    ButtonSound();
    Request().startWeapon = Step(Request().startWeapon, contac, kWeapons);
    SpawnPreviewPlayer();
    PriceWeapon();
    UpdateStartButtons();
}

void ShopPlayer::SelectSkill(int contac) {
    if (!choosersReady || starting_) return;
    ButtonSound();
    Request().hero = Step(Request().hero, contac, kHeroes);
    SpawnPreviewPlayer();
    PriceWeapon();  // a free hero's weapon costs nothing
    PriceSkill();
    UpdateStartButtons();
}

void ShopPlayer::ClickStart() {
    ButtonSound();
    // Only the free button calls this: a loadout with a price goes through the paid start.
    if (PaidShown()) {
        LogWarning("the loadout costs ", totalPrice, " coins; the free start is refused");
        return;
    }
    StartMatch(false);
}

// Fixes the loadout for the coming match and loads it. The callers have dealt with payment or the
// video; paid only tells how the start weapon was obtained.
void ShopPlayer::StartMatch(bool paid) {
    if (starting_) return;
    GameConfig* cfg = GameConfig::Instance();
    // Not reset in this class, so this screen starts one match at most; the next visit has a new
    // ShopPlayer.
    starting_ = true;
    GameConfig::SetUsingHero(Request().hero);
    // Recorded together with the hero in use, so the next visit sees the two as equal and can tell
    // a later change in the shop from this start.
    Session::Current().heroHandedOver = Request().hero;
    // Emptied first, so that a start with bare hands doesn't carry the pass of an earlier match.
    Session::Current().startWeaponPass = {};
    if (Request().startWeapon >= 0) {
        using Kind = StartWeaponPass::Kind;
        // The order decides: a try counts as a try even if the weapon is free, and a free weapon
        // counts as free even when the hero beside it was paid for. None is left for a priced
        // weapon that nobody paid for.
        Session::Current().startWeaponPass.kind = Request().tryingHero      ? Kind::Try
                                                  : loadoutWeaponPrice == 0 ? Kind::Free
                                                  : paid                    ? Kind::Paid
                                                                            : Kind::None;
        Session::Current().startWeaponPass.weapon = Request().startWeapon;
        Session::Current().startWeaponPass.hero = Request().hero;
        // The pass names the mode, world and level it was given for, the same values that go into
        // the configuration below.
        Target(Session::Current().startWeaponPass.mode, Session::Current().startWeaponPass.world,
               Session::Current().startWeaponPass.level);
    }
    if (cfg) {
        if (!EndlessRoute()) {
            cfg->selectingMode = static_cast<int>(GameMode::NORMAL);
            cfg->selectingWorld = GameConfig::CurrentHighestWorld();
            cfg->selectingLevel = GameConfig::CurrentHighestLevel();
        } else {
            cfg->selectingMode = static_cast<int>(GameMode::ENDLESS);
            cfg->selectingWorld = -1;
            cfg->selectingLevel = -1;
        }
    }
    trace::Emit("loadout", {{"hero", Request().hero},
                            {"weapon", Request().startWeapon},
                            {"try", Request().tryingHero ? 1 : 0},
                            {"route", static_cast<int>(Request().route)}});
    Engine::current().LoadSceneWithFade("gameplay");
}

void ShopPlayer::ClickBuyCoin() {
    ButtonSound();
    if (starting_) return;  // a second press while the match loads would pay twice
    GameData* gd = GameData::Instance();
    if (!gd) {
        LogError("no progress object: the paid start cannot charge");
        return;
    }
    // With 300 coins and a total of 350 the coin shop opens, and neither the balance nor the
    // loadout changes.
    if (gd->Coin() < totalPrice) {
        if (GameMusicPlayer* m = GameMusicPlayer::Instance()) m->PlayNotEnoughMoneySound();
        menus::openCoinShop();
        return;
    }
    if (totalPrice > 0) gd->AddCoin(-static_cast<long long>(totalPrice));
    // Only the hero becomes the player's for good; the start weapon in the same total is good for
    // this match alone and is priced again next time.
    if (Request().hero >= 0 && Request().hero < kHeroes && !OwnsHero(Request().hero)) {
        heroUnlocked[Request().hero] = 1;
        gd->SetPlayerOwned(Request().hero, true);
        // Paid at the shop's price: the heroes shop must not sell it again.
        gd->UnlockHero(Request().hero);
    }
    ShowButtons(false);
    menus::refreshCoins();
    StartMatch(true);
}

void ShopPlayer::ClickTryHero() {
    ButtonSound();
    if (starting_) return;
    Bridge* b = Bridge::Instance();
    if (!b) {
        LogWarning("no ads service: the try cannot start");
        return;
    }
    Ref<ShopPlayer> self = this;
    b->ShowRewardedVideo(
        [self] {
            ShopPlayer* sp = self.get();
            // Checked again, because the video takes time: the screen may be gone or another start
            // under way when it ends.
            if (!sp || sp->starting_) return;
            // Set only once the video is completed, and before StartMatch, which reads it to mark
            // the weapon as a try.
            Request().tryingHero = true;
            sp->StartMatch(false);
        },
        [] { LogInfo("the try's video was not completed; nothing starts"); });
}

void ShopPlayer::ClickBackHome() {
    ButtonSound();
    // Back to the level select the choice is kept; on the way home it is cleared, so the next
    // visit opens on the hero in use.
    if (Request().from == MatchOrigin::LevelSelect) {
        Engine::current().LoadSceneWithFade("SelectLv");
        return;
    }
    Request().hero = -1;
    Request().startWeapon = -1;
    Engine::current().LoadSceneWithFade("Home");
}

// Puts both fighters at their spawn points plus the lift measured when they were made; without the
// lift the first body part would land on the spawn point itself.
void ShopPlayer::ResetFighterPositions() {
    if (Stickman* s = playerFighter.get()) showcase::PlaceFighter(s, playerSpawn + playerLift_);
    if (Stickman* s = previewBot.get()) showcase::PlaceFighter(s, botSpawn + botLift_);
}

}  // namespace rb
