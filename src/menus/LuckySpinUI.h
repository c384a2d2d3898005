#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/UiGraphic.h"

namespace rb {

class UiRect;
class UiLabel;
class UiButton;
class UiImage;
class MenuUI;

enum class SlotType { COIN = 0, HEALTH = 1, SHIELD = 2, BUFF = 3, WEAPON = 4, ALLBOOSTER = 5 };
const char* SlotTypeName(SlotType t);

// The wheel's face: one coloured wedge per slot, the first centred straight up, counter-clockwise.
class SpinWheel : public UiGraphic {
  public:
    std::vector<Color> wedges;
    void Paint(const ui::Paint& p) override;
};

// The rim lights around the wheel: lit with the sprite "spindenled", dark with "spindenledtat".
class SpinLights : public UiGraphic {
  public:
    std::string sprite = "spindenledtat";
    int bulbs = 20;
    void Paint(const ui::Paint& p) override;
};

// One slot of the prize wheel.
struct SpinSlot {
    SlotType sType = SlotType::COIN;
    int num = 0;
    int winrate = 0;        // weight, in percent points
    Ref<UiRect> transfrom;  // where the slot sits on the wheel
    Ref<UiRect> lightUp;    // its highlight, lit when it wins
    std::string ToString() const { return std::string(SlotTypeName(sType)) + ":" + std::to_string(num); }
};

// The lucky spin: a prize wheel paid with coins, a video, or free every freespinduration seconds
// of the game clock. The wheel turns a few times, then slows onto a slot drawn in advance.
class LuckySpinUI : public Component {
  public:
    std::vector<SpinSlot> slots;
    int spinPrice = 200;
    int freespinturns = 0;
    float freespinduration = 300;
    bool spinning = false;
    Ref<UiRect> wheel;
    Ref<UiLabel> lbTimeLeft;
    Ref<UiRect> groupTimer;
    Ref<UiRect> panel, popupPanel, tickicon;
    Ref<SpinLights> sprsang;  // the rim lights
    Ref<UiRect> groupPayToSpin, groupFreeSpin;
    Ref<UiRect> backButton;
    RoutineHandle spinningcoro;
    SpinSlot savePrize;
    int savePrizeIndex = -1;
    Ref<MenuUI> mUI;
    float baseSpeed = 750;
    int phase = 2;
    float spinSpeed = 0;
    Vec2 toPointerDirection{0, 1};
    Ref<UiLabel> healBooster, shieldBooster, killBooster, weaponBooster;

    static LuckySpinUI* Instance();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowLuckySpin();
    void HideLuckySpin();
    void HidePopup();
    void SpinWithCoin();
    void SpinWithVideo();
    void SpinWithFree();

    void StartSpin(bool free);
    int RandomPrizeIndex();
    SpinSlot RandomPrize();
    // The slot a draw r (0 to 98) picks from weights, in order; slot 0 when the weights run out.
    static int PrizeIndexFor(const std::vector<int>& weights, int r);
    void Reward(const SpinSlot& prize);
    void ShowTimeLeft();
    void SetBoosters(int heal, int shield, int buff, int weapon);
    // "[b]" + minutes:seconds, each at least two digits.
    static std::string FormatTimeLeft(int secs);
    // The game clock the free spin counts on.
    static double Now();
    // The angle in degrees from the pointer to a slot, 0 when it sits right under it.
    float AngleToPointer(int slot) const;

  private:
    Routine Countdown();
    Routine Spinning(SpinSlot prize, bool free);
    void RotateWheel(float degrees);
    void GrantOnce();
    void ShowGroups(bool pay, bool free);
    float wheelDegrees_ = 0;
    bool prizeGranted_ = true;
    bool spinIsFree_ = false;
    bool popupShownThisTime_ = false;
    RoutineHandle countdown_;
};

}  // namespace rb
