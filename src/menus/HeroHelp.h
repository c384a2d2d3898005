#pragma once
// The offer of a hero after repeated losses of one campaign level: the match raises its
// heroHelpOffers count, and this panel (one in the match scene) notices and offers a hero the
// player does not own for one free replay, at most three times a calendar day.
#include <functional>
#include <vector>

#include "platform/core/Object.h"
#include "progress/StoredValue.h"

namespace rb {

class Scene;
class UiLabel;
class UiRect;

class HeroHelpUI : public Component {
  public:
    static HeroHelpUI* Instance();
    static constexpr int kOffersPerDay = 3;

    Ref<UiRect> panel;
    std::vector<Ref<GameObject>> groupSpine;  // one preview per hero id
    Ref<UiLabel> lbName, lbTitle, lbTry, lbLater;
    int showHelpID = -1;
    // Today's date; the device's local calendar unless a test sets it.
    std::function<Date()> today;
    // Restarts the match; the match controller's Restart unless a test sets it.
    std::function<void()> restart;

    void Start() override;
    void Update() override;

    // The offer; true when the panel opened.
    bool ShowHeroHelp();
    void HelpMeNow();
    void CancelHelp();
    bool Shown() const;
    // Starts a new day's count when the stored day is not today.
    void RollDay();

  private:
    int seenOffers_ = 0;  // the match's count of offers already answered
};

// The panel in a match scene (dim veil, card, hero preview, try and later buttons).
HeroHelpUI* BuildHeroHelpUI(Scene& scene);
// The device's local date.
Date LocalToday();

}  // namespace rb
