/*
 * Runs supply crates from the timed drop to the reward. CheckDrop compares the match clock with
 * gc.crateDropTimes, SpawnSupplyBox picks a marker and a kind, and DropOn makes the crate from the
 * template. A crate is then spent in one of two ways: TakeDamage counts hits down to zero, while
 * OnClickPad claims it with one tap. Both go through Reward and set used_, so a crate is not
 * claimed again. Reward opens the booster shop or gives a random weapon, with the weapon as the
 * fallback.
 */
#include "match/SupplyBox.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "levels/MapPrefab.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/View.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponNames.h"

namespace rb {

void SupplyBox::Configure(const nlohmann::json& j) {
    int h = json::Int(j, "health", health);
    if (h < 1) {
        LogWarning("supply box: health ", h, " would never break; using 4");
        h = 4;
    }
    health = h;
    if (j.contains("pictures") && j["pictures"].is_array()) {
        pictureNames_.clear();
        // A non-string entry becomes an empty name rather than being dropped, so later pictures
        // keep the index that matches their type.
        for (auto& n : j["pictures"]) pictureNames_.push_back(n.is_string() ? n.get<std::string>() : "");
    }
    barName_ = json::String(j, "bar", barName_);
}

void SupplyBox::Awake() {
    gameObject()->layer = Layers::SupplyBox;  // taps look for crates on this layer
    if (!sprRend) sprRend = GetComponent<SpriteRenderer>();
    // Pictures already set are kept. A name that is not found still adds an empty Ref, because
    // SetBox matches the index in sprs to the type.
    if (sprs.empty())
        for (const std::string& n : pictureNames_) {
            GameObject* o = n.empty() ? nullptr : transform().Find(n);
            if (!o) LogWarning("supply box '", gameObject()->name, "': no picture '", n, "'");
            sprs.push_back(o ? Ref<GameObject>(o) : Ref<GameObject>());
        }
    if (!healthSprite)
        if (GameObject* bar = transform().Find(barName_)) healthSprite = bar->GetComponent<SpriteRenderer>();
    HideHealth();
    SetBox(type);
}

void SupplyBox::OnCollisionEnter(const Collision& c) {
    GameObject* other = c.gameObject;
    StickmanPart* part = other ? other->GetComponent<StickmanPart>() : nullptr;
    // Mere contact, such as a fighter bumping into the crate, does no damage; the limb must be in
    // its attack state.
    if (!part || !part->onAttackState) return;
    TakeDamage(part->stickman.get());
}

void SupplyBox::SetBox(int t) {
    if (t != static_cast<int>(SupplyType::WEAPON) && t != static_cast<int>(SupplyType::BOOSTER)) {
        LogWarning("supply box: unknown kind ", t, "; a weapon crate");
        t = static_cast<int>(SupplyType::WEAPON);
    }
    type = t;
    // With type 1, picture 0 is switched off and picture 1 on; empty entries are skipped.
    for (size_t i = 0; i < sprs.size(); ++i)
        if (GameObject* o = sprs[i].get()) o->SetActive(static_cast<int>(i) == t);
}

void SupplyBox::TakeDamage(Stickman* s) {
    // A shot nobody fired (a trap's) would break the crate for nobody.
    if (used_ || !s || s->isBot) return;
    // From the default 4, three hits leave 3, 2 and 1 and return below; the fourth reaches 0 and
    // rewards.
    health -= 1;
    ShowHealth();
    trace::Emit("supplyHit", {{"health", health}, {"by", s->gameObject()->name}});
    if (health > 0) return;
    // Set before Reward, so a hit or tap arriving while the reward is given is ignored. The crate
    // goes even if Reward returns false, unlike with a tap.
    used_ = true;
    Reward(s);
    Destroy(gameObject());
}

bool SupplyBox::Reward(Stickman* s) {
    GameplayController* gc = GameplayController::Instance();
    if (!gc || gc->State() != GameplayState::PLAYING || !s || !s->IsAlive()) return false;
    if (type == static_cast<int>(SupplyType::BOOSTER)) {
        if (OpenFreeBoosterPanel(*gc)) {
            trace::Emit("supplyReward", {{"kind", "booster"}});
            return true;
        }
        // Without the shop the crate still gives something rather than nothing.
        LogWarning("supply box: no free booster shop in this scene; a weapon instead");
    }
    GiveWeapon(s);
    bool armed = s->HasWeapon();
    // The crate says what it gave.
    if (armed && s->holder)
        if (Weapon* w = s->holder->currentWeapon.get())
            if (IngameUIController* hud = IngameUIController::Instance())
                hud->ShowFlyingText(s->head ? s->head->transform().position() : s->transform().position(),
                                    "[b]" + TextFormat("gotweapon", Text(WeaponNameKey(w->id))));
    trace::Emit("supplyReward", {{"kind", "weapon"}, {"armed", armed}});
    return armed;
}

void SupplyBox::GiveWeapon(Stickman* s) {
    GameplayController* gc = GameplayController::Instance();
    if (!gc || !s) return;
    if (gc->spawner.randomWeaponIds.empty()) {
        LogWarning("supply box: the match has no random weapons");
        return;
    }
    // A full hand ignores the new weapon, which would then lie at the arena's origin.
    if (s->HasWeapon() && s->holder) s->holder->ThrowWeapon();
    gc->spawner.GiveRandomWeapon(s);
}

void SupplyBox::ShowHealth() {
    // Each hit restarts the 2 s; without the cancel, the hide from an earlier hit would cut this
    // one short.
    CancelInvoke("HideHealth");
    if (SpriteRenderer* bar = healthSprite.get()) {
        bar->gameObject()->SetActive(true);
        // The x scale is twice the health, so 3 left gives 6; a negative health is held at 0.
        bar->transform().localScale.x = std::clamp(static_cast<float>(health) * 2.0f, 0.0f, 100000.0f);
    }
    Invoke("HideHealth", 2.0, [this] { HideHealth(); });
}

void SupplyBox::HideHealth() {
    if (SpriteRenderer* bar = healthSprite.get()) bar->gameObject()->SetActive(false);
}

// ---- the match's side ----

const Template& SupplyBox::Prefab() {
    if (!prefabOverride.empty()) return prefabOverride;
    static Template loaded;
    // The assignment runs on each call that gets here. The returned reference stays valid because
    // loaded is static, but a later call may replace what it refers to.
    loaded = Template::FromContent("supplybox.json");  // read once per content folder, then kept
    return loaded;
}

SupplyBox* SupplyBox::DropOn(Vec2 position, SupplyType t) {
    const Template& tpl = Prefab();
    if (tpl.empty()) {
        LogError("supply box: no crate template; nothing dropped");
        return nullptr;
    }
    GameObject* o = Instantiate(tpl, position);
    SupplyBox* box = o ? o->GetComponent<SupplyBox>() : nullptr;
    if (!box) {
        LogError("supply box: the crate template '", tpl.id(), "' has no SupplyBox");
        // A template without the component would otherwise leave a stray object standing in the
        // scene.
        if (o) Destroy(o);
        return nullptr;
    }
    box->SetBox(static_cast<int>(t));
    trace::Emit(
        "supplyDrop",
        {{"kind", t == SupplyType::BOOSTER ? "booster" : "weapon"}, {"x", position.x}, {"y", position.y}});
    return box;
}

SupplyBox* SupplyBox::SpawnSupplyBox(GameplayController& gc) {
    MapPrefab* piece = gc.spawner.CurrentPiece();
    if (!piece || piece->weaponsSpawnPosition.empty()) {
        LogWarning("supply box: the map piece has no weapon marker; nothing dropped");
        return nullptr;
    }
    const auto& markers = piece->weaponsSpawnPosition;
    Vec2 at = markers[Engine::current().random().Range(0, static_cast<int>(markers.size()))];
    SupplyType t =
        gc.lastDropType == static_cast<int>(SupplyType::WEAPON) ? SupplyType::BOOSTER : SupplyType::WEAPON;
    SupplyBox* box = DropOn(at, t);
    // Recorded only for a crate that was made, so a failed drop leaves the same kind for the next
    // try.
    if (box) gc.lastDropType = static_cast<int>(t);
    return box;
}

void SupplyBox::CheckDrop(GameplayController& gc) {
    // The times must match exactly, so this has to run for each clock value; just the front entry
    // is looked at.
    if (gc.crateDropTimes.empty() || gc.crateDropTimes.front() != gc.gameTimeRun) return;
    // A value above 2 for one of the four boosters is enough to stop the drop; 2, 2, 2, 2 lets it
    // through.
    if (GameData* gd = GameData::Instance())
        for (int i = 0; i < 4; ++i)
            if (gd->Booster(i) > 2) return;
    SpawnSupplyBox(gc);
    // The entry is used up whether or not a crate could be made.
    int dropped = gc.crateDropTimes.front();
    gc.crateDropTimes.erase(gc.crateDropTimes.begin());
    if (!gc.crateDropTimes.empty()) gc.crateDropTimes.front() = 40 - dropped + gc.gameTimeRun;
}

void SupplyBox::DestroyAll() {
    if (!Engine::exists()) return;
    for (SupplyBox* b : Engine::current().scene().FindObjectsOfType<SupplyBox>(true)) {
        // Marked as used so that a hit or tap still reaching the crate gives nothing.
        b->used_ = true;
        Destroy(b->gameObject());
    }
}

bool SupplyBox::OnClickPad(Vec2 screenPoint) {
    GameplayController* gc = GameplayController::Instance();
    if (!gc || !Engine::exists()) return false;
    Camera2D cam = view::SceneCamera(Engine::current().scene(), Screen::width, Screen::height);
    Vec2 at = cam.ScreenToWorld(screenPoint);
    for (Collider* c : Physics::OverlapCircle(at, 0.05f, Layers::Bit(Layers::SupplyBox))) {
        SupplyBox* box = c ? c->gameObject()->GetComponentInParent<SupplyBox>() : nullptr;
        if (!box || box->used_) continue;
        // A tap claims the crate: left standing, it would give again on every tap.
        if (!box->Reward(gc->playerFighter.get())) return false;
        box->used_ = true;
        Destroy(box->gameObject());
        return true;
    }
    return false;
}

bool SupplyBox::OpenFreeBoosterPanel(GameplayController& gc) {
    // Asked first, so that a missing or refusing shop returns before the clock or the fighters are
    // touched.
    if (!showFreeBoosterShop || !showFreeBoosterShop()) return false;
    gc.CancelInvoke("CountGameTime");
    for (auto& p : gc.players)
        if (Stickman* s = p.get())
            if (StickmanMovement* m = s->movement.get()) m->Freeze();
    // A sleeping-bot hint still counting would let the fighters go under the open shop. Closing
    // the shop brings a new countdown, and its end lets them go.
    if (IngameUIController* hud = IngameUIController::Instance()) hud->CancelSleepingRelease();
    trace::Emit("freeBoosterShop");
    return true;
}

}  // namespace rb
