/*
 * Links the pause card to the stored settings. Open loads the sliders from GameConfig, the update
 * methods write them back, and the two control methods step through the styles, store the choice
 * and then have ShowCurrentControl apply it.
 */
#include "match/PausePanel.h"

#include <algorithm>

#include "match/Controller.h"
#include "match/HudCommon.h"
#include "match/MatchTexts.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"

namespace rb {

namespace {
// At least 1 even for an empty list, so that PrevControl wraps to 0 and not to -1. Without
// GameData two styles are assumed.
int ControlCount() {
    GameData* gd = GameData::Instance();
    return std::max<int>(1, gd ? static_cast<int>(gd->controlList.size()) : 2);
}
}  // namespace

void PausePanel::Open(bool shown) {
    hud::SetShown(panel.get(), shown);
    if (soundSlider) soundSlider->SetValue(GameConfig::Sound(), false);
    if (musicSlider) musicSlider->SetValue(GameConfig::Music(), false);
    ShowCurrentControl();
}

void PausePanel::UpdateSound() {
    if (soundSlider) GameConfig::SetSound(soundSlider->value());
}

void PausePanel::UpdateMusic() {
    if (musicSlider) GameConfig::SetMusic(musicSlider->value());
}

void PausePanel::ShowCurrentControl() {
    Controller* c = controls ? controls.get() : Controller::Instance();
    if (c) c->ChangeControl();
    if (controlLabel)
        controlLabel->SetText(IngameText(GameConfig::Control() != 0 ? "twojoystick" : "onejoystick"));
}

// Wraps at the end: with two styles 0 goes to 1 and 1 to 0. A stored value out of range also lands
// on 0. It must be stored before ShowCurrentControl, which reads it back from GameConfig.
void PausePanel::NextControl() {
    const int n = ControlCount();
    int next = GameConfig::Control() + 1;
    if (next >= n || next < 0) next = 0;
    GameConfig::SetControl(next);
    ShowCurrentControl();
}

void PausePanel::PrevControl() {
    const int n = ControlCount();
    int prev = GameConfig::Control() - 1;
    // With two styles 0 steps back to 1; a stored value too large for the list falls to the last
    // style as well.
    if (prev < 0 || prev >= n) prev = n - 1;
    GameConfig::SetControl(prev);
    ShowCurrentControl();
}

}  // namespace rb
