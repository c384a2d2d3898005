/*
 * Lays out, draws and hit-tests a tree of UI objects, and routes pointers to the handlers in it.
 * Layout walks from the root down and stores in each UiRect its local rect, its matrix to screen
 * pixels and the inverse; drawing and hit tests then read those results, so layout has to run
 * first. A pointer that goes down on a handler is captured by it until up or cancel, and one
 * caught by a plain graphic is marked blocked. The free functions at the end offer each pointer to
 * the canvases, front one first.
 */
#include "platform/ui/UiCanvas.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera2D.h"

namespace rb {

namespace {

// A pointer handler is an interface beside Component, hence the dynamic_cast. With several on one
// object, the first that is active and enabled is used.
UiPointerHandler* HandlerOn(GameObject* o) {
    for (auto& c : o->components())
        if (auto* h = dynamic_cast<UiPointerHandler*>(c.get()); h && c->isActiveAndEnabled()) return h;
    return nullptr;
}

// A handler catches even when it is not interactable, so a greyed button still stops a press from
// reaching what is behind it.
bool Catches(GameObject* o) {
    for (auto& c : o->components()) {
        if (!c->enabled() || c->destroying()) continue;
        if (auto* g = dynamic_cast<UiGraphic*>(c.get()); g && g->raycastTarget) return true;
        if (dynamic_cast<UiPointerHandler*>(c.get())) return true;
    }
    return false;
}

UiRect* EnsureRect(GameObject* o) {
    if (UiRect* r = o->GetComponent<UiRect>()) return r;
    // A plain object in the tree becomes an element that fills its parent, where it was put.
    UiRect* r = o->AddComponent<UiRect>();
    // The position is moved into anchoredPosition because LayoutNode overwrites localPosition on
    // each pass; without this the object would lose its place.
    r->SetAnchor(ui::Anchor::Stretch);
    r->anchoredPosition = o->transform().localPosition;
    r->sizeDelta = {0, 0};
    return r;
}

}  // namespace

void UiCanvas::Awake() {
    if (!GetComponent<UiRect>()) gameObject()->AddComponent<UiRect>();
    // A size given earlier through SetScreenSize is kept.
    if (screenW_ <= 0) SetScreenSize(Screen::width, Screen::height);
}

void UiCanvas::SetScreenSize(int width, int height) {
    // At least 1 pixel, which keeps scale() above zero for the divisions and logarithms that use
    // it.
    screenW_ = std::max(1, width);
    screenH_ = std::max(1, height);
}

// Pixels per canvas unit. A 2400 x 1080 screen with a 1920 x 1080 reference has ratios 1.25 and 1.
// With expand the smaller one is taken, so the whole reference area fits. Otherwise the two are
// blended by logarithm: a match of 0.5 gives the square root of 1.25, about 1.118.
float UiCanvas::scale() const {
    float rw = referenceResolution.x > 0 ? referenceResolution.x : 1920;
    float rh = referenceResolution.y > 0 ? referenceResolution.y : 1080;
    float sw = static_cast<float>(std::max(1, screenW_)) / rw;
    float sh = static_cast<float>(std::max(1, screenH_)) / rh;
    if (expand) return std::min(sw, sh);
    float k = Clamp01(matchWidthOrHeight);
    return std::exp(Lerp(std::log(sw), std::log(sh), k));
}

// The screen in canvas units. In the case above with expand it is 2400 x 1080, wider than the
// reference.
Vec2 UiCanvas::size() const {
    float s = scale();
    return {static_cast<float>(std::max(1, screenW_)) / s, static_cast<float>(std::max(1, screenH_)) / s};
}

// Screen pixels start at the top left with y down; canvas units start at the centre with y up. At
// scale 1 on 1920 x 1080, pixel (0, 0) becomes (-960, 540).
Vec2 UiCanvas::ScreenToCanvas(Vec2 screen) const {
    float s = scale();
    return {(screen.x - screenW_ * 0.5f) / s, (screenH_ * 0.5f - screen.y) / s};
}

Vec2 UiCanvas::CanvasToScreen(Vec2 canvas) const {
    float s = scale();
    return {screenW_ * 0.5f + canvas.x * s, screenH_ * 0.5f - canvas.y * s};
}

// Goes through screen pixels, with a scene camera made for this canvas's screen size.
Vec2 UiCanvas::WorldToCanvas(Vec2 world) const {
    Camera2D cam = view::SceneCamera(*scene(), screenW_, screenH_);
    return ScreenToCanvas(cam.WorldToScreen(world));
}

// ---- layout ----

void UiCanvas::UpdateLayout() {
    UiRect* root = EnsureRect(gameObject());
    float s = scale();
    Vec2 half = size() * 0.5f;
    root->rect_ = {-half, half};
    // Same mapping as CanvasToScreen; the negative y scale is the flip from y up to y down, which
    // the whole tree inherits.
    root->matrix_ = {s, 0, 0, -s, screenW_ * 0.5f, screenH_ * 0.5f};
    root->invertible_ = root->matrix_.Invert(root->inverse_);
    root->laidOut_ = true;
    LayoutChildren(gameObject(), *root);
}

void UiCanvas::LayoutChildren(GameObject* o, UiRect& r) {
    // Layout groups run before the children are laid out, so what they set on a child counts in
    // this same pass.
    for (auto& c : o->components())
        if (auto* g = dynamic_cast<UiLayoutGroup*>(c.get()); g && c->enabled() && !c->destroying())
            g->Arrange(r);
    for (GameObject* child : o->transform().children())
        if (child->activeSelf() && !child->destroyed()) LayoutNode(child, r.rect_, r.matrix_);
}

void UiCanvas::LayoutNode(GameObject* o, const ui::Rect& parentRect, const ui::Affine& parentM) {
    UiRect* r = EnsureRect(o);
    Transform& t = o->transform();
    ui::Affine turn = ui::Affine::Rotate(t.localRotation) * ui::Affine::Scale(t.localScale);
    // Pixels per local unit of this element, for graphics that must measure before the layout.
    // Position does not matter to it, so it can be had this early.
    float ppu = (parentM * turn).UniformScale();
    for (auto& c : o->components())
        if (auto* g = dynamic_cast<UiGraphic*>(c.get()); g && c->enabled() && !c->destroying())
            g->BeforeLayout(*r, ppu);
    // A graphic may have fitted the element's scale to its room.
    turn = ui::Affine::Rotate(t.localRotation) * ui::Affine::Scale(t.localScale);

    // Example: a parent from (-960, -540) to (960, 540), with both anchors and the pivot at (0,
    // 1), offset (40, -40) and sizeDelta 560 x 44. Both anchor points are (-960, 540), the span is
    // 0, pos is (-920, 500), and the local rect runs from (0, -44) to (560, 0).
    Vec2 psize = parentRect.size();
    Vec2 amin = parentRect.min + Vec2{psize.x * r->anchorMin.x, psize.y * r->anchorMin.y};
    Vec2 amax = parentRect.min + Vec2{psize.x * r->anchorMax.x, psize.y * r->anchorMax.y};
    Vec2 span = amax - amin;
    Vec2 size = span + r->sizeDelta;
    Vec2 pos = amin + Vec2{span.x * r->pivot.x, span.y * r->pivot.y} + r->anchoredPosition;
    // Written on every pass, so an element is moved through anchoredPosition; a change to
    // localPosition alone is lost.
    t.localPosition = pos;
    // Local space has the pivot at its origin, so rotation and scale turn about the pivot.
    r->rect_ = {{-size.x * r->pivot.x, -size.y * r->pivot.y},
                {size.x * (1 - r->pivot.x), size.y * (1 - r->pivot.y)}};
    ui::Affine m = parentM * ui::Affine::Translate(pos) * turn;
    // The visual scale works about the rect's centre, whatever the pivot, and leaves rect_ alone.
    // It is part of the matrix, so children shrink along with a pressed button.
    if (r->visualScale != Vec2{1, 1}) {
        Vec2 c = r->rect_.center();
        m = m * ui::Affine::Translate(c) * ui::Affine::Scale(r->visualScale) * ui::Affine::Translate(-c);
    }
    r->matrix_ = m;
    r->invertible_ = m.Invert(r->inverse_);
    r->laidOut_ = true;
    LayoutChildren(o, *r);
}

// ---- drawing ----

void UiCanvas::Draw(DrawList& list, const Camera2D&, int screenW, int screenH) {
    // A canvas inside another is drawn as part of that one's tree.
    if (GameObject* p = gameObject()->transform().parent(); p && p->GetComponentInParent<UiCanvas>()) return;
    // The size must be set before the layout, which derives scale and root rect from it.
    SetScreenSize(screenW, screenH);
    UpdateLayout();
    DrawTree(list);
}

void UiCanvas::DrawTree(DrawList& list) {
    UiRect* root = EnsureRect(gameObject());
    // Lays out only if that never happened. Whoever calls this directly after changing elements
    // has to call UpdateLayout first.
    if (!root->laidOut_) UpdateLayout();
    ui::Paint p;
    p.list = &list;
    p.at = {kBaseLayer + sortingOrder, 0, Space::Screen};
    DrawNode(gameObject(), p, nullptr, list);
}

// The paint state is passed by value, so alpha, tint and greying add up down a branch and do not
// leak to siblings.
void UiCanvas::DrawNode(GameObject* o, ui::Paint p, const ui::Rect* clip, DrawList& list) {
    if (!o->activeSelf() || o->destroyed()) return;
    UiRect* r = o->GetComponent<UiRect>();
    if (!r || !r->laidOut_) return;
    p.alpha *= Clamp01(r->alpha);
    // HitNode uses the same limit, so an element too faint to be drawn cannot be pressed either.
    if (p.alpha <= 0.002f) return;
    ui::Rect box = r->screenRect();
    if (clip && !clip->Overlaps(box)) return;
    p.tint = Color(p.tint.r * r->tint.r, p.tint.g * r->tint.g, p.tint.b * r->tint.b, p.tint.a * r->tint.a);
    p.greyed = p.greyed || r->greyed;
    p.m = r->matrix_;
    p.rect = r->rect_;
    for (auto& c : o->components())
        if (auto* g = dynamic_cast<UiGraphic*>(c.get()); g && c->enabled() && !c->destroying()) g->Paint(p);
    // Holds the narrowed clip for the recursive calls below, which end before it goes out of
    // scope. It is set after this element's own graphics are painted, so it concerns the children
    // only.
    ui::Rect inner;
    if (r->clipChildren) {
        inner = clip ? box.Clipped(*clip) : box;
        clip = &inner;
    }
    for (GameObject* child : o->transform().children()) DrawNode(child, p, clip, list);
}

// ---- pointers ----

void UiCanvas::HitNode(GameObject* o, Vec2 screen, float alpha, GameObject*& top) {
    // Visits elements in the same order as DrawNode, so the last one that matches is the one drawn
    // on top.
    if (!o->activeSelf() || o->destroyed()) return;
    UiRect* r = o->GetComponent<UiRect>();
    if (!r || !r->laidOut_) return;
    alpha *= Clamp01(r->alpha);
    if (alpha <= 0.002f) return;
    bool inside = r->ContainsScreenPoint(screen);
    if (inside && Catches(o)) top = o;
    // Only a clipping element cuts off its children here; otherwise a child that sticks out of its
    // parent can still be hit.
    if (r->clipChildren && !inside) return;
    for (GameObject* child : o->transform().children()) HitNode(child, screen, alpha, top);
}

// Finds the topmost catcher, then climbs to the nearest handler at or above it, so a press on a
// button's label reaches the button. With a catcher but no handler, the result is nullptr and
// blocked is true.
UiPointerHandler* UiCanvas::HandlerAt(Vec2 screen, bool* blocked) {
    GameObject* top = nullptr;
    HitNode(gameObject(), screen, 1, top);
    if (blocked) *blocked = top != nullptr;
    for (GameObject* o = top; o; o = o->transform().parent()) {
        if (UiPointerHandler* h = HandlerOn(o)) return h;
        if (o == gameObject()) break;
    }
    return nullptr;
}

GameObject* UiCanvas::CatcherAt(Vec2 screen) {
    GameObject* top = nullptr;
    HitNode(gameObject(), screen, 1, top);
    return top;
}

// The owner is checked before the plain handler pointer is handed out, so a handler whose
// component is gone or inactive is not called.
UiPointerHandler* UiCanvas::Live(const Capture& c) const {
    Component* owner = c.owner.get();
    return owner && owner->isActiveAndEnabled() ? c.handler : nullptr;
}

ui::PointerEvent UiCanvas::MakeEvent(UiPointerHandler* h, int id, Vec2 screen, Vec2 press) {
    ui::PointerEvent e;
    e.pointerId = id;
    e.screen = screen;
    e.pressScreen = press;
    if (auto* r = h->handlerComponent()->GetComponent<UiRect>()) r->ScreenToLocal(screen, e.local);
    // A fresh hit test, not just a check of the rect: a button covered by something else is not
    // over. It relies on a current layout, so callers run UpdateLayout first.
    e.over = HandlerAt(screen) == h;
    return e;
}

ui::PointerResult UiCanvas::PointerDown(int pointerId, Vec2 screen) {
    if (!isActiveAndEnabled()) return ui::PointerResult::Ignored;
    PointerCancel(pointerId);  // a second down without an up: the first one is over
    UpdateLayout();
    bool blocked = false;
    UiPointerHandler* h = HandlerAt(screen, &blocked);
    if (!h) {
        if (!blocked) return ui::PointerResult::Ignored;
        // Remembered so that this pointer's moves and its up are consumed as well. A press on a
        // dialog's veil thus stays with the UI to its end.
        blocked_.insert(pointerId);
        return ui::PointerResult::Consumed;
    }
    Component* owner = h->handlerComponent();
    // A press on something that does not act now is still held, so a scroll view above may take
    // the drag; it just gets no events itself.
    bool inert = !h->Interactable() || !ui::InteractableInHierarchy(owner->GetComponent<UiRect>());
    // Stored before the handler is told, so a callback that cancels the pointer finds the capture.
    captures_[pointerId] = Capture{owner, h, screen, true, inert};
    if (!inert) h->OnPointerDown(MakeEvent(h, pointerId, screen, screen));
    return ui::PointerResult::Consumed;
}

ui::PointerResult UiCanvas::PointerMove(int pointerId, Vec2 screen) {
    if (!isActiveAndEnabled()) return ui::PointerResult::Ignored;
    if (blocked_.count(pointerId)) return ui::PointerResult::Consumed;
    auto it = captures_.find(pointerId);
    UpdateLayout();
    if (it == captures_.end()) {
        // Only the mouse hovers, and only while it holds nothing. The move still counts as
        // ignored, so others may use it.
        if (pointerId == ui::kMousePointer) SetHover(pointerId, HandlerAt(screen));
        return ui::PointerResult::Ignored;
    }
    // Work on a copy: a handler's callbacks may end this very capture.
    Capture cap = it->second;
    UiPointerHandler* h = Live(cap);
    if (!h) {
        captures_.erase(it);
        return ui::PointerResult::Consumed;
    }
    float moved = Vec2::Distance(screen, cap.pressScreen);
    // The threshold is in canvas units: 10 at scale 1.5 would mean 15 pixels. The hand-over is
    // tried once per press, when the pointer first gets past it.
    if (cap.mayTransfer && !h->DragsContent() && moved > dragThreshold * scale()) {
        cap.mayTransfer = false;
        // The first ancestor that drags its content takes the pointer from here on.
        for (GameObject* o = h->handlerComponent()->gameObject()->transform().parent(); o;
             o = o->transform().parent()) {
            UiPointerHandler* d = HandlerOn(o);
            if (d && d->DragsContent() && d->Interactable()) {
                // The first handler is cancelled, not released, so a button that is dragged with
                // its list springs back and does not click.
                if (!cap.inert) h->OnPointerCancel(pointerId);
                cap.inert = false;
                cap.owner = d->handlerComponent();
                cap.handler = d;
                h = d;
                captures_[pointerId] = cap;
                // Starts at the original press point, so the new handler sees the whole drag,
                // including the part before the threshold.
                d->OnPointerDown(MakeEvent(d, pointerId, cap.pressScreen, cap.pressScreen));
                break;
            }
            if (o == gameObject()) break;
        }
        // Written back to the stored capture, as cap is a copy. The test keeps the index operator
        // from creating a new entry after a callback ended this one.
        if (captures_.count(pointerId)) captures_[pointerId].mayTransfer = false;
    }
    // The callbacks above may have ended the capture or passed it on; the drag is then not
    // delivered.
    if (!captures_.count(pointerId) || captures_[pointerId].handler != h) return ui::PointerResult::Consumed;
    if (!cap.inert) h->OnPointerDrag(MakeEvent(h, pointerId, screen, cap.pressScreen));
    return ui::PointerResult::Consumed;
}

ui::PointerResult UiCanvas::PointerUp(int pointerId, Vec2 screen) {
    if (blocked_.erase(pointerId)) return ui::PointerResult::Consumed;
    auto it = captures_.find(pointerId);
    if (it == captures_.end()) return ui::PointerResult::Ignored;
    Capture cap = it->second;
    // Erased before the callback: if a click hides this canvas, OnDisable does not find the
    // capture and cancel it a second time.
    captures_.erase(it);
    if (UiPointerHandler* h = Live(cap); h && !cap.inert) {
        UpdateLayout();
        h->OnPointerUp(MakeEvent(h, pointerId, screen, cap.pressScreen));
    }
    return ui::PointerResult::Consumed;
}

// Does nothing for an unknown pointer, so callers need not check first. It ends a block, a capture
// and a hover alike.
void UiCanvas::PointerCancel(int pointerId) {
    blocked_.erase(pointerId);
    auto it = captures_.find(pointerId);
    if (it != captures_.end()) {
        Capture cap = it->second;
        captures_.erase(it);
        if (UiPointerHandler* h = Live(cap); h && !cap.inert) h->OnPointerCancel(pointerId);
    }
    if (auto hv = hover_.find(pointerId); hv != hover_.end()) SetHover(pointerId, nullptr);
}

void UiCanvas::SetHover(int pointerId, UiPointerHandler* h) {
    auto it = hover_.find(pointerId);
    UiPointerHandler* old = it != hover_.end() ? Live(it->second) : nullptr;
    if (old == h) return;
    // The old handler is told before the new one, so the two are not hovered at once.
    if (old) old->OnHover(false);
    if (h) {
        hover_[pointerId] = Capture{h->handlerComponent(), h, {}, false, false};
        h->OnHover(true);
    } else {
        hover_.erase(pointerId);
    }
}

void UiCanvas::Update() {
    // Captures of handlers that were hidden, disabled or destroyed end here.
    for (auto it = captures_.begin(); it != captures_.end();) {
        if (!Live(it->second)) {
            Component* owner = it->second.owner.get();
            // The owner still exists but is inactive, so it gets a cancel. A UiButton has by then
            // let go of its pointers in OnDisable and ignores it. Without an owner the entry is
            // just dropped.
            if (owner && !it->second.inert) it->second.handler->OnPointerCancel(it->first);
            it = captures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = hover_.begin(); it != hover_.end();)
        it = Live(it->second) ? std::next(it) : hover_.erase(it);
}

void UiCanvas::OnDisable() {
    CancelAllPointers();
}

void UiCanvas::CancelAllPointers() {
    // The ids are collected first because PointerCancel erases from the map; the same goes for
    // hover_ below, which may hold pointers that have no capture.
    std::vector<int> ids;
    for (auto& [id, cap] : captures_) ids.push_back(id);
    for (int id : ids) PointerCancel(id);
    blocked_.clear();
    std::vector<int> hovers;
    for (auto& [id, cap] : hover_) hovers.push_back(id);
    for (int id : hovers) SetHover(id, nullptr);
}

// Lists the outermost enabled canvases of the current and the persistent scene, front one first. A
// canvas inside another is left out, since it is drawn and hit as part of the outer tree.
std::vector<UiCanvas*> UiCanvas::All() {
    std::vector<UiCanvas*> out;
    if (!Engine::exists()) return out;
    Engine& e = Engine::current();
    for (Scene* s : {&e.scene(), &e.persistentScene()})
        for (UiCanvas* c : s->FindObjectsOfType<UiCanvas>())
            if (c->enabled()) {
                GameObject* p = c->gameObject()->transform().parent();
                if (!p || !p->GetComponentInParent<UiCanvas>()) out.push_back(c);
            }
    std::reverse(out.begin(), out.end());  // later ones draw over earlier ones
    // Stable, so canvases of equal order keep the reversed sequence: A, B, C with orders 0, 5, 0
    // become B, C, A.
    std::stable_sort(out.begin(), out.end(),
                     [](const UiCanvas* a, const UiCanvas* b) { return a->sortingOrder > b->sortingOrder; });
    return out;
}

namespace ui {

PointerResult PointerDown(int pointerId, float x, float y) {
    // Cancelled on all canvases first: the pointer may still be held by one that the loop below
    // does not reach, as it stops at the first canvas to consume the press.
    for (UiCanvas* c : UiCanvas::All()) c->PointerCancel(pointerId);
    for (UiCanvas* c : UiCanvas::All())
        if (c->PointerDown(pointerId, {x, y}) == PointerResult::Consumed) return PointerResult::Consumed;
    return PointerResult::Ignored;
}

// Does not stop at the first taker, so each canvas can follow its own capture and hover.
PointerResult PointerMove(int pointerId, float x, float y) {
    PointerResult result = PointerResult::Ignored;
    for (UiCanvas* c : UiCanvas::All())
        if (c->PointerMove(pointerId, {x, y}) == PointerResult::Consumed) result = PointerResult::Consumed;
    return result;
}

// Offered to all canvases; those that do not hold this pointer ignore it.
PointerResult PointerUp(int pointerId, float x, float y) {
    PointerResult result = PointerResult::Ignored;
    for (UiCanvas* c : UiCanvas::All())
        if (c->PointerUp(pointerId, {x, y}) == PointerResult::Consumed) result = PointerResult::Consumed;
    return result;
}

void PointerCancel(int pointerId) {
    for (UiCanvas* c : UiCanvas::All()) c->PointerCancel(pointerId);
}

void CancelAllPointers() {
    for (UiCanvas* c : UiCanvas::All()) c->CancelAllPointers();
}

}  // namespace ui

}  // namespace rb
