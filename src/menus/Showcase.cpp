/*
 * Builds and runs a small arena where two computer-driven fighters spar behind the menus, with
 * backdrop, camera and bounds. BuildMenuShowcase lays out the objects; VisualMenu then picks one
 * floor, spawns both fighters and sets each as the other's target. Deaths and a poll in
 * FixedUpdate lead to the same delayed Rebuild, while long quiet spells and the bounds put the
 * fighters back at their start points. ShowcaseCamera follows the middle of the fight each frame
 * and keeps it clear of the interface's left margin. The showcase helpers dress, move and mute
 * fighters.
 */
#include "menus/Showcase.h"

#include <algorithm>
#include <cmath>

#include "ai/StickmanAI.h"
#include "fighter/FighterLooks.h"
#include "fighter/SandboxScene.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "fighter/TunnelGuard.h"
#include "menus/ShopPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera2D.h"
#include "platform/render/DrawList.h"
#include "platform/render/Sprite.h"
#include "progress/GameData.h"
#include "progress/HeroTable.h"
#include "weapons/Weapon.h"

namespace rb {

namespace {
constexpr Color Rgb(int r, int g, int b, int a = 255) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}
const Color kGrey(0.5f, 0.5f, 0.5f, 1);

Color Shade(Color c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}

// Parts can be gone, so this takes the first one still there. PlaceFighter and FirstPartLift both
// measure from it, which is what makes a lift usable as an offset for placing.
StickmanPart* FirstPart(Stickman* s) {
    for (auto& p : s->parts)
        if (StickmanPart* part = p.get()) return part;
    return nullptr;
}

// Without a target the brain keeps whatever targets it had; the rest of the setup still applies.
void SetupBrain(Stickman* s, Stickman* target, int difficulty) {
    StickmanAI* ai = &EnsureBrain(*s);
    if (target) {
        ai->SetTargetStickman(target);
        ai->targets = {target};
    }
    ai->readyAttack = true;
    ai->difficulty = difficulty;
    ai->SetDifficulty(difficulty);
}

// The floor looks: top strip, body, trim.
struct FloorLook {
    Color top, body, trim;
};
// BuildMenuShowcase gives floor i backdrop i, so the rows here must keep the same order as kLooks
// in ShowcaseBackdrop::Draw.
const FloorLook kFloorLooks[showcase::kFloors] = {
    {Rgb(120, 200, 90), Rgb(104, 74, 52), Rgb(80, 150, 64)},
    {Rgb(206, 172, 118), Rgb(126, 88, 60), Rgb(160, 120, 80)},
    {Rgb(120, 134, 160), Rgb(58, 64, 84), Rgb(92, 104, 130)},
};

GameObject* Box(Scene& scene, GameObject* parent, const char* name, Vec2 at, Vec2 size, Color c, int order) {
    GameObject* g = scene.CreateObject(name, parent);
    g->transform().localPosition = at;
    auto* art = g->AddComponent<SpriteRenderer>();
    art->shape = SpriteRenderer::Shape::Box;
    art->size = size;
    art->color = c;
    art->sortingOrder = order;
    return g;
}

// A trigger reports what enters without blocking it, so bodies pass into the bound and
// ShowcaseFighterReset decides what becomes of them.
void Bound(Scene& scene, GameObject* parent, const char* name, Vec2 at, Vec2 size) {
    GameObject* g = scene.CreateObject(name, parent);
    g->transform().localPosition = at;
    auto* c = g->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = true;
    g->AddComponent<ShowcaseFighterReset>();
}
}  // namespace

// ---- shared looks ----

namespace showcase {

// Does nothing without looks. A costume id with no row falls back to the given colour with the
// belt hidden; -1 does so silently, any other unknown id is logged.
void DressPlain(Stickman* s, int costume, bool bot, Color fallback) {
    FighterLooks* looks = s ? s->looks.get() : nullptr;
    if (!looks) return;
    if (const CostumeRow* row = CostumeFor(costume)) {
        looks->SetColor(bot ? row->bot : row->player, row->hit);
        if (looks->belt) {
            looks->belt->gameObject()->SetActive(row->belt);
            if (row->belt) looks->belt->color = row->beltColor;
        }
        looks->SetCostume(bot ? row->showBot : row->show);
        if (row->headProtected) ProtectHead(s);
    } else {
        if (costume != -1) LogWarning("unknown costume ", costume, "; the plain look is used");
        looks->SetColor(fallback, Color::Red());
        if (looks->belt) looks->belt->gameObject()->SetActive(false);
    }
}

// Shifts the whole fighter so that its first part lands on p, keeping its pose and rotations but
// stopping all motion. p is therefore a first-part position, not the feet: callers add the lift
// from FirstPartLift to a spawn point. Nothing moves when there is no first part with a body.
void PlaceFighter(Stickman* s, Vec2 p) {
    StickmanPart* first = s ? FirstPart(s) : nullptr;
    Rigidbody* fb = first ? first->RBody() : nullptr;
    if (!fb) return;
    // One offset serves every body. With the first part at (3, -6) and p at (-5.5, 1.2) it is
    // (-8.5, 7.2).
    Vec2 delta = p - fb->position();
    auto move = [delta](Rigidbody* b) {
        b->SetPositionAndRotation(b->position() + delta, b->rotation());
        b->SetVelocity({0, 0});
        b->SetAngularVelocity(0);
        // A guard that saw the part before the move takes it for a pass through the floor and puts
        // the part back under it: a fresh one starts from here.
        GameObject* o = b->gameObject();
        // Replaces at most one guard per body. One already being destroyed may still be listed,
        // for example after an earlier move, so it is passed over. The settings are read before
        // the old guard goes.
        for (TunnelGuard* old : o->GetComponents<TunnelGuard>()) {
            if (old->destroying()) continue;
            const uint32_t mask = old->mask;
            const float minTravel = old->minTravel;
            Destroy(old);
            auto* fresh = o->AddComponent<TunnelGuard>();
            fresh->mask = mask;
            fresh->minTravel = minTravel;
            break;
        }
    };
    // Whatever the hand holds comes along, so the grip does not yank it across the arena; another
    // fighter in its grip is let go.
    if (StickmanGrabber* g = s->grabber.get()) g->DisJoint();
    for (auto& ref : s->parts)
        if (StickmanPart* part = ref.get())
            if (Rigidbody* b = part->RBody()) move(b);
    // The weapon's bodies get the same offset as the hand, so their place relative to it does not
    // change.
    if (StickmanHolder* h = s->holder.get())
        if (Weapon* w = h->currentWeapon.get())
            for (Rigidbody* b : w->gameObject()->GetComponentsInChildren<Rigidbody>(true)) move(b);
}

// Measure this right after spawning, before physics moves the fighter. Feet at (-5.5, 0.2) and a
// first part at (-5.5, 1.4) give (0, 1.2). Without a fighter or part it is zero.
Vec2 FirstPartLift(Stickman* s, Vec2 feet) {
    StickmanPart* first = s ? FirstPart(s) : nullptr;
    return first ? first->transform().position() - feet : Vec2{0, 0};
}

// Switches off the sources present now; an object attached later needs its own call.
void Mute(GameObject* o) {
    if (!o) return;
    for (auto* a : o->GetComponentsInChildren<AudioSource>(true)) a->SetEnabled(false);
}

}  // namespace showcase

// ---- backdrop ----

void ShowcaseBackdrop::Draw(DrawList& list, const Camera2D& camera, int w, int h) {
    struct Look {
        Color skyTop, skyBottom, far, near, accent;
    };
    static const Look kLooks[showcase::kFloors] = {
        {Rgb(96, 170, 232), Rgb(206, 236, 250), Rgb(150, 196, 214), Rgb(110, 170, 120), Rgb(255, 250, 220)},
        {Rgb(246, 130, 92), Rgb(255, 214, 150), Rgb(196, 110, 110), Rgb(120, 70, 90), Rgb(255, 236, 170)},
        {Rgb(22, 30, 66), Rgb(70, 72, 132), Rgb(48, 52, 100), Rgb(30, 34, 70), Rgb(240, 240, 210)},
    };
    // A picture outside the table shows the nearest look instead of reading past the end.
    const Look& look = kLooks[std::clamp(picture, 0, showcase::kFloors - 1)];
    DrawOrder sky{-100, 0, Space::Screen};
    list.GradientRect({0, 0}, {static_cast<float>(w), static_cast<float>(h)}, look.skyTop, look.skyBottom,
                      sky);
    (void)camera;
    // The sky fills the screen whatever the camera shows; everything from here on stands in the
    // world. The order inside layer -90 rises from sun and stars to skyline to hills, so nearer
    // things cover farther ones.
    DrawOrder at{-90, 0, Space::World};
    float x0 = center.x - width * 0.5f, x1 = center.x + width * 0.5f;
    // Sun or moon.
    list.FillCircle({center.x + width * 0.22f, center.y + 15}, 2.6f, look.accent, at);
    if (picture == 2)
        for (int i = 0; i < 24; ++i) {
            // Fixed steps wrapped by fmod scatter the stars yet give the same places every frame,
            // where random numbers would make them jump. For i = 3 the height is 41.1 mod 12 =
            // 5.1, so the star is at center.y + 15.1.
            float x = x0 + std::fmod(i * 37.3f, width), y = center.y + 10 + std::fmod(i * 13.7f, 12.0f);
            list.FillCircle({x, y}, 0.12f, Color(1, 1, 1, 0.8f), at);
        }
    // Far skyline: blocks of a few heights.
    at.order = 1;
    for (int i = 0; x0 + i * 3.2f < x1; ++i) {
        float x = x0 + i * 3.2f;
        // Tops lie from 3 up to just under 9 above the centre: i = 2 gives 10.6 mod 6 = 4.6, so
        // 7.6. Blocks 2.9 wide every 3.2 leave a gap of 0.3.
        float top = center.y + 3 + std::fmod(i * 5.3f, 6.0f);
        list.FillRect({x, center.y - 12}, {x + 2.9f, top}, look.far, at);
    }
    // Near hills.
    at.order = 2;
    // The outline starts at the lower left corner, follows 41 samples of two added sine waves and
    // ends at the lower right. The crest stays between 1.2 below and 3.6 above the centre.
    std::vector<Vec2> hill;
    hill.push_back({x0, center.y - 12});
    for (int i = 0; i <= 40; ++i) {
        float x = x0 + width * i / 40.0f;
        hill.push_back({x, center.y + 1.2f + 1.6f * std::sin(x * 0.23f) + 0.8f * std::sin(x * 0.61f)});
    }
    hill.push_back({x1, center.y - 12});
    list.FillPolygon(hill, look.near, at);
}

// ---- VisualMenu ----

void VisualMenu::Start() {
    // The fighters start where the two spots stand.
    if (spot1) posStart1 = spot1->transform().position();
    if (spot2) posStart2 = spot2->transform().position();
    Random& rnd = Engine::current().random();
    int floors = static_cast<int>(visualGroundGroup.size());
    if (floors > 0) {
        // The result is used as an index, so this relies on Range leaving out its upper bound.
        floorIndex = rnd.Range(0, floors);
        for (int i = 0; i < floors; ++i)
            if (GameObject* g = visualGroundGroup[i].get()) g->SetActive(i == floorIndex);
        // A floor without an entry in floorBackdrops uses its own index as the picture.
        if (ShowcaseBackdrop* back = bg.get())
            back->picture = floorIndex < static_cast<int>(floorBackdrops.size()) ? floorBackdrops[floorIndex]
                                                                                 : floorIndex;
    }
    // An arena without fighters also hides any that were already assigned, so no idle figures
    // stand in it.
    if (!spawnFighters || stickmanPrefab.empty()) {
        if (spawnFighters) LogError("no fighter template: the showcase shows its arena only");
        if (Stickman* s = firstFighter.get()) s->gameObject()->SetActive(false);
        if (Stickman* s = secondFighter.get()) s->gameObject()->SetActive(false);
        return;
    }
    // Gives 1 or 2. Spawn uses b for the first fighter and 3 - b for the second, so one gets 1 and
    // the other 2, and rebuilt fighters keep their side's value.
    b = rnd.Range(1, 3);
    Stickman* s1 = Spawn(1);
    Stickman* s2 = Spawn(2);
    if (!s1 || !s2) return;
    for (Stickman* s : {s1, s2}) {
        s->brain->attackRate = rnd.Range(0.08f, 0.12f);
        s->brain->weaponAttackRange = rnd.Range(4.5f, 5.0f);
    }
}

// Steps 5 to 7 for one fighter (1 or 2); its brain targets the other when that one stands.
Stickman* VisualMenu::Spawn(int which) {
    const bool first = which == 1;
    const Vec2 at = first ? posStart1 : posStart2;
    GameObject* o = Instantiate(stickmanPrefab, at, 0);
    Stickman* s = o ? o->GetComponent<Stickman>() : nullptr;
    // The slot is only filled after this check, so a failed spawn leaves no stray object and no
    // half-made fighter in it.
    if (!s) {
        LogError("the fighter template gave no fighter for the showcase");
        if (o) Destroy(o);
        return nullptr;
    }
    s->isBot = true;
    if (StickmanMovement* m = s->movement.get()) m->SetLookSide(first ? 1 : -1);
    GameData* gd = GameData::Instance();
    if (first) {
        firstFighter = s;
        // Taken while the fighter still stands as instantiated; ResetFighterPositions later adds
        // it to the start point.
        lift1 = showcase::FirstPartLift(s, at);
        // The jet shooter hits with the plain fighter's fists here.
        if (const HeroRow* h = HeroTable::Current().Find(3))
            ApplyHero(*s, *h, {.level = gd ? gd->GetHeroLevel(3, true) : 0, .damage = false});
        o->name = "Bot1";
        s->allyFlag = 0;
        s->maxHealth = 500;
    } else {
        secondFighter = s;
        lift2 = showcase::FirstPartLift(s, at);
        if (const HeroRow* h = HeroTable::Current().Find(5))
            ApplyHero(*s, *h, {.level = gd ? gd->GetHeroLevel(5, true) : 0});
        if (!shieldWeapon.empty() && s->holder) {
            GameObject* wo = Instantiate(shieldWeapon, at, 0);
            if (Weapon* w = wo ? wo->GetComponent<Weapon>() : nullptr) {
                showcase::Mute(wo);
                s->holder->PickUpWeapon(w, true);
                // Remembered so that Rebuild can clear away a shield left lying without an owner.
                shield_ = w;
            } else if (wo) {
                Destroy(wo);
            }
        }
        o->name = "Bot2";
        s->allyFlag = 1;
        s->maxHealth = 500;
    }
    // Empty for the first fighter spawned in Start. The later spawn then links both ways, and
    // after a Rebuild this also turns the survivor from the destroyed fighter to the new one.
    Stickman* other = (first ? secondFighter : firstFighter).get();
    SetupBrain(s, other, first ? b : 3 - b);
    if (other && other->brain) {
        other->brain->SetTargetStickman(s);
        other->brain->targets = {s};
    }
    s->demo = true;
    showcase::Mute(o);
    Watch(s, which);
    // A delayed Rebuild can come due while the fight is hidden; its fighter must stay hidden until
    // ShowFight(true).
    if (!shown_) o->SetActive(false);
    return s;
}

// The callback holds Refs because the menu or the fighter may be gone when it runs, and it ignores
// any victim but the fighter it was made for.
void VisualMenu::Watch(Stickman* s, int which) {
    Ref<VisualMenu> self = this;
    Ref<Stickman> me = s;
    s->onDied.Add([self, me, which](Stickman* victim, Stickman*) {
        VisualMenu* v = self.get();
        if (!v || victim != me.get()) return;
        // The name is the key of the pending call. FixedUpdate uses the same two names, so a death
        // noticed by both still schedules one rebuild.
        const std::string name = which == 1 ? "Rebuild1" : "Rebuild2";
        if (!v->IsInvoking(name)) v->Invoke(name, v->respawnDelay, [v, which] { v->Rebuild(which); });
    });
}

// The fight must go on: a fighter knocked apart is replaced by a fresh one at its start point.
void VisualMenu::Rebuild(int which) {
    Ref<Stickman>& slot = which == 1 ? firstFighter : secondFighter;
    if (Stickman* old = slot.get()) Destroy(old->gameObject());
    // Only an ownerless shield is removed; otherwise each rebuild of the second fighter could
    // leave another on the floor.
    if (which == 2)
        if (Weapon* w = shield_.get(); w && !w->HasOwner()) Destroy(w->gameObject());
    // Emptied before spawning: if Spawn fails, FixedUpdate finds no fighter here and tries again
    // after respawnDelay.
    slot = Ref<Stickman>();
    Stickman* s = Spawn(which);
    if (!s) return;
    // The new fighter has a new brain, so the values drawn in Start have to be drawn again.
    Random& rnd = Engine::current().random();
    s->brain->attackRate = rnd.Range(0.08f, 0.12f);
    s->brain->weaponAttackRange = rnd.Range(4.5f, 5.0f);
    rebuilds_ += 1;
    trace::Emit("showcase_rebuild", {{"fighter", which}});
}

void VisualMenu::FixedUpdate() {
    if (!spawnFighters || stickmanPrefab.empty() || !shown_) return;
    bool hit = false;
    for (int which : {1, 2}) {
        Stickman* s = (which == 1 ? firstFighter : secondFighter).get();
        const std::string name = which == 1 ? "Rebuild1" : "Rebuild2";
        // Gone or broken by something that raised no death: rebuilt all the same.
        if ((!s || s->Disjointed()) && !IsInvoking(name))
            Invoke(name, respawnDelay, [this, which] { Rebuild(which); });
        if (s && s->delayHit) hit = true;
    }
    // A delayHit on either fighter restarts the count. With steps of 0.02 s and a quietReset of 6,
    // about 300 steps without one bring both back to their start points. While the fight is hidden
    // the count stands still.
    quiet_ = hit ? 0 : quiet_ + Time::fixedDeltaTime();
    if (quiet_ >= quietReset) {
        quiet_ = 0;
        trace::Emit("showcase_quiet", {});
        ResetFighterPositions();
    }
}

// Also records the state for Spawn and FixedUpdate, so nothing is polled or newly shown while
// hidden. Held weapons are switched explicitly along with their fighters.
void VisualMenu::ShowFight(bool on) {
    shown_ = on;
    for (Stickman* s : {firstFighter.get(), secondFighter.get()}) {
        if (!s) continue;
        s->gameObject()->SetActive(on);
        if (StickmanHolder* h = s->holder.get())
            if (Weapon* w = h->currentWeapon.get()) w->gameObject()->SetActive(on);
    }
}

void VisualMenu::ResetFighterPositions() {
    if (Stickman* s = firstFighter.get()) showcase::PlaceFighter(s, posStart1 + lift1);
    if (Stickman* s = secondFighter.get()) showcase::PlaceFighter(s, posStart2 + lift2);
}

// Ties the fight to the stage: it shows and runs only while the stage is enabled.
void ShowcaseStage::OnEnable() {
    if (VisualMenu* v = showcase.get()) v->ShowFight(true);
}

void ShowcaseStage::OnDisable() {
    if (VisualMenu* v = showcase.get()) v->ShowFight(false);
}

void ShowcaseStage::Paint(const ui::Paint& p) {
    const ui::Rect& r = p.rect;
    // The band's own colour at zero alpha, so the gradient fades out without shifting towards
    // another colour.
    const Color clear(band.r, band.g, band.b, 0);
    // Takes interface heights, which grow upwards, with the lower edge and its colour first.
    auto fill = [&](float y0, float y1, Color below, Color above) {
        // Screen space runs down: the top of the band is its first corner.
        p.list->GradientRect(p.P({r.min.x, y1}), p.P({r.max.x, y0}), p.Shade(above), p.Shade(below), p.at);
    };
    if (p.Visible(veil)) fill(r.min.y, r.max.y, veil, veil);
    const float h = r.height();
    if (p.Visible(band)) {
        // Strongest at the screen edge and clear towards the middle. With a height of 1080 and a
        // bottomBand of 0.25 it covers the lowest 270 units.
        fill(r.min.y, r.min.y + h * bottomBand, band, clear);
        fill(r.max.y - h * topBand, r.max.y, clear, band);
    }
}

// ---- view ----

void ShowcaseCamera::Start() {
    // Sets x_ directly, so the view opens on the fight instead of gliding there, or on the middle
    // of the floor when there is no fight.
    float x = 0;
    if (!FightCentre(x)) x = (floorLeft + floorRight) * 0.5f;
    x_ = x;
    LateUpdate();
}

// Averages the hips of the active fighters inside the arena: -3 and 5 give 1. A preview takes
// precedence over the showcase when both are set. When no fighter counts it returns false and
// leaves x alone.
bool ShowcaseCamera::FightCentre(float& x) const {
    std::vector<Stickman*> fighters;
    if (VisualMenu* v = showcase.get()) fighters = {v->firstFighter.get(), v->secondFighter.get()};
    if (ShopPlayer* sp = preview.get()) fighters = {sp->playerFighter.get(), sp->previewBot.get()};
    float sum = 0;
    int n = 0;
    for (Stickman* s : fighters)
        if (s && s->hip && s->gameObject()->activeInHierarchy()) {
            Vec2 p = s->hip->transform().position();
            // One falling out of the arena is about to be put back: the view waits for it.
            if (p.y < floorTop - 4 || p.x < floorLeft || p.x > floorRight) continue;
            sum += p.x;
            n += 1;
        }
    if (n == 0) return false;
    x = sum / n;
    return true;
}

namespace {
constexpr float kInterfaceHeight = 1080;
// The interface's width in its own units on a screen of this shape (it keeps its height).
float InterfaceWidth(float aspect) {
    return kInterfaceHeight * std::max(aspect, 0.1f);
}
// The width right of the margin, but at least a fifth of the whole, so the divisions in HalfHeight
// stay sound on narrow screens. At 1920 wide a margin of 500 leaves 1420; at 1080 wide a margin of
// 1000 gives 216, not 80.
float Room(float width, float leftMargin) {
    return std::max(width - leftMargin, 0.2f * width);
}
}  // namespace

// One interface unit shows 2 * halfHeight / 1080 world units, so the view grows until fightWidth
// fits into the room. A fightWidth of 20 in a room of 1420 needs 21600 / 2840, about 7.6; a larger
// halfHeight wins.
float ShowcaseCamera::HalfHeight(float aspect) const {
    const float room = Room(InterfaceWidth(aspect), leftMargin);
    return std::max(halfHeight, fightWidth * kInterfaceHeight / (2 * room));
}

Vec2 ShowcaseCamera::Frame(float fightX, float aspect) const {
    aspect = std::max(aspect, 0.1f);
    const float hh = HalfHeight(aspect), halfWidth = hh * aspect;
    const float width = InterfaceWidth(aspect), room = Room(width, leftMargin);
    // The fight's place on the screen, as fractions of it.
    const float fx = (width - room + room * 0.5f) / width;
    const float fy = floorLine / kInterfaceHeight;
    // Shifts the camera so the fight appears in the middle of the room. With 1920 wide and a room
    // of 1420, fx is 1210 / 1920 = 0.63, so the camera stands 0.13 of the view's width to the left
    // of the fight.
    float cx = fightX - (fx - 0.5f) * 2 * halfWidth;
    // Keeps the view within the floor's ends: a floor from -20 to 20 and a halfWidth of 13.5 allow
    // -6.5 to 6.5. A view wider than the floor would turn the limits round, which clamp does not
    // allow, so it is centred instead.
    const float lo = floorLeft + halfWidth, hi = floorRight - halfWidth;
    cx = lo <= hi ? std::clamp(cx, lo, hi) : (floorLeft + floorRight) * 0.5f;
    // floorLine is measured from the bottom of the screen: 270 of 1080 gives 0.25 and puts the
    // camera half a half-height above the floor.
    return {cx, floorTop - (fy - 0.5f) * 2 * hh};
}

void ShowcaseCamera::LateUpdate() {
    float x = 0;
    // Covers a share of the distance each frame, capped at 1 so a long frame cannot overshoot.
    // With follow at 3 and a frame of 0.02 s that is 6 percent. When no fighter counts, the view
    // stays where it is.
    if (FightCentre(x)) x_ += (x - x_) * std::min(1.0f, follow * Time::deltaTime());
    const float aspect = static_cast<float>(Screen::width) / static_cast<float>(std::max(1, Screen::height));
    transform().localPosition = Frame(x_, aspect);
    if (ViewCamera* vc = GetComponent<ViewCamera>()) vc->orthographicSize = HalfHeight(aspect);
}

// ---- bounds ----

void ShowcaseFighterReset::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* o = other->gameObject();
    if (o->CompareTag("Stickman")) {
        // Either way both fighters go back, not just the one that fell. mode selects the shop's
        // preview instead of the showcase.
        if (mode) {
            if (ShopPlayer* sp = selectPlayer.get()) sp->ResetFighterPositions();
            return;
        }
        VisualMenu* v = visual.get();
        // BuildMenuShowcase does not set visual on its bounds; they find the VisualMenu on the
        // topmost parent.
        if (!v) {
            GameObject* root = gameObject();
            while (root->transform().parent()) root = root->transform().parent();
            v = root->GetComponent<VisualMenu>();
        }
        if (v) v->ResetFighterPositions();
        return;
    }
    // A weapon may touch the bound with a child part, so the check and the removal go to its
    // topmost object. Other things are left alone.
    GameObject* root = o;
    while (root->transform().parent()) root = root->transform().parent();
    if (root->GetComponent<Weapon>()) Destroy(o == root ? o : root);
}

// ---- building ----

VisualMenu* BuildMenuShowcase(Scene& scene, const ArenaOptions& opt, bool fighters) {
    GameObject* root = scene.CreateObject("VisualMenu");
    root->transform().localPosition = opt.center;
    auto* v = root->AddComponent<VisualMenu>();
    v->spawnFighters = fighters;
    if (fighters) {
        v->stickmanPrefab = Template::FromFile(Paths::Content("fighter.json"));
        v->shieldWeapon = Template::FromContent("weapons/hero/shield.json");
        // Gravity belongs to the scene's physics world, so the fighter template's value applies to
        // every body in the scene.
        scene.System<PhysicsWorld>().SetGravity(FighterGravity(v->stickmanPrefab));
    }
    auto* back = root->AddComponent<ShowcaseBackdrop>();
    back->center = opt.center;
    back->width = opt.width * 4;
    v->bg = back;
    const float half = opt.width * 0.5f;
    // All floors share one place; VisualMenu::Start leaves a single one active.
    for (int i = 0; i < showcase::kFloors; ++i) {
        const FloorLook& floorLook = kFloorLooks[i];
        GameObject* floor = scene.CreateObject("Floor" + std::to_string(i), root);
        floor->tag = "Ground";
        floor->layer = Layers::Ground;
        floor->transform().localPosition = {0, -1.5f};
        // Three high and centred at -1.5, so the walking surface lies exactly at the root's
        // height. The camera's floorTop relies on this, and the top strip's art ends there too:
        // 1.1 + 0.4 = 1.5 above the floor's centre.
        floor->AddComponent<BoxCollider>()->size = {opt.width, 3};
        Box(scene, floor, "Body", {0, -0.3f}, {opt.width, 2.4f}, floorLook.body, -10);
        // The ground under the floor, down past the bottom of any view: the arena is a plateau.
        Box(scene, floor, "Under", {0, -21.5f}, {opt.width, 40}, Shade(floorLook.body, 0.7f), -11);
        Box(scene, floor, "Top", {0, 1.1f}, {opt.width + 0.4f, 0.8f}, floorLook.top, -9);
        // One strip in the middle of each sixth: a width of 36 puts them at -15, -9 and so on to
        // 15, each 4 wide.
        for (int k = 0; k < 6; ++k)
            Box(scene, floor, "Trim", {-half + opt.width * (k + 0.5f) / 6.0f, -0.4f},
                {opt.width / 9.0f, 0.3f}, floorLook.trim, -9);
        v->visualGroundGroup.push_back(floor);
        v->floorBackdrops.push_back(i);
    }
    // Close enough to meet at once, far enough that neither starts inside the other's reach.
    GameObject* s1 = scene.CreateObject("Stick1Start", root);
    s1->transform().localPosition = {-5.5f, 0.2f};
    GameObject* s2 = scene.CreateObject("Stick2Start", root);
    s2->transform().localPosition = {5.5f, 0.2f};
    v->spot1 = s1;
    v->spot2 = s2;
    // Bounds: under the floor and beyond both ends. The bottom one is near enough that a fighter
    // who falls off an end is back in a moment.
    Bound(scene, root, "BoundBottom", {0, -9}, {opt.width * 4, 4});
    // The side bounds begin 12 beyond the floor's ends and the bottom one 7 below its surface.
    // FightCentre drops a fighter at 4 below, so the view has let go before the reset.
    Bound(scene, root, "BoundLeft", {-half - 14, 0}, {4, 60});
    Bound(scene, root, "BoundRight", {half + 14, 0}, {4, 60});
    if (opt.withCamera) {
        GameObject* cam = scene.CreateObject("ShowcaseCamera");
        auto* lens = cam->AddComponent<ViewCamera>();
        auto* view = cam->AddComponent<ShowcaseCamera>();
        // Without fighters the camera gets no showcase and rests on the middle of the floor.
        if (fighters) view->showcase = v;
        view->halfHeight = opt.viewHalfHeight;
        view->leftMargin = opt.leftMargin;
        view->floorLine = opt.floorLine;
        view->fightWidth = opt.fightWidth;
        view->floorTop = opt.center.y;
        view->floorLeft = opt.center.x - half;
        view->floorRight = opt.center.x + half;
        // A first placement for a 16:9 screen; LateUpdate replaces it using the real screen shape.
        cam->transform().localPosition = view->Frame(opt.center.x, 16.0f / 9.0f);
        lens->orthographicSize = view->HalfHeight(16.0f / 9.0f);
    }
    return v;
}

}  // namespace rb
