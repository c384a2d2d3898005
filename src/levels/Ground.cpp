/*
 * Answers a fighter's touch with dust at the first contact point and a step sound. Touches without
 * a contact, or by something that has no StickmanPart above it, do nothing.
 */
#include "levels/Ground.h"

#include "fighter/FighterVoice.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanPart.h"
#include "fx/Effects.h"
#include "platform/physics/Physics.h"

namespace rb {

void Ground::OnCollisionEnter(const Collision& c) {
    if (c.contacts.empty() || !c.gameObject) return;
    auto* part = c.gameObject->GetComponentInParent<StickmanPart>();
    if (!part) return;
    if (auto* pm = GameParticlesManager::Instance()) pm->ShowRunParticle(c.contacts[0].point);
    if (Stickman* s = part->stickman.get())
        if (FighterVoice* v = s->voice.get()) v->PlayStep();
}

}  // namespace rb
