// Putting things into a match: the map piece, fighters, the bots of a wave, weapons.
#include "match/MatchSpawner.h"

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
// Turns 0 to 255 channels into 0 to 1 and makes the colour opaque: 150 becomes about 0.59.
constexpr Color Rgb(int r, int g, int b) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1);
}
const Color kGrey(0.5f, 0.5f, 0.5f, 1);

// Read from the template's description, so a piece can be looked up by id without being
// instantiated.
int PieceIdOf(const Template& t) {
    return json::ComponentInt(t.description(), "MapPrefab", "prefabID");
}

int WeaponIdOf(const Template& t) {
    return json::ComponentInt(t.description(), "Weapon", "id");
}

// The template of a hero's own weapon by its weapon id; none for no weapon or a missing template.
const Template* OwnWeaponTemplate(const std::vector<Template>& templates, int id) {
    if (id < 0) return nullptr;
    for (const Template& t : templates)
        if (!t.empty() && WeaponIdOf(t) == id) return &t;
    return nullptr;
}

// Whether the fighter select's start weapon goes to the player's fighter (hero `hero`) in this match.
bool StartWeaponAllowed(int hero) {
    // Without a config the question is asked for world 0, level 0.
    const GameConfig* cfg = GameConfig::Instance();
    return Session::Current().StartWeaponAllowed(static_cast<int>(MatchMode()), cfg ? cfg->selectingWorld : 0,
                                                 cfg ? cfg->selectingLevel : 0, hero);
}
}  // namespace

// An empty bag is refilled with all pieces at the next draw, and missing weapon ids are reported
// once more.
void MatchSpawner::Reset() {
    pieceBag.clear();
    missingWeaponIds_.clear();
}

// The endless data is asked first because SpawnPiece creates a mapController in endless too, but
// stores the piece only in the endless data. Null when there is no piece or it has been destroyed.
MapPrefab* MatchSpawner::CurrentPiece() const {
    GameObject* o = nullptr;
    if (match_.endless.data)
        o = match_.endless.data->pieceObject.get();
    else if (match_.mapController)
        o = match_.mapController->pieceObject.get();
    return o ? o->GetComponent<MapPrefab>() : nullptr;
}

std::vector<int> MatchSpawner::AllPieceIds() const {
    std::vector<int> ids;
    for (auto& t : mapPoolPrefab) ids.push_back(PieceIdOf(t));
    return ids;
}

// The first match wins, and null means the pool has no such id. The pointer goes into
// mapPoolPrefab, so it holds only while that vector is left unchanged.
const Template* MatchSpawner::PieceTemplate(int prefabID) const {
    for (auto& t : mapPoolPrefab)
        if (PieceIdOf(t) == prefabID) return &t;
    return nullptr;
}

// ---- fighters ----

Stickman* MatchSpawner::SpawnFighter(const FighterSetup& setup) {
    // Builds the fighter in a fixed order: body, hero or plain looks, weapon, then the part that
    // differs between bot and player, and last its entry in the match's list. Returns null, with
    // nothing registered, when no fighter could be made.
    Stickman* s = MakeFighter(stickmanPrefab, setup, setup.scale);
    if (!s) return nullptr;
    WireFighter(*s);
    GameObject* obj = s->gameObject();
    int skin = setup.hero;
    const HeroRow* hero = HeroTable::Current().Find(skin);
    // A negative id asks for the plain fighter. An unknown one becomes -1, so heroId and the trace
    // agree with the fighter that is really built.
    if (skin >= 0 && !hero) {
        LogWarning("unknown hero ", skin, "; spawning the plain fighter");
        skin = -1;
    }
    s->heroId = skin;
    // At least 1, so a setup with health 0 does not start out dead.
    s->currentHealth = s->maxHealth = std::max(1, setup.health);
    GameData* gd = GameData::Instance();
    IngameUIController* hud = IngameUIController::Instance();

    FighterLooks* looks = s->looks.get();
    // The plain look comes from one of three places: a costume row when the table has one, fixed
    // colours for costume -1, and otherwise the setup's own colour with its costume number.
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
            // One row dresses both sides: bots and the player take different colours and pieces
            // from it.
            looks->SetCostume(setup.bot ? row->showBot : row->show);
            if (row->headProtected) ProtectHead(s);
        } else if (setup.costume == -1) {
            looks->SetColor(setup.bot ? kGrey : Rgb(150, 175, 150), Color::Red());
            if (looks->belt) looks->belt->gameObject()->SetActive(false);
        } else {
            looks->SetColor(setup.color, Color::Red());
            looks->SetCostume(setup.costume);
        }
        // A negative weapon id gives null here, so the fighter starts with bare hands. The weapon
        // needs no real position because it goes straight to the hand.
        if (Weapon* w = SpawnWeaponById(setup.weapon, {})) {
            if (s->holder) s->holder->PickUpWeapon(w, true);
        }
        if (!setup.bot && hud) hud->ShowSkillBar(false);
    } else {
        // Hero.
        // A start weapon this match may not hand out leaves the hero its own.
        if (!setup.bot && Session::Current().request.startWeapon != -1 && !StartWeaponAllowed(skin))
            Session::Current().request.startWeapon = -1;
        // Null when the hero has no weapon of its own or its template is missing; ApplyHero gets
        // the same pointer as the spawn below.
        const Template* own = OwnWeaponTemplate(heroWeaponTemplates, hero->ownWeapon);
        ApplyHero(*s, *hero, {.level = gd ? gd->GetHeroLevel(skin, true) : 0, .ownWeapon = own});
        if (!setup.bot && hud) hud->ShowSkillBar(hero->skillReady);
        // A bot hero gets its own weapon whenever there is a template. The player's hero gets it
        // only without a start weapon, which would otherwise be a second one; a start weapon that
        // is not allowed was set to -1 above, so it lands here too.
        if (own && s->holder && (setup.bot || Session::Current().request.startWeapon == -1)) {
            GameObject* wo = Instantiate(*own, setup.position, 0);
            if (Weapon* w = wo ? wo->GetComponent<Weapon>() : nullptr) {
                match_.weapons.push_back(w);
                s->holder->PickUpWeapon(w, true);
            }
        }
    }

    s->isBot = setup.bot;
    // This brings every death, bot or player, to the match results, which then take the fighter
    // off the list.
    s->onDied.Add([this](Stickman* v, Stickman* a) { match_.results.OnPlayerDie(v, a); });

    if (setup.bot) {
        obj->name = "Bot";
        s->allyFlag = aiFlag;
        // Draws 0 to 9, and 5 to 9 pass, so about half of the endless bots look for a weapon. The
        // mode is tested first, so other modes make no draw and their random sequence stays as it
        // is.
        if (MatchMode() == GameMode::ENDLESS && Engine::current().random().Range(0, 10) > 4)
            s->WeaponPickup();
        StickmanAI* ai = &EnsureBrain(*s);
        ai->world = &match_;
        // The target is read here, at spawn, so the player's fighter has to exist before the bots
        // do.
        ai->SetTargetStickman(match_.playerFighter.get());
        ai->targets = {match_.playerFighter};
        ai->readyAttack = setup.awake;
        // OnPlayerDie pays this out as coins when the bot dies in a campaign match.
        ai->moneyKill = setup.bounty;
        ai->difficulty = setup.difficulty;
        ai->SetDifficulty(setup.difficulty);
        ai->SetEnabled(enableAI);
    } else {
        obj->name = "Player";
        s->allyFlag = playerFlag;
        // Set before the callback below, so whatever it runs already finds the match's player.
        match_.playerFighter = s;
        if (Controller* ctl = Controller::Instance()) ctl->currentStickmanMovement = s->movement;
        if (match_.onPlayerSpawned) match_.onPlayerSpawned(s);
        if (looks) looks->ShowPlayerMarker(true);
        // The request holds an index into startWeaponIds, not a weapon id. With four entries 0 to
        // 3 are known, 4 is logged and dropped, and -1 means none was chosen. The permission is
        // asked again here because a plain fighter skips the check in the hero branch.
        if (Session::Current().request.startWeapon != -1) {
            int idx = Session::Current().request.startWeapon;
            bool known = idx >= 0 && idx < static_cast<int>(startWeaponIds.size());
            if (!known) {
                LogWarning("unknown start weapon ", idx, "; none given");
                Session::Current().request.startWeapon = -1;
            } else if (StartWeaponAllowed(skin)) {
                // Paid for on the fighter select, whose start button showed the price; a restart
                // of the same level hands it out again for nothing.
                Session::Current().StartWeaponHandedOut();
                s->WeaponPickupSelect(startWeaponIds[idx]);
            } else {
                Session::Current().request.startWeapon = -1;
            }
        }
        // A trial lasts for one spawn. The fighter is already built at this point, so clearing the
        // start weapon and the used hero affects only later spawns.
        if (Session::Current().request.tryingHero) {
            Session::Current().request.tryingHero = false;
            Session::Current().request.startWeapon = -1;
            GameConfig::SetUsingHero(-1);
        }
    }
    if (setup.frozen)
        if (StickmanMovement* m = s->movement.get()) m->Freeze();
    // From here on the fighter counts for FreeMarker's distance test, so bots spawned next in the
    // same wave can keep away from it.
    match_.players.push_back(s);
    trace::Emit("spawn", {{"name", obj->name},
                          {"x", setup.position.x},
                          {"y", setup.position.y},
                          {"health", s->currentHealth},
                          {"hero", skin},
                          {"costume", setup.costume}});
    return s;
}

// Picks the marker first, then hero and scale, and spawns the player frozen. A try-free match
// takes its hero from the config and ignores the marker the level names.
void MatchSpawner::SpawnPlayerForLevel(bool tryFree) {
    MapPrefab* piece = CurrentPiece();
    GameConfig* cfg = GameConfig::Instance();
    // Without a piece or a player marker the fighter starts at the origin.
    Vec2 spawn{};
    std::optional<Vec2> drawn = piece ? piece->RandomPlayerMarker() : std::nullopt;
    if (!piece) LogError("no map piece; the fighter starts at the origin");
    if (drawn) {
        // The draw is made even when the level names its marker: the match's sequence stays the same.
        spawn = *drawn;
        const auto& markers = piece->playerSpawnPosition;
        // -1 means the level names no marker, and the drawn one stays.
        int pos = match_.mapController && match_.mapController->data
                      ? match_.mapController->data->player.position
                      : -1;
        if (!tryFree && pos != -1) {
            // With three markers, position 2 takes the third; position 3 is logged and keeps the
            // random draw.
            if (pos >= 0 && pos < static_cast<int>(markers.size()))
                spawn = markers[pos];
            else
                LogError("level player marker ", pos, " is not on map piece ", piece->prefabID,
                         "; using a random one");
        }
    }
    // Without level data only position, hero and scale are known; the rest keeps the defaults of
    // FighterSetup.
    if (!match_.mapController || !match_.mapController->data) {
        int hero = GameConfig::UsingHero();
        SpawnFighter({.position = spawn,
                      .hero = hero,
                      .scale = HeroTable::Current().Scale(hero, false),
                      .frozen = true});
        return;
    }
    const MapPlayer& entry = match_.mapController->data->player;
    int hero;
    float scale;
    if (tryFree) {
        hero = cfg ? cfg->tryFreeHero : -1;
        scale = HeroTable::Current().Scale(hero, true);
    } else {
        hero = GameConfig::UsingHero();
        // A help offer counts for one spawn: it is cleared as it is used, and the player's own
        // hero choice is not changed.
        if (HelpOffer& help = Session::Current().help; help.pending) {
            help.pending = false;
            hero = help.hero;
        }
        // The selected hero decides the scale even when a helping hero plays.
        scale = HeroTable::Current().Scale(GameConfig::UsingHero(), false);
    }
    SpawnFighter({.position = spawn,
                  .hero = hero,
                  .costume = entry.costume,
                  .color = entry.color,
                  .health = entry.health,
                  .scale = scale,
                  .weapon = entry.weapon,
                  .frozen = true});
}

void MatchSpawner::CarryFighter(Stickman* s, Vec2 target) {
    // The frozen fighter is moved as a whole so that its hip lands on the marker.
    if (!s->hip) return;
    // One shift for all parts keeps the pose. With the hip at (2, 1), the marker at (10, 0) and a
    // desiredHeight of 3 it is (8, 2), so the hip ends at (10, 3), standing height over the
    // marker.
    Vec2 delta =
        target - s->hip->transform().position() + Vec2{0, s->movement ? s->movement->desiredHeight : 0};
    for (auto& p : s->parts)
        if (auto* part = p.get())
            if (auto* b = part->RBody()) b->SetPositionAndRotation(b->position() + delta, b->rotation());
}

// Chooses a marker and strikes it from `left`, the ones not yet used. The position counts in
// `all`, the piece's full list, because indexes into `left` shift with each marker taken. -1 asks
// for a free one, and `empty` says whether nearby fighters may be ignored.
std::optional<Vec2> MatchSpawner::TakeMarker(int position, const std::vector<Vec2>& all,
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
        // Passing true skips the distance test, so a wrong number still yields a marker as long as
        // one is left.
        marker = FreeMarker(left, true);
    }
    if (marker) {
        // Searched by value, since FreeMarker may have reordered the list. A named marker that was
        // taken before is not found here and is still returned, so two entries may share it.
        auto it = std::find(left.begin(), left.end(), *marker);
        if (it != left.end()) left.erase(it);
    }
    return marker;
}

// With `empty` set, any marker will do and one is drawn. Otherwise the list is shuffled in place
// and the first marker with no fighter near it wins. Nothing is returned when the list is empty or
// each marker has a fighter close by. Removing the marker is left to the caller.
std::optional<Vec2> MatchSpawner::FreeMarker(std::vector<Vec2>& tList, bool empty) {
    if (tList.empty()) return std::nullopt;
    Random& rnd = Engine::current().random();
    if (empty) return tList[rnd.Range(0, static_cast<int>(tList.size()))];
    ListExtender::Shuffle(tList, rnd);
    for (Vec2 m : tList) {
        bool near = false;
        for (auto& p : match_.players) {
            Stickman* s = p.get();
            // Measured from the torso: a fighter 7.9 away blocks the marker, one exactly 8 away
            // does not.
            if (s && s->torso && Vec2::Distance(s->torso->transform().position(), m) < 8) near = true;
        }
        if (!near) return m;
    }
    return std::nullopt;
}

void MatchSpawner::SpawnBots() {
    GameMode mode = MatchMode();
    if (mode == GameMode::ENDLESS) {
        match_.endless.SpawnBots();
    } else {
        MapPrefab* piece = CurrentPiece();
        Map* map = match_.mapController.get();
        if (!piece || !map || !map->data) return;
        // A copy, so the markers used up by this wave are all there again for the next one on the
        // same piece.
        std::vector<Vec2> copy = piece->botSpawnPosition;
        int wave = map->wave;
        for (const MapBot& b : map->data->bots) {
            if (copy.empty()) return;  // no marker left: the rest of the wave is not spawned
            // Wave -1 spawns the bots of every order at once. Otherwise only the matching ones
            // come: with orders 0, 0 and 1, wave 0 brings the first two.
            if (wave != -1 && b.order != wave) continue;
            // In wave 0 any unused marker will do. Later waves arrive around a player who is
            // already there, so a bot without a marker of its own needs one away from the
            // fighters.
            std::optional<Vec2> marker =
                TakeMarker(b.position, piece->botSpawnPosition, copy, wave == 0, "bot", piece->prefabID);
            // Each marker left is too close to someone, so this bot is passed over and the next
            // one is tried.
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
    // Has to follow the spawning, because it adds up the bots now in the list; the health bar then
    // starts full.
    match_.results.RecountEnemyHealth();
    if (auto* hud = IngameUIController::Instance()) hud->SetEnemyHealth(1);
}

// The campaign lays out the weapons its level lists, endless draws random ones for the piece's
// markers. Other modes get none from here.
void MatchSpawner::SpawnWeapon() {
    GameMode mode = MatchMode();
    MapPrefab* piece = CurrentPiece();
    if (!piece) return;
    if (mode == GameMode::NORMAL) {
        if (!match_.mapController || !match_.mapController->data) return;
        std::vector<Vec2> copy = piece->weaponsSpawnPosition;
        for (const MapWeapon& w : match_.mapController->data->weapons) {
            // Weapons may lie next to a fighter, so the distance test is off.
            std::optional<Vec2> marker =
                TakeMarker(w.position, piece->weaponsSpawnPosition, copy, true, "weapon", piece->prefabID);
            if (!marker) continue;
            if (Weapon* wp = SpawnWeaponById(w.weaponID, *marker))
                if (auto* b = wp->GetComponent<Rigidbody>())
                    b->SetKinematic(true);  // until the countdown ends
        }
    } else if (mode == GameMode::ENDLESS) {
        if (!piece->solid || !match_.endless.data) return;
        std::vector<Vec2> copy = piece->weaponsSpawnPosition;
        Random& rnd = Engine::current().random();
        // The draw covers ids 0 to pool - 1; a pool of 0 or less spawns nothing.
        int pool = match_.endless.data->weaponPool;
        for (size_t i = 0; i < piece->weaponsSpawnPosition.size() && pool > 0; ++i) {
            int id = rnd.Range(0, pool);
            // These three ids are drawn again once, which makes them rare but not impossible. With
            // a pool of 11 each comes up in about 1 of 40 draws (3/11 × 1/11) instead of 1 of 11.
            if (id == 4 || id == 9 || id == 10) id = rnd.Range(0, pool);
            if (auto m = FreeMarker(copy, true)) SpawnWeaponById(id, *m);
        }
    }
}

// Adds a single weapon in an endless match; without endless data it does nothing. PostGame cancels
// the timer of this name, so none is dropped once the match is decided.
void MatchSpawner::SpawnOneWeapon() {
    MapPrefab* piece = CurrentPiece();
    if (!piece || !piece->solid || !match_.endless.data || match_.endless.data->weaponPool <= 0) return;
    std::vector<Vec2> copy = piece->weaponsSpawnPosition;
    int id = Engine::current().random().Range(0, match_.endless.data->weaponPool);
    if (auto m = FreeMarker(copy, true)) SpawnWeaponById(id, *m);
}

// A negative id means no weapon and returns null without a log line. A weapon that is made is also
// entered in the match's list, whoever asked for it.
Weapon* MatchSpawner::SpawnWeaponById(int id, Vec2 pos) {
    if (id < 0) return nullptr;
    for (auto& t : weaponPoolPrefab) {
        if (WeaponIdOf(t) != id) continue;
        GameObject* o = Instantiate(t, pos, 0);
        Weapon* w = o ? o->GetComponent<Weapon>() : nullptr;
        if (w) match_.weapons.push_back(w);
        return w;
    }
    // The endless pool asks for ids again and again: one line per missing id is enough.
    if (missingWeaponIds_.insert(id).second) LogWarning("no weapon template with id ", id);
    return nullptr;
}

// The empty list is turned away first, because there is no index to draw from it.
void MatchSpawner::GiveRandomWeapon(Stickman* caller) {
    if (!caller || randomWeaponIds.empty()) return;
    int id = randomWeaponIds[Engine::current().random().Range(0, static_cast<int>(randomWeaponIds.size()))];
    GiveWeapon(caller, id);
}

void MatchSpawner::GiveWeapon(Stickman* caller, int weaponId) {
    if (!caller) return;
    Weapon* w = SpawnWeaponById(weaponId, {});
    if (w && caller->holder) caller->holder->PickUpWeapon(w, true);
}

// ---- map pieces ----

void MatchSpawner::SpawnPiece(int id) {
    GameMode mode = MatchMode();
    // Created when first needed, in every mode, so later code finds a Map even in endless.
    if (!match_.mapController) match_.mapController = match_.gameObject()->AddComponent<Map>();
    if (mode == GameMode::ENDLESS) {
        // The piece comes from the shuffle bag; the id is not used.
        if (!match_.endless.data) match_.endless.data.emplace();
        if (GameObject* old = match_.endless.data->pieceObject.get()) Destroy(old);
        // Cleared before the pool is checked, so a failed spawn leaves no piece at all rather than
        // one about to be destroyed.
        match_.endless.data->pieceObject.reset();
        if (mapPoolPrefab.empty()) {
            LogError("no map pieces at all: the arena is empty");
            return;
        }
        // The bag hands out positions in mapPoolPrefab, not prefab ids, so no lookup is needed.
        match_.endless.data->pieceObject = Instantiate(mapPoolPrefab[NextPieceFromBag()], {0, 0}, 0);
        match_.ChangeBG();
        return;
    }
    if (GameObject* old = match_.mapController->pieceObject.get()) Destroy(old);
    match_.mapController->pieceObject.reset();
    const Template* t = nullptr;
    {
        t = PieceTemplate(id);
        // A wrong id still gives a playable arena as long as the pool has a piece.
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
    match_.mapController->pieceObject = piece;
    match_.ChangeBG();
    // Only campaign matches record the piece as unlocked.
    if (mode == GameMode::NORMAL)
        if (GameData* gd = GameData::Instance()) gd->AddPrefabUnlock(id);
}

// Each piece comes once before any comes again. With three pieces the bag starts as 0, 1, 2;
// drawing 1 leaves 0 and 2, and the fourth draw fills it anew. The last piece of one round can
// also be the first of the next.
int MatchSpawner::NextPieceFromBag() {
    int count = static_cast<int>(mapPoolPrefab.size());
    // Zero is no valid index into an empty pool; SpawnPiece checks for that before it calls.
    if (count == 0) return 0;
    if (pieceBag.empty())
        for (int i = 0; i < count; ++i) pieceBag.push_back(i);
    int k = Engine::current().random().Range(0, static_cast<int>(pieceBag.size()));
    int piece = pieceBag[k];
    pieceBag.erase(pieceBag.begin() + k);
    return piece;
}

}  // namespace rb
