#pragma once
#include <functional>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace rb {

class Stickman;
class UiRect;
class UiLabel;
class UiButton;
class UiFillBar;
class UiScaleTween;
class GameObject;

// Plays a rewarded video. Returns false when none can be shown now; otherwise calls done once, on
// the main thread, with true when the video rewarded and false when it closed without a reward.
using RewardedVideoFn = std::function<bool(std::function<void(bool rewarded)> done)>;

// The endless run's one continue: when the player's fighter would die, the offer counts down and
// lets the player come back for coins or for a rewarded video; declining ends the run.
// The interface draws it from the fields below and binds its buttons to the three operations.
class EndlessContinuePanel : public Component {
  public:
    // Set by the ad layer; empty means no rewarded video is available.
    static inline RewardedVideoFn rewardedVideo;

    bool panel = false;  // the offer is on screen
    float vongShow = 1;  // countdown ring fill, 1 down to 0
    std::string lbTime, killsText, best;
    float totalTime = 5;
    double openTime = 0;
    int timesoundSound = 4;  // next whole second to beep at
    Ref<Stickman> s;         // the fallen fighter
    bool makesureshowing = false;
    int respawnPrice = 200;
    bool watchingVideo = false;  // a rewarded video runs: the countdown holds
    bool btCoin = false, btVideo = false, btnoThank = false;
    AudioClip timesound{"beep_low"};
    Ref<AudioSource> soundSource;
    int respawns = 0;  // continues taken in this match

    void Awake() override;
    void FixedUpdate() override;

    void ShowPanel(Stickman* fallen);
    void RespawnWithCoin();
    void RespawnWithVideo();
    void NoThanks();
    void Respawn();
    void HidePanel(bool count);
    void ForceHide();
    bool IsOpen() const { return open_; }

  private:
    Routine ShowAfterFall();
    void Beep();
    void RestartTraps();
    RoutineHandle showing_;
    bool open_ = false;  // from ShowPanel until the offer is answered
    double videoStartedAt_ = 0;
};

// The offer's card over the frozen arena: the countdown (a number in a shrinking ring), the score,
// and the ways on: pay coins, watch a video, or decline. Drawn from the match's offer every frame;
// its buttons call the offer's operations.
class ContinueOfferView : public Component {
  public:
    Ref<UiRect> panel, card;
    Ref<UiFillBar> ring;
    Ref<UiLabel> number, kills, best, price;
    Ref<UiButton> coins, video, decline;
    Ref<UiScaleTween> cardIn, numberBeat;

    void Update() override;
    // The match's offer, or none.
    static EndlessContinuePanel* Offer();

  private:
    bool shown_ = false;
    std::string lastNumber_;
};

// Builds the card on a match screen canvas, hidden until an offer opens.
ContinueOfferView* BuildContinueOffer(GameObject* canvas);

}  // namespace rb
