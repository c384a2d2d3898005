#pragma once
#include <functional>

#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class Controller;
class RatePrompt;
struct MapData;
enum class GameMode : int;

// The result card: for a level the title, the missions with their checks, the stars one by one and
// the next/retry/home row; for the endless run the kills, the best and a video for coins; for a
// trial the world's price to unlock it. After a level's stars it may hand over to the rating
// request.
class ResultPanel : public Component {
  public:
    // Shows the part of the card for the mode (the card itself is shown by the screen's owner).
    void ShowMode(GameMode mode);
    // A finished level: done[i] is each mission's own judgement, counted only for a win.
    void ShowLevel(const MapData* level, const bool done[3], bool win);
    void ShowEndless(int kills, int best, bool newBest);
    void ShowTrial(bool win, int price);
    // A level's card asks for a rating after its stars; the next match starts without the ask.
    void ClearRateAsk() { rateAskPending = false; }
    // The music stops for the losing jingle.
    void PlayLoseJingle();

    // ---- buttons ----
    void WatchVideoForCoins();
    void LeaveTrial();
    void UnlockTriedWorld();

    // Plays a rewarded video and calls back when the reward is earned (tests; when empty the ads
    // bridge does).
    std::function<void(std::function<void()> onReward)> showRewardedVideo;

    Ref<UiRect> panel;
    Ref<UiLabel> title;
    Ref<UiRect> levelGroup, endlessGroup, trialGroup;
    Ref<UiRect> winRays, winRibbon, loseRibbon;
    Ref<UiScaleTween> cardIn;
    Ref<UiLabel> missionLines[3];
    Ref<UiImage> missionChecks[3];
    Ref<UiImage> starSlots[3];  // their "Lit" child is the earned star
    Ref<UiScaleTween> starIn[3], starIdle[3];
    Ref<UiRect> buttonRow;        // home, restart, next level
    Ref<UiButton> rowButtons[3];  // in that order
    Ref<UiButton> nextButton;     // the last of them
    Vec2 twoButtonSlots[2]{{-185, 0}, {185, 0}};
    Vec2 threeButtonSlots[3]{{-360, 0}, {0, 0}, {360, 0}};
    Ref<UiLabel> killsLabel, bestLabel;
    Ref<UiButton> videoButton;
    Ref<UiLabel> priceLabel;
    Ref<RatePrompt> rate;
    Ref<Controller> controls;  // the scene's when unset
    Ref<AudioSource> voice;
    AudioClip loseJingle{"lose_jingle"};
    ClipList starSounds{{"star"}, {"star"}, {"star"}};

    // What the card shows, readable without drawing it.
    int starsEarned = 0;  // stars of the level's result
    int starsLit = 0;     // of them, lit so far
    int worldPrice = 0;   // the trial's unlock price
    bool rateAskPending = false;

  private:
    void PlaceButtons(bool withNext);
    Routine LightStars(int count);
    RoutineHandle starRoutine_;
    int starSoundsPlayed_ = 0;
};

}  // namespace rb
