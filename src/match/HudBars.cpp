/*
 * Each ratio setter limits its input to 0..1, stores it in a plain field and copies it to the bar
 * if there is one, so the values work without widgets.
 */
#include "match/HudBars.h"

#include <algorithm>
#include <cmath>

#include "match/HudCommon.h"
#include "platform/core/Log.h"

namespace rb {

namespace {
// NaN compares false with both bounds and would pass through std::clamp, so the old value is kept;
// 1.2 becomes 1 and -0.1 becomes 0.
float Clamp01(float v, float keep) {
    if (std::isnan(v)) {
        LogWarning("a bar was given no number; it keeps ", keep);
        return keep;
    }
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void HudBars::SetPlayerHealth(float ratio) {
    // The beep is judged by the level before this change: a drop from 0.35 to 0.2 is silent, and
    // the next call beeps, even if it heals.
    const float before = playerBar ? playerBar->fill() : playerHealth;
    if (before < 0.3f && hud::VoiceOn(voice.get())) {
        hud::PlayOn(voice.get(), lowHealthBeep);
        lowHealthBeeps += 1;
    }
    playerHealth = Clamp01(ratio, playerHealth);
    if (playerBar) playerBar->SetFill(playerHealth);
}

void HudBars::SetEnemyHealth(float ratio) {
    enemyHealth = Clamp01(ratio, enemyHealth);
    if (enemyBar) enemyBar->SetFill(enemyHealth);
}

void HudBars::SetSkillCharge(float ratio) {
    skillCharge = Clamp01(ratio, skillCharge);
    if (skillFill) skillFill->SetFill(skillCharge);
}

void HudBars::ShowSkillBar(bool show) {
    skillShown = show;
    hud::SetShown(skillBar.get(), show);
    if (playerName)
        if (auto* r = playerName->GetComponent<UiRect>())
            r->anchoredPosition = show ? nameWithSkill : nameWithoutSkill;
}

}  // namespace rb
