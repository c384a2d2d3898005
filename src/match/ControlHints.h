#pragma once
#include <functional>
#include <string>

#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rb {

class UiLabel;

// The hints speak of the controls the player is using: the on-screen sticks and pads, the keys,
// or a game controller's buttons. Each touch hint has a key and a button twin in the packs
// ("joymoveleft" -> "keysmove" / "padmove"); a hint without twins reads the same everywhere.
std::string HintKey(const std::string& touchKey, Input::Device device);
std::string HintKey(const std::string& touchKey);  // for the device used last
std::string HintText(const std::string& touchKey);
// Whether the player is on the on-screen controls (the hints then point at them).
bool OnTouchControls();

// Rewrites a label whenever the player changes device (and when it starts).
class DeviceHintLabel : public Component {
  public:
    Ref<UiLabel> label;
    std::function<std::string()> text;
    void OnEnable() override { Refresh(); }
    void Update() override;
    void Refresh();

  private:
    int generation_ = -1;
};

// Puts a DeviceHintLabel on the label's object; the label shows text() at once.
DeviceHintLabel* FollowDevice(UiLabel* label, std::function<std::string()> text);

}  // namespace rb
