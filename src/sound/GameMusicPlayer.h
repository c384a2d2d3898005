#pragma once
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"

namespace rb {

// Background music and the interface's one-shot sounds; one for the whole run of the game.
class GameMusicPlayer : public Component {
  public:
    ClipList clips{{"match"}, {"match2"}};
    ClipList menuClips{{"menu"}};
    AudioClip selectFighterClip{"select"};
    Ref<AudioSource> source, soundSource;
    int playing = 0;
    bool advanceTrack = false;  // when the clip playing ends, the next match clip follows
    bool paused = false;        // stopped by PauseMusic until NextClip or a new screen
    AudioClip dailyClip{"coins_many"}, buttonClip{"button"}, noMoneyClip{"no_money"}, boosterClip{"pickup"},
        unlockClip{"spin_win"}, coinClip{"coin"}, dragWorldClip{"spin_tick"}, spinRewardClip{"spin_win"},
        dialogClip{"button"}, sceneChangeClip{"swing"};

    static GameMusicPlayer* Instance();
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void StartBgMenu();
    void PlayMusicSelectCharacter();
    void PlayClip();
    void NextClip();
    void PauseMusic();
    void ChangeVolume(float value);
    float Volume() const;
    void SetVolume(float v) { ChangeVolume(v); }

    void PlayDailyBonusSound() { OneShot(dailyClip); }
    void PlayDialogSound() { OneShot(dialogClip); }
    void PlaySceneChangeSound() { OneShot(sceneChangeClip); }
    void PlayButtonSound() { OneShot(buttonClip); }
    void PlayNotEnoughMoneySound() { OneShot(noMoneyClip); }
    void PlayBuyBoosterSound() { OneShot(boosterClip); }
    void PlayUnlockSound() { OneShot(unlockClip); }
    void PlayCoinSound() { OneShot(coinClip); }
    void PlayDragSound() { OneShot(dragWorldClip); }
    void PlaySpinReward() { OneShot(spinRewardClip); }

  private:
    void OneShot(const AudioClip& c);
    void Switch(const AudioClip& c);
    int volumeListener_ = 0;
};

}  // namespace rb
