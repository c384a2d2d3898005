/*
 * Plays a fighter's sounds through up to three audio sources, for hits, steps and attacks. Awake
 * assigns the sources and subscribes to the knock-out, which plays the death cry; FixedUpdate
 * times a hero's screams, and the other Play methods are called from outside. Each sound first
 * passes through Ready, which refuses it when muted and otherwise sets the source's volume.
 */
#include "fighter/FighterVoice.h"

#include "fighter/Stickman.h"
#include "platform/core/Engine.h"
#include "progress/GameConfig.h"
#include "progress/HeroTable.h"

namespace rb {

namespace {
// Draws from the engine's random sequence only when there is a clip to pick.
const AudioClip* Pick(const ClipList& clips) {
    // The result points into the caller's list, so that list must outlive it; PlayDeath and
    // PlayHeroCry hold theirs in a local for this reason.
    if (clips.empty()) return nullptr;
    return &clips[Engine::current().random().Range(0, static_cast<int>(clips.size()))];
}

ClipList Clips(const std::vector<std::string>& names) {
    ClipList clips;
    for (const std::string& name : names) clips.push_back(AudioClip{name});
    return clips;
}
}  // namespace

void FighterVoice::Awake() {
    if (!stickman) stickman = GetComponent<Stickman>();
    sources.clear();
    for (auto* a : gameObject()->GetComponentsInChildren<AudioSource>(true)) sources.push_back(a);
    // Roles left empty are filled by position. A fighter with only two sources gets no attack
    // source, so its swings, punches, claws, web shots and hero cries stay silent.
    if (!hitSource && !sources.empty()) hitSource = sources[0];
    if (!stepSource && sources.size() > 1) stepSource = sources[1];
    if (!attackSource && sources.size() > 2) attackSource = sources[2];
    if (Stickman* s = stickman.get(); s && !subscribed_) {
        subscribed_ = true;
        Ref<FighterVoice> self = this;
        s->onKnockedOut.Add([self](Stickman*) {
            if (FighterVoice* v = self.get()) v->PlayDeath();
        });
    }
}

void FighterVoice::FixedUpdate() {
    Stickman* s = stickman.get();
    const HeroRow* h = s ? s->Hero() : nullptr;
    if (!h || h->scream.empty()) return;
    screamDelay -= Time::deltaTime();
    if (screamDelay > 0) return;
    // The next delay is drawn before the sound check, so a muted scream still takes its draw and
    // keeps its timing.
    screamDelay = static_cast<float>(Engine::current().random().Range(h->screamMin, h->screamMax));
    if (Ready(hitSource.get())) hitSource->PlayOneShot(AudioClip{h->scream});
}

bool FighterVoice::SoundOn() {
    return GameConfig::Sound() > 0;
}

bool FighterVoice::Ready(AudioSource* s, float factor) const {
    if (!s || !SoundOn()) return false;
    GameConfig* cfg = GameConfig::Instance();
    // Sound at 0.5, a multiplier of 0.8 and a factor of 0.5 give a volume of 0.2. The value stays
    // on the source until the next Ready, so a cry's own volume does not carry over to the
    // following swing.
    s->volume = GameConfig::Sound() * (cfg ? cfg->soundMultiplier : 1.0f) * factor;
    return true;
}

ClipList FighterVoice::HeroDeathClips() const {
    const Stickman* s = stickman.get();
    const HeroRow* h = s ? s->Hero() : nullptr;
    // A hero without death clips of its own falls back on the plain fighter's.
    if (!h || h->deathClips.empty()) return deathClips;
    return Clips(h->deathClips);
}

void FighterVoice::PlayDeath() {
    if (!Ready(hitSource.get())) return;
    const ClipList clips = HeroDeathClips();
    if (const AudioClip* c = Pick(clips)) hitSource->PlayOneShot(*c);
}

void FighterVoice::PlayJump() {
    if (Ready(stepSource.get())) stepSource->PlayOneShot(jumpClip);
}

void FighterVoice::PlayStep() {
    if (Ready(stepSource.get())) stepSource->PlayOneShot(stepClip, 0.5f);
}

void FighterVoice::PlayPunch() {
    // Sets only the attack source's volume; the punch plays at the hit source's own volume.
    if (!Ready(attackSource.get()) || !hitSource) return;
    if (const AudioClip* c = Pick(punchClips)) hitSource->PlayOneShot(*c);
}

void FighterVoice::PlaySwing() {
    if (!Ready(attackSource.get())) return;
    const Stickman* s = stickman.get();
    if (s && s->HasWeapon()) {
        if (const AudioClip* c = Pick(bladeSwingClips)) attackSource->PlayOneShot(*c);
    } else {
        attackSource->PlayOneShot(punchSwingClip);
    }
}

void FighterVoice::PlayClaws() {
    if (Ready(attackSource.get())) attackSource->PlayOneShot(clawClip);
}

void FighterVoice::PlayWebShot() {
    if (Ready(attackSource.get())) attackSource->PlayOneShot(webShotClip);
}

void FighterVoice::PlayHeroCry() {
    const Stickman* s = stickman.get();
    const HeroRow* h = s ? s->Hero() : nullptr;
    if (!h || h->cries.empty()) return;
    const ClipList clips = Clips(h->cries);
    // Ready comes before Pick, so a cry that cannot be heard takes nothing from the random
    // sequence.
    if (Ready(attackSource.get(), h->cryVolume)) {
        if (const AudioClip* c = Pick(clips)) attackSource->PlayOneShot(*c);
    }
}

}  // namespace rb
