// Putting things into a match: the map piece, fighters, the bots of a wave, weapons.
#include <algorithm>

#include "ai/StickmanAI.h"
#include "fighter/FighterLooks.h"
#include "fighter/FighterSetup.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMaintainHeight.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "levels/Map.h"
#include "levels/MapPrefab.h"
#include "match/Camera.h"
#include "match/Controller.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/render/Sprite.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/HeroTable.h"
#include "progress/ListExtender.h"
#include "progress/Session.h"
#include "weapons/Weapon.h"

namespace rb {

namespace {
constexpr Color Rgb(int r, int g, int b) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1);
}
const Color kGrey(0.5f, 0.5f, 0.5f, 1);

// Reads the id from the template's description, so no piece has to be instantiated to find it. The
// first MapPrefab component decides; -1 means there is no such component or it has no id.
int PieceIdOf(const Template& t) {
    const auto& d = t.description();
    if (d.is_object() && d.contains("components") && d["components"].is_array())
        for (auto& c : d["components"])
            if (json::String(c, "type") == "MapPrefab") return json::Int(c, "prefabID", -1);
    return -1;
}

int WeaponIdOf(const Template& t) {
    const auto& d = t.description();
    if (d.is_object() && d.contains("components") && d["components"].is_array())
        for (auto& c : d["components"])
            if (json::String(c, "type") == "Weapon") return json::Int(c, "id", -1);
    return -1;
}

// The template of a hero's own weapon by its weapon id; none for no weapon or a missing template.
const Template* OwnWeaponTemplate(const GameplayController& gc, int id) {
    // Needed besides the test in the loop: WeaponIdOf returns -1 for a template without an id, and
    // a request for -1 would match it.
    if (id < 0) return nullptr;
    for (const Template* t : {&gc.tuiqua, &gc.cotdien, &gc.thanhgo, &gc.khien, &gc.mongvuot, &gc.cung})
        if (!t->empty() && WeaponIdOf(*t) == id) return t;
    return nullptr;
}

// Whether the fighter select's start weapon goes to the player's fighter (hero `hero`) in this match.
bool StartWeaponAllowed(int hero) {
    const GameConfig* cfg = GameConfig::Instance();
    return Session::Current().StartWeaponAllowed(static_cast<int>(MatchMode()), cfg ? cfg->selectingWorld : 0,
                                                 cfg ? cfg->selectingLevel : 0, hero);
}
}  // namespace

// The endless data wins whenever it exists, so a campaign build has to reset it first. Null while
// no piece has been placed.
MapPrefab* GameplayController::CurrentPiece() const {
    GameObject* o = nullptr;
    if (endless.data)
        o = endless.data->pieceObject.get();
    else if (mapController)
        o = mapController->pieceObject.get();
    return o ? o->GetComponent<MapPrefab>() : nullptr;
}

std::vector<int> GameplayController::AllPieceIds() const {
    std::vector<int> ids;
    for (auto& t : mapPoolPrefab) ids.push_back(PieceIdOf(t));
    return ids;
}

// The pointer leads into mapPoolPrefab and is good only while that vector stays unchanged.
const Template* GameplayController::PieceTemplate(int prefabID) const {
    for (auto& t : mapPoolPrefab)
        if (PieceIdOf(t) == prefabID) return &t;
    return nullptr;
}

// ---- fighters ----

Stickman* GameplayController::SpawnFighter(const FighterSetup& setup) {
    // Builds one fighter, dresses and arms it as a plain fighter or a hero, then gives it the bot
    // or the player role. Spawn the player before the bots, because a bot takes controlStickman as
    // its target. Null comes back only if MakeFighter fails; an unknown hero id gives a plain
    // fighter and an unknown weapon id an unarmed one.
    Stickman* s = MakeFighter(stickmanPrefab, setup, setup.scale);
    if (!s) return nullptr;
    WireFighter(*s);
    GameObject* obj = s->gameObject();
    int skin = setup.hero;
    const HeroRow* hero = HeroTable::Current().Find(skin);
    // A negative id isn't logged, as it asks for the plain fighter. For an unknown one skin
    // becomes -1, so that heroId, the start weapon check and the trace agree with the plain
    // fighter that is made.
    if (skin >= 0 && !hero) {
        LogWarning("unknown hero ", skin, "; spawning the plain fighter");
        skin = -1;
    }
    s->heroId = skin;
    // A health of 0 or less becomes 1, so no fighter starts dead.
    s->currentHealth = s->maxHealth = std::max(1, setup.health);
    GameData* gd = GameData::Instance();
    IngameUIController* hud = IngameUIController::Instance();

    FighterLooks* looks = s->looks.get();
    if (!hero) {
        // Plain fighter.
        if (!looks) {
            // made without looks: nothing to dress
        } else if (const CostumeRow* row = CostumeFor(setup.costume)) {
            looks->SetColor(setup.bot ? row->bot : row->player, row->hit);
            if (looks->belt) {
                looks->belt->gameObject()->SetActive(row->belt);
                if (row->belt) looks->belt->color = row->beltColor;
            }
            looks->SetCostume(setup.bot ? row->showBot : row->show);
            if (row->headProtected) ProtectHead(s);
        } else if (setup.costume == -1) {
            looks->SetColor(setup.bot ? kGrey : Rgb(150, 175, 150), Color::Red());
            if (looks->belt) looks->belt->gameObject()->SetActive(false);
        } else {
            looks->SetColor(setup.color, Color::Red());
            looks->SetCostume(setup.costume);
        }
        if (Weapon* w = SpawnWeaponById(setup.weapon, {})) {
            if (s->holder) s->holder->PickUpWeapon(w, true);
        }
        if (!setup.bot && hud) hud->ShowSkillBar(false);
    } else {
        // Hero.
        // A start weapon this match may not hand out leaves the hero its own.
        if (!setup.bot && Session::Current().request.startWeapon != -1 && !StartWeaponAllowed(skin))
            Session::Current().request.startWeapon = -1;
        const Template* own = OwnWeaponTemplate(*this, hero->ownWeapon);
        ApplyHero(*s, *hero, {.level = gd ? gd->GetHeroLevel(skin, true) : 0, .ownWeapon = own});
        if (!setup.bot && hud) hud->ShowSkillBar(hero->skillReady);
        // Bots get the hero's own weapon whatever the request says, as the start weapon concerns
        // the player alone. A player gets it only without a pending start weapon, which is why a
        // request that isn't allowed was set to -1 above.
        if (own && s->holder && (setup.bot || Session::Current().request.startWeapon == -1)) {
            GameObject* wo = Instantiate(*own, setup.position, 0);
            if (Weapon* w = wo ? wo->GetComponent<Weapon>() : nullptr) {
                // Entered by hand, since this weapon doesn't come through SpawnWeaponById;
                // ClearArena destroys what it finds in the list.
                weapons.push_back(w);
                s->holder->PickUpWeapon(w, true);
            }
        }
    }

    s->isBot = setup.bot;
    // The callback holds this, so the controller has to outlive the fighters it spawns.
    s->onDied.Add([this](Stickman* v, Stickman* a) { OnPlayerDie(v, a); });

    if (setup.bot) {
        obj->name = "Bot";
        s->allyFlag = aiFlag;
        // Range gives 0 to 9 and 5 to 9 pass, so about half of the endless bots get this pickup.
        if (MatchMode() == GameMode::ENDLESS && Engine::current().random().Range(0, 10) > 4)
            s->WeaponPickup();
        StickmanAI* ai = &EnsureBrain(*s);
        ai->world = this;
        // The target is fixed at spawn. When the player is respawned in an endless run, slot 0 of
        // targets is replaced there.
        ai->SetTargetStickman(controlStickman.get());
        ai->targets = {controlStickman};
        ai->readyAttack = setup.awake;
        ai->moneyKill = setup.bounty;
        ai->difficulty = setup.difficulty;
        ai->SetDifficulty(setup.difficulty);
        ai->SetEnabled(enableAI);
    } else {
        obj->name = "Player";
        s->allyFlag = playerFlag;
        controlStickman = s;
        if (Controller* ctl = Controller::Instance()) ctl->currentStickmanMovement = s->movement;
        if (onPlayerSpawned) onPlayerSpawned(s);
        if (looks) looks->ShowPlayerMarker(true);
        if (Session::Current().request.startWeapon != -1) {
            int idx = Session::Current().request.startWeapon;
            // idx has to fit both lists, which are indexed side by side: with 8 prices and 6 shop
            // ids, 6 is refused.
            bool known = idx >= 0 && idx < static_cast<int>(priceWeapons.size()) &&
                         idx < static_cast<int>(idweaponShop.size());
            if (!known) {
                LogWarning("unknown start weapon ", idx, "; none given");
                Session::Current().request.startWeapon = -1;
            } else if (StartWeaponAllowed(skin)) {
                // Paid for on the fighter select, whose start button showed the price; a restart
                // of the same level hands it out again for nothing.
                Session::Current().StartWeaponHandedOut();
                s->WeaponPickupSelect(idweaponShop[idx]);
            } else {
                Session::Current().request.startWeapon = -1;
            }
        }
        // A trial hero lasts for this fighter only: heroId stays on it, while the selection goes
        // back to -1. This follows the start weapon block, so a requested weapon has been handed
        // out before the request is cleared.
        if (Session::Current().request.tryingHero) {
            Session::Current().request.tryingHero = false;
            Session::Current().request.startWeapon = -1;
            GameConfig::SetUsingHero(-1);
        }
    }
    if (setup.frozen)
        if (StickmanMovement* m = s->movement.get()) m->Freeze();
    players.push_back(s);
    trace::Emit("spawn", {{"name", obj->name},
                          {"x", setup.position.x},
                          {"y", setup.position.y},
                          {"health", s->currentHealth},
                          {"hero", skin},
                          {"costume", setup.costume}});
    return s;
}

// Position -1 means any free marker. A valid position means exactly that one, looked up in the
// full list even if it is already taken. With four markers, 2 gives all[2], while 7 is logged and
// replaced by a random remaining one. The chosen marker is removed from left, so later random
// picks can't land on it.
std::optional<Vec2> GameplayController::TakeMarker(int position, const std::vector<Vec2>& all,
                                                   std::vector<Vec2>& left, bool empty, const char* what,
                                                   int pieceId) {
    std::optional<Vec2> marker;
    if (position == -1) {
        marker = FreeMarker(left, empty);
    } else if (position >= 0 && position < static_cast<int>(all.size())) {
        marker = all[position];
    } else {
        // A content error: the level names a marker the piece does not have.
        LogError("a ", what, " names marker ", position, ", which map piece ", pieceId,
                 " does not have; using a random one");
        marker = FreeMarker(left, true);
    }
    if (marker) {
        auto it = std::find(left.begin(), left.end(), *marker);
        if (it != left.end()) left.erase(it);
    }
    return marker;
}

// Picks a marker without removing it from the list. With empty set, any entry will do; otherwise
// the list is shuffled in place and the first entry at least 8 away from each fighter's torso is
// taken. With a torso at (0, 0), (6, 0) is passed over and (8, 0) is accepted. Nothing comes back
// if the list is empty or each marker is too close.
std::optional<Vec2> GameplayController::FreeMarker(std::vector<Vec2>& tList, bool empty) {
    if (tList.empty()) return std::nullopt;
    Random& rnd = Engine::current().random();
    if (empty) return tList[rnd.Range(0, static_cast<int>(tList.size()))];
    ListExtender::Shuffle(tList, rnd);
    for (Vec2 m : tList) {
        bool near = false;
        for (auto& p : players) {
            Stickman* s = p.get();
            if (s && s->torso && Vec2::Distance(s->torso->transform().position(), m) < 8) near = true;
        }
        if (!near) return m;
    }
    return std::nullopt;
}

bool GameplayController::CheckForHasObject(Vec2 position) const {
    return Physics::CheckCircle(position, 5, stickmanLayer);
}

// In a level it spawns one wave: the bots whose order equals the map's wave, or all of them for
// wave -1. They are made frozen and stay so until something defreezes them.
void GameplayController::SpawnBots() {
    GameMode mode = MatchMode();
    if (mode == GameMode::ENDLESS) {
        endless.SpawnBots();
    } else {
        MapPrefab* piece = CurrentPiece();
        Map* map = mapController.get();
        if (!piece || !map || !map->data) return;
        std::vector<Vec2> copy = piece->botSpawnPosition;
        int wave = map->wave;
        for (const MapBot& b : map->data->bots) {
            if (copy.empty()) return;  // no marker left: the rest of the wave is not spawned
            if (wave != -1 && b.order != wave) continue;
            // Wave 0 skips the distance check; later waves keep 8 away from the fighters already
            // there, unless the level names the marker.
            std::optional<Vec2> marker =
                TakeMarker(b.position, piece->botSpawnPosition, copy, wave == 0, "bot", piece->prefabID);
            if (!marker) continue;
            SpawnFighter({.position = *marker,
                          .bot = true,
                          .costume = b.costume,
                          .color = b.color,
                          .health = b.health,
                          .weapon = b.weapon,
                          .frozen = true,
                          .difficulty = b.difficulty,
                          .bounty = b.killReward,
                          .awake = b.status});
        }
    }
    RecountEnemyHealth();
    if (auto* hud = IngameUIController::Instance()) hud->SetEnemyHealth(1);
}

// A campaign match gets the level's weapons, held still until the release. An endless match gets
// random ones, one try per marker. A TRYFREE match gets none.
void GameplayController::SpawnWeapon() {
    GameMode mode = MatchMode();
    MapPrefab* piece = CurrentPiece();
    if (!piece) return;
    if (mode == GameMode::NORMAL) {
        if (!mapController || !mapController->data) return;
        std::vector<Vec2> copy = piece->weaponsSpawnPosition;
        for (const MapWeapon& w : mapController->data->weapons) {
            std::optional<Vec2> marker =
                TakeMarker(w.position, piece->weaponsSpawnPosition, copy, true, "weapon", piece->prefabID);
            if (!marker) continue;
            if (Weapon* wp = SpawnWeaponById(w.weaponID, *marker))
                if (auto* b = wp->GetComponent<Rigidbody>())
                    b->SetKinematic(true);  // until the countdown ends
        }
    } else if (mode == GameMode::ENDLESS) {
        // Nothing is spawned while the piece isn't solid; ReleaseAfterCount calls again once Count
        // has turned it solid.
        if (!piece->solid || !endless.data) return;
        std::vector<Vec2> copy = piece->weaponsSpawnPosition;
        Random& rnd = Engine::current().random();
        int pool = endless.data->weaponPool;
        for (size_t i = 0; i < piece->weaponsSpawnPosition.size() && pool > 0; ++i) {
            int id = rnd.Range(0, pool);
            // A second roll makes these three ids rare, not impossible. With a pool of 12, each
            // has a chance of 3/12 x 1/12 = 1/48, while each other id has 1/12 + 1/48 = 5/48.
            if (id == 4 || id == 9 || id == 10) id = rnd.Range(0, pool);
            if (auto m = FreeMarker(copy, true)) SpawnWeaponById(id, *m);
        }
    }
}

void GameplayController::SpawnOneWeapon() {
    MapPrefab* piece = CurrentPiece();
    // A pool of 0 has to stop here, since an empty range can't give a usable id. Unlike
    // SpawnWeapon, this method rolls once, so no id is made rarer.
    if (!piece || !piece->solid || !endless.data || endless.data->weaponPool <= 0) return;
    std::vector<Vec2> copy = piece->weaponsSpawnPosition;
    int id = Engine::current().random().Range(0, endless.data->weaponPool);
    if (auto m = FreeMarker(copy, true)) SpawnWeaponById(id, *m);
}

// Uses the first template with this id and enters the weapon in weapons, so that the release and
// ClearArena reach it. Null means a negative id, no such template or an instance without a Weapon.
Weapon* GameplayController::SpawnWeaponById(int id, Vec2 pos) {
    if (id < 0) return nullptr;
    for (auto& t : weaponPoolPrefab) {
        if (WeaponIdOf(t) != id) continue;
        GameObject* o = Instantiate(t, pos, 0);
        Weapon* w = o ? o->GetComponent<Weapon>() : nullptr;
        if (w) weapons.push_back(w);
        return w;
    }
    // The endless pool asks for ids again and again: one line per missing id is enough.
    if (missingWeaponIds_.insert(id).second) LogWarning("no weapon template with id ", id);
    return nullptr;
}

void GameplayController::GiveRandomWeapon(Stickman* caller) {
    if (!caller || randomWeaponIds.empty()) return;
    int id = randomWeaponIds[Engine::current().random().Range(0, static_cast<int>(randomWeaponIds.size()))];
    GiveWeapon(caller, id);
}

void GameplayController::GiveWeapon(Stickman* caller, int iddata) {
    if (!caller) return;
    Weapon* w = SpawnWeaponById(iddata, {});
    if (w && caller->holder) caller->holder->PickUpWeapon(w, true);
}

// ---- map pieces ----

void GameplayController::SpawnPiece(int id) {
    // In a level, id is a prefabID and not a position in the pool. The old piece and its reference
    // are dropped first, so an empty pool leaves no current piece.
    GameMode mode = MatchMode();
    if (!mapController) mapController = gameObject()->AddComponent<Map>();
    if (mode == GameMode::ENDLESS) {
        // The piece comes from the shuffle bag; the id is not used.
        if (!endless.data) endless.data.emplace();
        if (GameObject* old = endless.data->pieceObject.get()) Destroy(old);
        endless.data->pieceObject.reset();
        if (mapPoolPrefab.empty()) {
            LogError("no map pieces at all: the arena is empty");
            return;
        }
        endless.data->pieceObject = Instantiate(mapPoolPrefab[NextPieceFromBag()], {0, 0}, 0);
        ChangeBG();
        return;
    }
    if (GameObject* old = mapController->pieceObject.get()) Destroy(old);
    mapController->pieceObject.reset();
    const Template* t = nullptr;
    {
        t = PieceTemplate(id);
        if (!t && !mapPoolPrefab.empty()) {
            LogError("no map piece with id ", id, "; using the first piece");
            t = &mapPoolPrefab[0];
        }
    }
    if (!t) {
        LogError("no map pieces at all: the arena is empty");
        return;
    }
    GameObject* piece = Instantiate(*t, {0, 0}, 0);
    mapController->pieceObject = piece;
    ChangeBG();
    // Only campaign play unlocks a piece; a TRYFREE match leaves the unlocks alone.
    if (mode == GameMode::NORMAL)
        if (GameData* gd = GameData::Instance()) gd->AddPrefabUnlock(id);
}

// Returns an index into mapPoolPrefab, not a prefabID. Each piece comes up once before the bag is
// refilled: with three pieces, drawing 1 from {0, 1, 2} leaves {0, 2}. The first draw after a
// refill can repeat the last piece. The pool must not shrink while the bag is partly used, or old
// indices would run past its end. For an empty pool the 0 is no valid index, so SpawnPiece checks
// for that first.
int GameplayController::NextPieceFromBag() {
    int count = static_cast<int>(mapPoolPrefab.size());
    if (count == 0) return 0;
    if (pieceBag.empty())
        for (int i = 0; i < count; ++i) pieceBag.push_back(i);
    int k = Engine::current().random().Range(0, static_cast<int>(pieceBag.size()));
    int piece = pieceBag[k];
    pieceBag.erase(pieceBag.begin() + k);
    return piece;
}

}  // namespace rb
