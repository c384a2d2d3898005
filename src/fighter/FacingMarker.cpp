/*
 * Builds a two-object pointer for a fighter and keeps it beside the head. Attach makes a root
 * object carrying the component and a child carrying the arrowhead; LateUpdate then reads the
 * fighter's head and look, moves the root and switches only the child. Side and Shown report the
 * result of that last pass.
 */
#include "fighter/FacingMarker.h"

#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "platform/core/Scene.h"
#include "platform/render/Sprite.h"

namespace rb {

FacingMarker* FacingMarker::Attach(Stickman* fighter) {
    if (!fighter || !fighter->gameObject()->scene()) return nullptr;
    GameObject* obj = fighter->gameObject()->scene()->CreateObject("FacingMarker");
    auto* marker = obj->AddComponent<FacingMarker>();
    marker->target = fighter;
    GameObject* art = fighter->gameObject()->scene()->CreateObject("Arrow", obj);
    auto* sprite = art->AddComponent<SpriteRenderer>();
    sprite->shape = SpriteRenderer::Shape::Polygon;
    // An arrowhead pointing along +x, flipped by the object's scale.
    sprite->points = {{0.55f, 0}, {-0.35f, 0.5f}, {-0.12f, 0}, {-0.35f, -0.5f}};
    sprite->color = Color(1.0f, 0.84f, 0.25f, 0.95f);
    sprite->outline = Color(0.10f, 0.08f, 0.05f, 0.9f);
    sprite->sortingOrder = 40;  // over the limbs and weapons
    marker->art_ = art;
    art->SetActive(false);
    return marker;
}

bool FacingMarker::Shown() const {
    GameObject* a = art_.get();
    return a && a->activeSelf();
}

void FacingMarker::LateUpdate() {
    Stickman* s = target.get();
    GameObject* art = art_.get();
    if (!art) return;
    GameObject* head = s ? s->head.get() : nullptr;
    StickmanMovement* m = s ? s->movement.get() : nullptr;
    // A fighter that is gone, dead, without movement or with its head switched off hides the
    // arrow, so the code after the early return can use head and m unchecked.
    const bool show = s && s->IsAlive() && head && m && head->activeInHierarchy();
    if (art->activeSelf() != show) art->SetActive(show);
    if (!show) {
        side_ = 0;
        return;
    }
    side_ = m->look < 0 ? -1 : 1;  // the sign of 0 counts as +1
    Transform& t = transform();
    // With the head at (2, 3) and a look to the left, the marker lands at (0.45, 3.3) and the
    // scale of -1 mirrors the arrow.
    t.SetPosition(head->transform().position() + Vec2{distance * static_cast<float>(side_), lift});
    t.localScale = {static_cast<float>(side_), 1};
}

}  // namespace rb
