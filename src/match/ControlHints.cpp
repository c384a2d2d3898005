/*
 * Picks the wording of a control hint for the device used last and keeps labels in step when that
 * changes. HintKey maps a touch key to its keyboard or pad twin through one static table, and
 * HintText fetches the text for the result. A DeviceHintLabel compares the device generation each
 * frame and calls its text function again when the number differs.
 */
#include "match/ControlHints.h"

#include <map>

#include "platform/ui/UiLabel.h"
#include "progress/Localization.h"

namespace rb {

namespace {

struct Twins {
    const char* keys;
    const char* pad;
};

const std::map<std::string, Twins>& Table() {
    static const std::map<std::string, Twins> kHintTable = {
        {"joymoveleft", {"keysmove", "padmove"}},
        {"joymoveright", {"keysmove", "padmove"}},
        {"tutoattack", {"keysattack", "padattack"}},
        {"tutoattackleft", {"keysattack", "padattack"}},
        {"joyattackright", {"keysattack", "padattack"}},
        {"rightjoy", {"keysattack", "padattack"}},
        {"swipeleft", {"keysleft", "padleft"}},
        {"swiperight", {"keysright", "padright"}},
        {"swipeup", {"keysjump", "padjump"}},
        {"swipedown", {"keyscrouch", "padcrouch"}},
        {"dropit", {"keysdrop", "paddrop"}},
        {"healboostertu", {"keysheal", "padheal"}},
        {"shieldboostertu", {"keysshield", "padshield"}},
        {"buffboostertu", {"keysbuff", "padbuff"}},
        {"weapboostertu", {"keysweapon", "padweapon"}},
    };
    return kHintTable;
}

}  // namespace

std::string HintKey(const std::string& touchKey, Input::Device device) {
    if (device == Input::Device::Touch) return touchKey;
    auto it = Table().find(touchKey);
    if (it == Table().end()) return touchKey;
    // Touch has already returned above, so whatever is not the keyboard takes the pad twin.
    return device == Input::Device::Keyboard ? it->second.keys : it->second.pad;
}

std::string HintKey(const std::string& touchKey) {
    return HintKey(touchKey, Input::LastDevice());
}

std::string HintText(const std::string& touchKey) {
    return Text(HintKey(touchKey));
}

bool OnTouchControls() {
    return Input::LastDevice() == Input::Device::Touch;
}

void DeviceHintLabel::Update() {
    if (generation_ != Input::DeviceGeneration()) Refresh();
}

void DeviceHintLabel::Refresh() {
    generation_ = Input::DeviceGeneration();
    if (UiLabel* l = label.get(); l && text) l->SetText(text());
}

DeviceHintLabel* FollowDevice(UiLabel* label, std::function<std::string()> text) {
    if (!label) return nullptr;
    auto* f = label->gameObject()->AddComponent<DeviceHintLabel>();
    f->label = label;
    f->text = std::move(text);
    // AddComponent ran before label and text were set, so a refresh from OnEnable could show
    // nothing; this one fills the label without waiting for a device change.
    f->Refresh();
    return f;
}

}  // namespace rb
