#pragma once
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"

namespace rb {

// Background music and the interface's one-shot sounds; one for the whole run of the game.
class GameMusicPlayer : public Component {
  public:
    ClipList clips{{"match"}, {"match2"}};
    ClipList menuclip{{"menu"}};
    AudioClip selectPlayclip{"select"};
    Ref<AudioSource> source, soundSource;
    int playing = 0;
    bool chekNext = false;
    bool Chekpause = false;
    AudioClip dailyClip{"coins_many"}, buttonClip{"button"}, noMoneyClip{"no_money"}, boosterClip{"pickup"},
        unlockClip{"spin_win"}, coinClip{"coin"}, dragWorldClip{"spin_tick"}, spinRewardClip{"spin_win"},
        ShowDialog{"button"}, ChuyenCanh{"swing"};

    static GameMusicPlayer* instance();
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void StartBgMenu();
    void PlayMusicSelectCharacter();
    void PlayClip();
    void NextClip();
    void PauseMusic();
    void ChangeVolume(float value);
    float volume() const;
    void SetVolume(float v) { ChangeVolume(v); }

    void PlayDailyBonusSound() { OneShot(dailyClip); }
    void ShowDialogAll() { OneShot(ShowDialog); }
    void ChuyenCanhGame() { OneShot(ChuyenCanh); }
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
