/*
 * Keeps a fighter's appearance in step with its state, and dresses fighters as heroes. Awake finds
 * the named child objects and subscribes to the Stickman's events; from then on health, damage,
 * shield, buff and knock-out events drive the private and public Show methods. hitColor and
 * handColor are the shared state: the colour setters store them and ShowHealth blends between
 * them. ApplyHero works from outside the component, writing a hero's row into the fighter, its
 * movement and its looks, and it scales forces that must already be set.
 */
#include "fighter/FighterLooks.h"

#include <iterator>

#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/render/Sprite.h"
#include "progress/HeroTable.h"

namespace rb {

namespace {
template <class T>
Ref<T> FindChild(GameObject* root, const char* name) {
    GameObject* o = root->transform().Find(name);
    return o ? Ref<T>(o) : Ref<T>();
}

constexpr Color Rgb(int r, int g, int b) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1);
}
const Color kGrey(0.5f, 0.5f, 0.5f, 1);
}  // namespace

const CostumeRow* CostumeFor(int costume) {
    // Static storage keeps the returned pointer valid after the call. The two numbers after the
    // belt colour differ where a bot wears something else: row 1 shows costume 1 on the player and
    // 14 on a bot.
    static const CostumeRow kCostumeRows[] = {
        {Rgb(166, 68, 53), Rgb(163, 68, 50), false, {}, 0, 0},
        {Rgb(122, 122, 122), Rgb(146, 165, 172), false, {}, 1, 14},
        {Rgb(60, 109, 125), Rgb(56, 107, 124), true, Rgb(15, 23, 37), 2, 2},
        {Rgb(134, 155, 174), Rgb(134, 155, 174), true, Rgb(65, 65, 68), 3, 3},
        {Rgb(130, 105, 79), Rgb(130, 105, 79), false, {}, 4, 4},
        {Rgb(98, 98, 85), Rgb(98, 98, 85), false, {}, 5, 5},
        {Rgb(125, 103, 90), Rgb(125, 103, 90), false, {}, 6, 6},
        {Rgb(24, 103, 19), Rgb(123, 123, 123), false, {}, 7, 7},
        {Rgb(165, 109, 76), Rgb(165, 109, 76), false, {}, 8, 8},
        {Rgb(87, 81, 142), Rgb(163, 162, 174), false, {}, 9, 9},
        {Rgb(251, 53, 53), Rgb(114, 29, 29), true, Color::White(), 10, 13, false, kGrey},
        {Rgb(218, 133, 59), Rgb(94, 113, 113), false, {}, 12, 11, true},
    };
    // The costume number is the row's index, so 0 to 11 give a row, while -1 and 12 or more give
    // null, which callers must handle.
    if (costume < 0 || costume >= static_cast<int>(std::size(kCostumeRows))) return nullptr;
    return &kCostumeRows[costume];
}

// ---- the component ----

void FighterLooks::Awake() {
    if (!stickman) stickman = GetComponent<Stickman>();
    GameObject* root = gameObject();
    auto named = [&](Ref<GameObject>& field, const char* name) {
        // A reference that was set before Awake is kept; the search by name only fills the empty
        // ones.
        if (!field) field = FindChild<GameObject>(root, name);
    };
    named(costumePack, "costumepack");
    named(heroCostumePack, "costumehero");
    named(buffGlow, "x2Effect");
    named(buffGlow2, "x2Effect1");
    named(sleepMarker, "stickngu");
    named(dazedMarker, "stickthuoc");
    named(alertMarker, "stickchamthan");
    named(playerMarker, "shower");
    // The flag keeps a second Awake from adding the handlers twice, which would show two numbers
    // for one hit.
    if (Stickman* s = stickman.get(); s && !subscribed_) Subscribe(*s);
}

void FighterLooks::Subscribe(Stickman& s) {
    subscribed_ = true;
    // The handlers capture a Ref instead of this and test it on every call, so an event raised
    // after the component is gone does nothing.
    Ref<FighterLooks> self = this;
    s.onHealthChanged.Add([self](Stickman*) {
        if (FighterLooks* l = self.get()) l->ShowHealth();
    });
    s.onDamaged.Add([self](Stickman*, int damage, StickmanPart* part) {
        if (FighterLooks* l = self.get()) l->ShowDamage(damage, part);
    });
    s.onShieldChanged.Add([self](Stickman* f) {
        if (FighterLooks* l = self.get()) l->ShowShield(f->shieldCharges > 0);
    });
    s.onShieldHit.Add([self](Stickman*) {
        if (FighterLooks* l = self.get()) {
            // The earlier flash must end first. With a second hit 0.2 s after the first, the old
            // routine would turn the shield white only 0.1 s into the new flash.
            l->shieldFlash_.Stop();
            if (auto* spr = l->shieldSprite.get()) spr->color = Color::Red();
            l->shieldFlash_ = l->StartCoroutine(l->FlashShield());
        }
    });
    s.onBoosterApplied.Add([self](Stickman*, BoosterKind kind) {
        if (FighterLooks* l = self.get(); l && kind == BoosterKind::HitBuff) l->ShowBuff(true);
    });
    s.onHitBuffEnded.Add([self](Stickman*) {
        if (FighterLooks* l = self.get()) l->ShowBuff(false);
    });
    s.onKnockedOut.Add([self](Stickman*) {
        if (FighterLooks* l = self.get()) l->ShowPlayerMarker(false);
    });
}

void FighterLooks::ShowDamage(int damage, StickmanPart* part) {
    if (!part) return;
    part->ShowHit();
    // The part has already flashed by now, so 999 damage still flashes but shows no number, while
    // 998 shows both.
    if (damage > 998 || damageNumber.empty()) return;  // a kill outright shows no number
    if (GameObject* label = Instantiate(damageNumber, part->transform().position(), 0))
        if (auto* number = label->GetComponent<DamageNumber>()) number->Show(damage);
}

void FighterLooks::ShowShield(bool up) {
    SpriteRenderer* spr = shieldSprite.get();
    if (!spr) return;
    spr->gameObject()->SetActive(up);
    // Raising the shield also clears a red left over from a flash.
    if (up) spr->color = Color::White();
}

Routine FighterLooks::FlashShield() {
    co_await WaitForSeconds{0.3};
    // The sprite is looked up again after the wait, since it may have gone in the meantime.
    if (auto* spr = shieldSprite.get()) spr->color = Color::White();
}

void FighterLooks::ShowBuff(bool on) {
    if (buffGlow) buffGlow->SetActive(on);
    if (buffGlow2) buffGlow2->SetActive(on);
}

void FighterLooks::ShowAlert() {
    ShowMarker(alertMarker.get(), true);
    Invoke("HideAlert", 0.8, [this] { ShowMarker(alertMarker.get(), false); });
}

bool FighterLooks::Alerted() const {
    // The marker's own active flag is the alert state, so a fighter without an alert marker never
    // reads as alerted, even just after ShowAlert.
    return alertMarker && alertMarker->activeSelf();
}

void FighterLooks::ShowPlayerMarker(bool on) {
    ShowMarker(playerMarker.get(), on);
}

void FighterLooks::ShowMarker(GameObject* marker, bool on) {
    if (marker) marker->SetActive(on);
}

void FighterLooks::SetColor(Color c, Color hit) {
    if (Stickman* s = stickman.get())
        for (auto& p : s->parts)
            if (StickmanPart* part = p.get()) part->SetColor(c);
    handColor = c;
    // The tint gets the full-health colour whatever the health is now; the next ShowHealth blends
    // it again.
    if (auto* t = healthTint.get()) t->color = c;
    hitColor = hit;
}

void FighterLooks::SetHeroColors(Color body, Color upArm, Color downArm, Color upLeg, Color downLeg,
                                 Color head, Color hit) {
    // A case-sensitive search anywhere in the name: "LeftLowerArm" contains "LowerArm" and gets
    // downArm. A part that matches none of the words keeps its colour.
    auto has = [](const std::string& n, const char* w) { return n.find(w) != std::string::npos; };
    if (Stickman* s = stickman.get())
        for (auto& p : s->parts) {
            StickmanPart* part = p.get();
            if (!part) continue;
            const std::string& n = part->gameObject()->name;
            // The lower limbs' names are tested before "Arm" and "Leg" that they contain.
            if (has(n, "Hip") || has(n, "Neck") || has(n, "Torso"))
                part->SetColor(body);
            else if (has(n, "Elbow") || has(n, "LowerArm") || has(n, "Forearm"))
                part->SetColor(downArm);
            else if (has(n, "Arm"))
                part->SetColor(upArm);
            else if (has(n, "Knee") || has(n, "LowerLeg") || has(n, "Shin"))
                part->SetColor(downLeg);
            else if (has(n, "Leg"))
                part->SetColor(upLeg);
            else if (has(n, "Head"))
                part->SetColor(head);
        }
    // The lower arm's colour becomes the full-health end of the tint, so later ShowHealth calls
    // blend toward it.
    if (auto* t = healthTint.get()) t->color = downArm;
    handColor = downArm;
    hitColor = hit;
}

void FighterLooks::SetCostume(int id) {
    if (id < 0) return;
    GameObject* pack = costumePack.get();
    int count = pack ? static_cast<int>(pack->transform().childCount()) : 0;
    // The check comes before any child is switched, so a bad id leaves the present costume on.
    // Without a pack the count is 0 and every id from 0 up ends here.
    if (id >= count) {
        LogWarning("Need add more costume");
        return;
    }
    for (int i = 0; i < count; ++i) pack->transform().GetChild(i)->SetActive(i == id);
}

void FighterLooks::SetHeroCostume(int heroId) {
    GameObject* pack = heroCostumePack.get();
    if (!pack) return;
    int count = static_cast<int>(pack->transform().childCount());
    // Unlike SetCostume, this hides everything before checking the id, so an unknown hero ends
    // with no hero costume shown.
    for (int i = 0; i < count; ++i) pack->transform().GetChild(i)->SetActive(false);
    if (heroId >= 0 && heroId < count)
        pack->transform().GetChild(heroId)->SetActive(true);
    else
        LogWarning("no hero costume ", heroId);
}

void FighterLooks::ShowHealth() {
    const Stickman* s = stickman.get();
    // At a health ratio of 0.25 the tint is a quarter of the way from hitColor to handColor.
    if (auto* t = healthTint.get(); t && s) t->color = Color::Lerp(hitColor, handColor, s->HealthRatio());
}

// ---- dressing ----

void ApplyHero(Stickman& s, const HeroRow& hero, const HeroDressing& how) {
    s.heroId = hero.id;
    FighterLooks* looks = s.looks.get();
    if (looks) looks->SetHeroCostume(hero.id);
    if (looks && looks->belt) looks->belt->gameObject()->SetActive(false);
    // Maximum and current health are set together, so the hero starts full, which agrees with the
    // full-health tint that the colour setters paint below.
    if (how.health) s.currentHealth = s.maxHealth = hero.Health(how.level);
    if (how.damage) s.unarmedAttackDamage = hero.Damage(how.level);
    const HeroColours& c = hero.colours;
    if (looks) {
        if (hero.plainColouring)
            looks->SetColor(c.body, c.hit);
        else
            looks->SetHeroColors(c.body, c.upArm, c.downArm, c.upLeg, c.downLeg, c.head, c.hit);
    }
    if (hero.skillReady) {
        s.specialAttackTime = 1;
        s.SetDelayShoot(1);
    }
    if (how.forces)
        if (StickmanMovement* m = s.movement.get()) {
            // Multiplying keeps the size scaling that MakeFighter put into the forces. It also
            // means one call per fighter: a factor of 1.2 applied twice gives 1.44.
            m->jumpForce *= hero.jumpFactor;
            m->attackForce *= hero.attackFactor;
        }
    if (hero.claws) {
        if (s.claw1) s.claw1->SetActive(true);
        if (s.claw2) s.claw2->SetActive(true);
        ProtectHead(&s);
    }
    // A null pointer and an empty template both leave the holder's present fallback weapon as it
    // is.
    if (how.ownWeapon && !how.ownWeapon->empty() && s.holder) s.holder->currentWeaponSkill = *how.ownWeapon;
}

// Needs a fighter, not null; one without a head, or whose head has no StickmanPart, is left
// unchanged.
void ProtectHead(Stickman* s) {
    if (s->head)
        if (auto* p = s->head->GetComponent<StickmanPart>()) p->canGetHit = false;
}

}  // namespace rb
