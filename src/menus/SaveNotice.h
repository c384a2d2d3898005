#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class UiLabel;

// A small line that tells the player their progress is not reaching the save file (the file is
// locked, the disk is full, the folder cannot be written). It watches the store every frame, so it
// also appears when saving starts to fail during the run and goes once a retry succeeds.
class SaveNotice : public Component {
  public:
    Ref<UiLabel> label;
    Ref<GameObject> plate;  // shown and hidden with the text

    void Update() override;

  private:
    bool shown_ = false;
    std::string text_;
};

// The notice as a strip at the top of a screen, hidden while saving works.
SaveNotice* AddSaveNotice(ui::Parent parent);

}  // namespace rb
