#include "fighter/FighterLooks.h"

#include <iterator>

#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "platform/core/Template.h"
#include "platform/render/Sprite.h"
#include "progress/HeroTable.h"

namespace rb {

namespace {
constexpr Color Rgb(int r, int g, int b) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1);
}
const Color kGrey(0.5f, 0.5f, 0.5f, 1);
}  // namespace

const CostumeRow* CostumeFor(int costume) {
    static const CostumeRow rows[] = {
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
    if (costume < 0 || costume >= static_cast<int>(std::size(rows))) return nullptr;
    return &rows[costume];
}

void ApplyHero(Stickman& s, const HeroRow& hero, const HeroDressing& how) {
    s.heroID = hero.id;
    s.SetCostumeHero(hero.id);
    if (s.dai) s.dai->gameObject()->SetActive(false);
    if (how.health) s.currentHealth = s.maxHealth = hero.Health(how.level);
    if (how.damage) s.unarmedAttackDamage = hero.Damage(how.level);
    const HeroColours& c = hero.colours;
    if (hero.plainColouring)
        s.SetColor(c.body, c.hit);
    else
        s.SetColorSpecial(c.body, c.upArm, c.downArm, c.upLeg, c.downLeg, c.head, c.hit);
    if (hero.skillReady) {
        s.specialAttackTime = 1;
        s.SetDelayShoot(1);
    }
    if (how.forces)
        if (StickmanMovement* m = s.movement.get()) {
            m->jumpForce *= hero.jumpFactor;
            m->attackForce *= hero.attackFactor;
        }
    if (hero.claws) {
        if (s.claw1) s.claw1->SetActive(true);
        if (s.claw2) s.claw2->SetActive(true);
        ProtectHead(&s);
    }
    if (how.ownWeapon && !how.ownWeapon->empty() && s.Holder) s.Holder->CurrentWeaponSkill = *how.ownWeapon;
}

void ProtectHead(Stickman* s) {
    if (s->head)
        if (auto* p = s->head->GetComponent<StickmanPart>()) p->canGetHit = false;
}

}  // namespace rb
