/*
 * Shows a warning strip while the key-value store reports that it is not saving. The component
 * sits on the strip's root and switches only the plate below it, so hiding the strip does not
 * deactivate the object that does the watching.
 */
#include "menus/SaveNotice.h"

#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiLabel.h"
#include "progress/Localization.h"

namespace rb {

using namespace ui;

void SaveNotice::Update() {
    const bool show = !KeyValueStore::instance().saving();
    if (show) {
        // The language can change while it shows.
        std::string text = Text("savefailed");
        // text_ starts empty, so the first failure fills the label; after that it is set again
        // only when the wording changes.
        if (text != text_)
            if (UiLabel* l = label.get()) l->SetText("[b]" + text);
        text_ = std::move(text);
    }
    if (show == shown_) return;
    shown_ = show;
    if (GameObject* p = plate.get()) p->SetActive(show);
}

SaveNotice* AddSaveNotice(Parent parent) {
    // Under the title: the strip along the top edge belongs to the tips.
    UiRect* root = AddRect(parent, "SaveNotice", Anchor::Top, {0, -410}, {820, 64});
    UiImage* plate = AddImage(root, "Plate", Anchor::Stretch, {}, {},
                              ImageStyle{.color = Color(0.45f, 0.06f, 0.08f, 0.88f), .cornerRadius = 20});
    LabelStyle ls = LabelStyle::Hud(40);
    ls.color = Color(1, 0.93f, 0.8f, 1);
    UiLabel* label = AddLabel(plate, "Text", Anchor::Stretch, {}, {-40, -8}, "", ls);
    auto* notice = root->gameObject()->AddComponent<SaveNotice>();
    notice->label = label;
    notice->plate = plate->gameObject();
    // Must agree with shown_, which starts false: Update acts only on a change, so a plate left
    // active here would stay visible while saving works.
    plate->gameObject()->SetActive(false);
    return notice;
}

}  // namespace rb
