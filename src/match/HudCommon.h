#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

struct MapData;

// Small helpers the match screen's panels share.
namespace hud {

// Shows or hides a component's object, touching it only when it changes.
void SetShown(const Component* c, bool on);

// The panels' one voice (on the match screen's owner): silent when missing or with sound off.
bool VoiceOn(const AudioSource* voice);
void PlayOn(AudioSource* voice, const AudioClip& clip);

// Fills the level's three mission lines (hiding the missing ones); at the end of a match they take
// the done or failed colour and their check icons (icons may be null). Returns how many are done:
// a won match is the judge, so these are the stars stored.
int ShowMissionLines(const MapData* level, Ref<UiLabel> lines[3], Ref<UiImage>* icons, const bool done[3],
                     bool end, bool win);

}  // namespace hud
}  // namespace rb
