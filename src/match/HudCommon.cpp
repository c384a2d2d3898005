/*
 * Helpers that accept a missing component: they switch objects on and off, play sounds at the
 * configured volume and draw mission lines with their results.
 */
#include "match/HudCommon.h"

#include "match/MatchTexts.h"
#include "progress/GameConfig.h"
#include "progress/MapData.h"

namespace rb::hud {

namespace {
constexpr Color kDoneColor{255 / 255.0f, 242 / 255.0f, 180 / 255.0f, 1};
constexpr Color kFailColor{130 / 255.0f, 130 / 255.0f, 130 / 255.0f, 1};

// "SURVIVE 30 SECONDS" -> "Survive 30 seconds".
std::string MissionLine(const MapMission& m) {
    // A text written into the mission wins; otherwise one is built from its type and number.
    std::string text = m.missionText.empty() ? MissionText(m.missionType, m.num) : m.missionText;
    return Txtshow(text);
}
}  // namespace

void SetShown(const Component* c, bool on) {
    // The object's own flag is compared, so hiding or showing still takes effect under an inactive
    // parent.
    if (c && c->gameObject()->activeSelf() != on) c->gameObject()->SetActive(on);
}

bool VoiceOn(const AudioSource* voice) {
    return voice && GameConfig::Sound() > 0;
}

void PlayOn(AudioSource* voice, const AudioClip& clip) {
    if (!VoiceOn(voice) || clip.empty()) return;
    // Set on every play, so a changed sound setting applies from the next clip on.
    voice->volume = GameConfig::Sound();
    voice->PlayOneShot(clip);
}

int ShowMissionLines(const MapData* level, Ref<UiLabel> lines[3], Ref<UiImage>* icons, const bool done[3],
                     bool end, bool win) {
    int doneCount = 0;
    for (int i = 0; i < 3; ++i) {
        const bool has = level && i < static_cast<int>(level->missions.size());
        UiLabel* line = lines[i].get();
        if (line) {
            line->SetText(has ? MissionLine(level->missions[i]) : "");
            SetShown(line, has);
        }
        // A goal reached in a lost match does not count: with three missions and done {true, true,
        // false} the result is 2 after a win and 0 after a loss.
        const bool isDone = has && done[i] && win;
        if (isDone) {
            if (line) line->color = kDoneColor;
            doneCount += 1;
        } else if (line) {
            line->color = end ? kFailColor : ui::theme::Text;
        }
        // Icons are judged only at the end; before that they are left untouched, and a missing
        // mission's icon is hidden like its line.
        if (end && icons)
            if (UiImage* icon = icons[i].get()) {
                icon->icon = isDone ? ui::Icon::Check : ui::Icon::Cross;
                icon->color = isDone ? ui::theme::Green : ui::theme::Red;
                SetShown(icon, has);
            }
    }
    return doneCount;
}

}  // namespace rb::hud
