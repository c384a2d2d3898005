#pragma once
#include "platform/core/Math.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class MultiLanguage;
class UiButton;

// The world menu's hero card: one hero, drawn at random each time the menu shows, idling and now
// and then acting; pressing the card opens the heroes page of the shop.
UiButton* AddMenuHeroCard(ui::Parent parent, const ui::Anchor& anchor, Vec2 at, MultiLanguage* captions);

}  // namespace rb
