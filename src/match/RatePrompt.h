#pragma once
#include <functional>

#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

// The "do you like it" request after a result: asked after every fifth match or so, at most three
// times, never again once rated or refused. It stands in for the result card while open.
class RatePrompt : public Component {
  public:
    // Counts a finished match and asks when it is time.
    void Ask();
    void Rate();
    void Later();
    void Never();

    // Opens the game's store page (tests; when empty the ads bridge does).
    std::function<void()> openStorePage;

    Ref<UiRect> dialog;
    Ref<UiRect> resultCard;  // hidden while the request is open
    bool masked = false;     // the buttons are held off for 2 s after it opens

  private:
    void BackToResult();
};

}  // namespace rb
