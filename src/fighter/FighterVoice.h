#pragma once
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"

namespace rb {

class Stickman;

// What a fighter sounds like: steps and jumps, swings and landed punches, the claws and web shots,
// a hero's battle cries and screams, and the death cry when the fighter goes down. It sits beside
// the Stickman and hears of the death through its events; movement asks it for the rest.
class FighterVoice : public Component {
  public:
    Ref<Stickman> stickman;
    Ref<AudioSource> hitSource, stepSource, attackSource;
    std::vector<Ref<AudioSource>> sources;  // every audio source in the fighter, in tree order
    AudioClip stepClip{"land"}, jumpClip{"jump"}, punchSwingClip{"swing"};
    ClipList punchClips{{"hit1"}, {"hit2"}, {"hit3"}};
    ClipList deathClips{{"death1"}, {"death2"}};
    ClipList bladeSwingClips{{"swing_blade1"}, {"swing_blade2"}};
    // The hand shooters' voice and the claws' swing (a hero's cries and death clips are in its row).
    AudioClip webShotClip{"web_shot"}, clawClip{"claws"};
    float screamDelay = 5;  // seconds to a screaming hero's next scream

    void Awake() override;
    void FixedUpdate() override;

    void PlayDeath();
    void PlayJump();
    void PlayStep();
    void PlayPunch();  // an unarmed strike lands
    void PlaySwing();  // an arm or a blade swings
    void PlayClaws();
    void PlayWebShot();
    // One of the hero's battle cries; none for the plain fighter and a hero without any.
    void PlayHeroCry();
    static bool SoundOn();

  private:
    // Sets the source to the settings' volume; false when there is no source or sound is off.
    bool Ready(AudioSource* s, float factor = 1) const;
    ClipList HeroDeathClips() const;
    bool subscribed_ = false;
};

}  // namespace rb
