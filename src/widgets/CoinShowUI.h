#pragma once
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rb {

class UiLabel;
class UiRotateTween;

// An animated coin counter: it follows GameData's coin balance at about 0.2 s per change, at
// least one coin a frame, and decides whether a price can be paid (shaking when it cannot).
// This one (the menu shop's) wants a balance greater than the price.
class CoinShowUI : public Component {
  public:
    Ref<UiLabel> lbCoin;
    int coinShow = 0;      // the value shown
    int upCoinAmount = 1;  // counting speed, coins per second
    Ref<UiRotateTween> twCoin;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Whether price can be paid; on refusal the counter shakes and the not-enough-money sound plays.
    // Nothing is charged here.
    bool CheckEnoughCoin(int price);
    // Shows the balance at once (a counter that was hidden or a store written behind its back).
    void ShowNow();
    int Refusals() const { return refusals_; }

  protected:
    virtual bool Enough(int coins, int price) const { return coins > price; }
    virtual std::string Format(int value) const;
    virtual bool Counting() const { return true; }
    virtual void OnCoinChanged(int coins);
    void Show(int value);

  private:
    int listener_ = 0;
    bool subscribed_ = false;
    int refusals_ = 0;
};

// The home shop's counter: plain number, a coin sound on every change, counting only while the
// game runs (paused, it shows the balance at once); a balance equal to the price is enough.
class CoinShowNew : public CoinShowUI {
  public:
    Ref<AudioSource> coinSource;
    AudioClip coinClip{"coin"};
    int coinSounds = 0;  // changes that made the coin sound

    void Start() override;

  protected:
    bool Enough(int coins, int price) const override { return coins >= price; }
    std::string Format(int value) const override { return std::to_string(value); }
    bool Counting() const override;
    void OnCoinChanged(int coins) override;
};

}  // namespace rb
