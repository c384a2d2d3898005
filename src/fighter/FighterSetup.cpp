#include "fighter/FighterSetup.h"

#include "fighter/Stickman.h"
#include "fighter/StickmanMaintainHeight.h"
#include "fighter/StickmanMovement.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"

namespace rb {

Stickman* MakeFighter(const Template& prefab, const FighterSetup& setup, float scale) {
    if (prefab.empty()) {
        LogError("no fighter template: cannot spawn a fighter");
        return nullptr;
    }
    GameObject* obj = Instantiate(prefab, setup.position, 0);
    Stickman* s = obj ? obj->GetComponent<Stickman>() : nullptr;
    if (!s) {
        LogError("the fighter template has no Stickman component");
        if (obj) Destroy(obj);
        return nullptr;
    }
    // Known before a weapon is handed over: a bot's pick-up is not the player's.
    s->isBot = setup.bot;
    obj->transform().localScale = {scale, scale};
    if (StickmanMovement* m = s->movement.get()) {
        // Longer legs: the hip keeper must hold the hip higher, or a big fighter stands crouched.
        if (StickmanMaintainHeight* keeper = m->maintainHeight.get()) keeper->desiredHeight *= scale;
        m->jumpForce *= scale * 0.9f;
        m->attackForce *= scale;
    }
    return s;
}

}  // namespace rb
