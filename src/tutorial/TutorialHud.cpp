/*
 * Each frame this turns the tutorial fighter's current health into a fraction for the bar, giving
 * 0 without a fighter and leaving the bar alone without a match.
 */
#include "tutorial/TutorialHud.h"

#include <algorithm>

#include "fighter/Stickman.h"
#include "tutorial/TutorialController.h"

namespace rb {

void TutorialHud::Update() {
    UiFillBar* bar = health.get();
    TutorialController* tc = TutorialController::Instance();
    GameplayController* match = tc ? tc->Match() : nullptr;
    if (!bar || !match) return;
    Stickman* s = match->playerFighter.get();
    float ratio =
        s ? static_cast<float>(s->currentHealth) / static_cast<float>(std::max(1, s->maxHealth)) : 0;
    bar->SetFill(std::clamp(ratio, 0.0f, 1.0f));
}

}  // namespace rb
