// What a fighter of this match sets off: the camera, the interface's bars and buttons, the daily
// missions; and what it may ask of the match (the endless continue, weapons from the pool).
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "match/Camera.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "match/MatchSpawner.h"
#include "progress/DailyMission.h"
#include "progress/GameConfig.h"
#include "weapons/Weapon.h"

namespace rb {

namespace {
// The HUD of this match, if the scene has one.
IngameUIController* Hud() {
    return IngameUIController::Instance();
}
}  // namespace

void MatchSpawner::WireFighter(Stickman& s) {
    Ref<GameplayController> self = &match_;
    Ref<Stickman> fighter = &s;

    s.hooks.interceptLethalHit = [self](Stickman& f) {
        GameplayController* gc = self.get();
        // Only the player's fighter in the endless run, and not one that fell out of the arena.
        if (!gc || !GameConfig::Instance() || MatchMode() != GameMode::ENDLESS || f.isBot || !f.hip ||
            f.hip->transform().position().y <= -40)
            return false;
        if (IngameUIController* hud = Hud()) hud->SetPlayerHealth(0);
        return gc->endless.OfferContinue(&f);
    };
    s.hooks.makeRandomWeapon = [self](Stickman& f) {
        if (GameplayController* gc = self.get()) gc->spawner.GiveRandomWeapon(&f);
    };
    s.hooks.makeWeapon = [self](Stickman& f, int id) {
        if (GameplayController* gc = self.get()) gc->spawner.GiveWeapon(&f, id);
    };
    s.hooks.registerWeapon = [self](Weapon* w) {
        if (GameplayController* gc = self.get()) gc->weapons.push_back(w);
    };

    s.onHurt.Add([](Stickman* victim, Stickman*, int damage, StickmanPart* part) {
        // The screen shakes when the player's fighter is hit.
        if (!victim->isBot)
            if (CameraShake* shake = CameraShake::Instance()) {
                float look = victim->movement ? static_cast<float>(victim->movement->look) : 1.0f;
                float m = damage / 10.0f;
                shake->AddShake({-Sign(look), 1}, m < 2 ? m : 1.9f);
            }
        // Knocking a bot's weapon out with a blow to its head.
        if (victim->isBot && Stickman::IsHeadPart(part) && victim->HasWeapon())
            AddDailyMission(DailyMission::HIT_HEAD, 1);
    });
    s.onHealthChanged.Add([self](Stickman* f) {
        GameplayController* gc = self.get();
        IngameUIController* hud = Hud();
        if (!gc || !hud) return;
        if (f->isBot)
            hud->SetEnemyHealth(gc->results.EnemyHealthRatio());
        else
            hud->SetPlayerHealth(f->HealthRatio());
    });
    // Only the player's own charge drives the skill bar; a bot's would overwrite it.
    s.onSkillCharge.Add([self](Stickman* f, float charge) {
        GameplayController* gc = self.get();
        IngameUIController* hud = Hud();
        if (gc && hud && gc->playerFighter.get() == f) hud->SetSpecialSkill(charge);
    });

    StickmanHolder* holder = s.holder.get();
    if (!holder) return;
    holder->onPickupWeapon.Add([fighter](Weapon*) {
        Stickman* f = fighter.get();
        if (!f || f->isBot) return;
        if (IngameUIController* hud = Hud()) hud->OnPickUpWeapon();
        AddDailyMission(DailyMission::PICKUP_WEAPON, 1);
    });
    holder->onHandEmpty.Add([fighter] {
        Stickman* f = fighter.get();
        if (!f || f->isBot) return;
        if (IngameUIController* hud = Hud()) hud->OnDropWeapon();
    });
}

}  // namespace rb
