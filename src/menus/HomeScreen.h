#pragma once
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rb {

class UiButton;
class UiLabel;
class UiRect;
class UiSlider;
class UiScaleTween;
class MenuNewMultiLanguage;
class EnergyTimer;
class Scene;
class Engine;

// The home screen: the two play routes, the shop, the settings panel and the free coin gift.
class HomeScreen : public Component {
  public:
    static constexpr int kGiftCoins = 200;
    static constexpr int kVideoGiftCoins = 4 * kGiftCoins;
    static constexpr float kClickDelay = 0.3f;

    Ref<UiSlider> soundBar, musicBar;
    Ref<UiScaleTween> btPlay, btShop, btstoy;  // press tweens of Play, Shop and Story
    Ref<UiButton> btPlayButton;
    Ref<UiLabel> showTimeGift;  // the gift countdown
    Ref<UiLabel> bestScoreLabel;
    Ref<UiRect> homePanel, settingPanel;
    Ref<UiRect> objDanhnhau;  // the fight on the home screen
    Ref<UiButton> btGift;
    Ref<UiRect> giftFigure;  // what the gift button's clips move
    Ref<UiRect> giftDialog;  // the gift dialog ("showgift" tweens under it)
    Ref<UiLabel> lbLanguage;
    Ref<UiRect> namegame;  // the title
    Ref<MenuNewMultiLanguage> loadLanguage;
    Ref<EnergyTimer> timer;

    // The pack shop's coin button, which lives with the shop window: the shop installs this to
    // show or hide it while a home panel covers the screen. Unset: nothing to hide.
    static inline std::function<void(bool shown)> showPackShopCoinButton;
    // How the x4 gift asks for a rewarded video: exactly one of the two runs. Empty: the ads bridge.
    std::function<void(std::function<void()> onReward, std::function<void()> onNoReward)> showRewardedVideo;
    // Whether a match controller exists (then the coin button is left alone when the gift closes).
    static inline std::function<bool()> inMatch;

    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void ClickBtPlay();
    void ClickPlayStory();
    // Our own route: the world and level menu, with the spin, the daily screens and the worlds.
    void ClickWorlds();
    void ClickShop(int checkClick);
    void ClickGift();
    void ReceiveGift(int id);
    void OffObjGift(int ready);  // 1: the gift can be taken now
    void ReceivingGifts();
    void ClickSetting();
    void ClickBtX();
    void SettingSound();
    void SettingMusic();
    void NextLanguage();
    void PrevLanguage();
    void ClickFb();
    void ClickPhotoPage();
    void ClickTwitter();

    // The vector stand-ins for the gift button's and the title's clips.
    const std::string& GiftClip() const { return giftClip_; }
    bool GiftClipLoops() const { return giftLoop_; }
    const std::string& TitleClip() const { return titleClip_; }
    // A rewarded video for the x4 gift is being shown: the gift cannot be taken twice meanwhile.
    bool VideoPending() const { return videoPending_; }
    bool GiftReady() const;

  private:
    void PlayGiftClip(const std::string& clip, bool loop);
    void ShowCoinButton(bool shown);
    void ShowLanguage();
    void Pay(int coins);
    Routine OpenGiftDialog();

    std::string giftClip_, titleClip_;
    bool giftLoop_ = false;
    float giftClipTime_ = 0, titleTime_ = 0;
    bool videoPending_ = false;
};

// Builds the "Home" scene (after prepare, which makes the objects every scene needs).
void BuildHomeScene(Scene& scene);
// Registers "Home" and "SelectLv", each built after prepare.
void RegisterHomeScenes(Engine& engine, const std::function<void(Scene&)>& prepare);

}  // namespace rb
