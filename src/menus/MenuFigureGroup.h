#pragma once
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rb {

class UiRect;

// A group of menu figures of which one, drawn at random each time the group is shown, stands out;
// pressing it opens the heroes page of the shop.
class MenuFigureGroup : public Component {
  public:
    Ref<UiRect> figures;  // their container; each child is one figure

    void OnEnable() override;
    void Start() override;
    // Hides every figure and shows one chosen at random; returns its index (-1 with none).
    int ShowOneAtRandom();
    void OpenShop();
    int Shown() const { return shown_; }

  private:
    int shown_ = -1;
};

}  // namespace rb
