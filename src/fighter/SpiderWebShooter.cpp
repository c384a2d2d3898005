/*
 * Fires a projectile from a fighter's hand once its special attack is charged. Awake settles the
 * audio source, muzzle and owner, each with a fallback or a search from the fighter's root. Shoot
 * then reads the charge that Stickman::FixedUpdate builds up, spends it, plays the sounds and
 * launches the bullet.
 */
#include "fighter/SpiderWebShooter.h"

#include <algorithm>

#include "fighter/FighterRefs.h"
#include "fighter/FighterVoice.h"
#include "fighter/Stickman.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "progress/GameConfig.h"
#include "weapons/Bullet.h"

namespace rb {

void SpiderWebShooter::Configure(const nlohmann::json& j) {
    endName_ = json::String(j, "end", endName_);
    clip_ = json::String(j, "clip", clip_);
    // A negative damage from the template becomes 0.
    damage = std::max(0, json::Int(j, "damage", damage));
    if (j.contains("bullet")) bulletPrefab = Template::FromContent(json::String(j, "bullet"));
}

void SpiderWebShooter::Awake() {
    if (!auS) auS = GetComponent<AudioSource>();
    if (!auS) auS = gameObject()->AddComponent<AudioSource>();
    if (!clip_.empty()) auS->clip = AudioClip{clip_};
    if (!endPos) endPos = FindInFighter(gameObject(), endName_);
    // With no marker of that name the shot leaves from this object itself.
    if (!endPos) endPos = gameObject();
    if (!stickman)
        if (GameObject* root = FighterRoot(gameObject())) stickman = root->GetComponent<Stickman>();
}

void SpiderWebShooter::Shoot() {
    Stickman* owner = stickman.get();
    // Not charged.
    if (!owner || owner->DelayShoot() < owner->specialAttackTime) return;
    // The charge is spent before the remaining checks, so a second call in the same moment stops
    // at the test above.
    owner->SetDelayShoot(0);
    if (!owner->IsAlive()) {
        // Drops pending calls scheduled under this name, so a dead owner's shooter does not keep
        // firing.
        CancelInvoke("Shoot");
        return;
    }
    if (FighterVoice::SoundOn()) {
        GameConfig* cfg = GameConfig::Instance();
        const float v = GameConfig::Sound() * (cfg ? cfg->soundMultiplier : 1.0f);
        if (AudioSource* a = auS.get(); a && !a->clip.empty()) {
            a->volume = v;
            a->PlayOneShot(a->clip);
        }
        if (FighterVoice* voice = owner->voice.get()) voice->PlayWebShot();
    }
    // The wrist points along the forearm's -y; bullets fly along their own +x.
    if (bulletPrefab.empty()) {
        LogWarning("hand shooter on '", gameObject()->name, "' has no projectile");
        return;
    }
    // At rotation 0 the forearm's -y points straight down; turning the bullet by -90 degrees
    // points its +x the same way.
    const float rot = endPos->transform().rotation() - kPi / 2;
    GameObject* o = Instantiate(bulletPrefab, endPos->transform().position(), rot);
    if (Bullet* b = o ? o->GetComponent<Bullet>() : nullptr) {
        b->shooter = owner;
        b->SetVelocity();
        b->damage = damage;
    }
    ++shots;
}

}  // namespace rb
