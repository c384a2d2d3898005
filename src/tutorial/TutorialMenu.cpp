/*
 * Guides a new player to the menu's tutorial button by fading the rest of the menu and cutting a
 * round hole in a veil around that button. BuildTutorialMenu puts the overlay on a holder that
 * stays active and hangs what is visible under a child that can be switched off. LateUpdate
 * compares what is wanted with what is applied, Apply saves and fades or restores the widgets, and
 * PlaceHole measures the hole again. The veil painter reads the hole from the overlay, while the
 * pointer replays its hand and sparks on a click.
 */
#include "tutorial/TutorialMenu.h"

#include <algorithm>
#include <cmath>

#include "menus/MenuUI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "progress/Session.h"
#include "tutorial/PointingHand.h"

namespace rb {

using namespace ui;

namespace {

// The walk starts at b itself, so a node counts as its own ancestor; a null b gives false.
bool IsAncestorOf(const GameObject* a, const GameObject* b) {
    for (const GameObject* o = b; o; o = o->transform().parent())
        if (o == a) return true;
    return false;
}

// Every element under node that does not hold the focus: the focus's siblings and those of each of
// its ancestors, down to node.
void CollectAround(GameObject* node, const GameObject* focus, std::vector<Ref<UiRect>>& out) {
    for (GameObject* child : node->transform().children()) {
        if (child == focus) continue;
        // A branch that holds the focus is searched, not collected, so the ancestors of the button
        // keep their own alpha and interactable flag.
        if (IsAncestorOf(child, focus)) {
            CollectAround(child, focus, out);
            continue;
        }
        if (UiRect* r = child->GetComponent<UiRect>()) out.push_back(r);
    }
}

}  // namespace

// ---- TutorialMenuOverlay ----

void TutorialMenuOverlay::Start() {
    GameData* gd = GameData::Instance();
    // Entering the menu ends any tutorial.
    if (gd && gd->Tutorial() != -1) gd->SetTutorial(-1);
    // The declined flag belongs to the session, so returning to the menu after "later" does not
    // bring the guide back.
    if (gd && !gd->FirstTutorialDone() && !Session::Current().tutorialDeclined) StartTutorial();
}

void TutorialMenuOverlay::StartTutorial() {
    // Only the wish is recorded here; LateUpdate shows the overlay once the button is active and
    // no sub-menu is open.
    pending_ = true;
    trace::Emit("tutorialMenu", {{"shown", true}});
}

void TutorialMenuOverlay::StopTutorial() {
    // Leaving early when neither flag is set keeps a repeated call from emitting a second "hidden"
    // event.
    if (!pending_ && !applied_) return;
    pending_ = false;
    Apply(false);
    trace::Emit("tutorialMenu", {{"shown", false}});
}

void TutorialMenuOverlay::Decline() {
    Session::Current().tutorialDeclined = true;
    StopTutorial();
}

void TutorialMenuOverlay::LateUpdate() {
    GameData* gd = GameData::Instance();
    // Done elsewhere (another screen marked it): nothing left to guide to.
    if (pending_ && gd && gd->FirstTutorialDone()) StopTutorial();
    UiRect* f = focus.get();
    MenuUI* m = menu.get();
    // A menu level above 0 withdraws the overlay while pending_ stays set, so it returns when the
    // level drops to 0 again.
    const bool want = pending_ && f && f->gameObject()->activeInHierarchy() && (!m || m->MenuLevel() <= 0);
    if (want != applied_) Apply(want);
    // The hole is placed anew each frame because the button can move. On failure the overlay comes
    // down in the same frame and is tried again in the next one.
    if (applied_ && !PlaceHole()) Apply(false);
}

void TutorialMenuOverlay::Apply(bool on) {
    // This guard protects the saved values: a second Apply(true) would record the faded alpha as
    // the original, and the widgets would stay faded after restoring.
    if (on == applied_) return;
    applied_ = on;
    std::vector<SavedWidget>& saved = saved_;
    if (on) {
        // One slot per widget, empty references included, keeps the indices of both lists aligned
        // for the way back.
        saved.assign(tutWidget.size(), {});
        for (size_t i = 0; i < tutWidget.size(); ++i)
            if (UiRect* r = tutWidget[i].get()) {
                saved[i] = {r->alpha, r->interactable};
                // The minimum leaves a widget that is already fainter alone: alpha 1 drops to
                // about 0.31, but 0.2 stays 0.2.
                r->alpha = std::min(r->alpha, kFadedAlpha);
                r->interactable = false;
            }
        if (UiScrollSnap* s = scrview.get()) {
            scrollWasInteractable_ = s->interactable;
            s->interactable = false;
        }
    } else {
        // Both sizes bound the loop, since tutWidget is public and may have changed length after
        // the values were saved.
        for (size_t i = 0; i < tutWidget.size() && i < saved.size(); ++i)
            if (UiRect* r = tutWidget[i].get()) {
                r->alpha = saved[i].alpha;
                r->interactable = saved[i].interactable;
            }
        saved.clear();
        // The world list scrolls again (unless its cards say otherwise when it is next filled).
        if (UiScrollSnap* s = scrview.get()) s->interactable = scrollWasInteractable_;
    }
    for (auto& mask : masks)
        if (UiRect* r = mask.get()) r->gameObject()->SetActive(on);
    if (UiRect* r = root.get()) r->gameObject()->SetActive(on);
}

// Fits the masks, the spot and the captions to where the button is now. False means that the
// focus, its canvas or its layout is not available.
bool TutorialMenuOverlay::PlaceHole() {
    UiRect* f = focus.get();
    UiRect* top = root.get();
    UiCanvas* cv = top ? top->canvas() : nullptr;
    if (!f || !cv) return false;
    // Headless frames draw nothing, so nothing lays the canvas out but this.
    if (!f->laidOut()) cv->UpdateLayout();
    if (!f->laidOut()) return false;
    const Rect sr = f->screenRect();
    const float s = cv->scale();
    const Vec2 c = cv->ScreenToCanvas(sr.center());
    // The caption under the button falls inside too.
    holeCenter_ = c - Vec2{0, 16};
    // Half of the longer side goes from screen pixels to canvas units before the padding is added:
    // 300 by 200 pixels at scale 2 give 150 / 2 + 34 = 109.
    holeRadius_ = std::max(sr.width(), sr.height()) * 0.5f / s + holePadding;
    const float r = holeRadius_;
    const Vec2 half = cv->size() * 0.5f + Vec2{50, 50};
    const Vec2 h = holeCenter_;
    struct Band {
        Vec2 lo, hi;
    };
    // The left and right bands take the full height and the other two only the hole's width, so
    // they do not overlap. On a 1920 by 1080 canvas with the hole at (400, -100) and r = 100, left
    // runs from x -1010 to 300, right from 500 to 1010, top from y 0 to 590 and bottom from -590
    // to -200. The open part is a square of side 2r.
    const Band bands[4] = {{{-half.x, -half.y}, {h.x - r, half.y}},
                           {{h.x + r, -half.y}, {half.x, half.y}},
                           {{h.x - r, h.y + r}, {h.x + r, half.y}},
                           {{h.x - r, -half.y}, {h.x + r, h.y - r}}};
    for (size_t i = 0; i < masks.size() && i < 4; ++i)
        if (UiRect* m = masks[i].get()) {
            // A hole close to the edge can put hi below lo; the band then shrinks to zero size
            // instead of a negative one.
            const Vec2 lo = bands[i].lo,
                       hi = Vec2{std::max(bands[i].hi.x, lo.x), std::max(bands[i].hi.y, lo.y)};
            m->SetAnchor(Anchor::Center);
            m->anchoredPosition = (lo + hi) * 0.5f;
            m->sizeDelta = hi - lo;
        }
    if (UiRect* sp = spot.get()) {
        sp->SetAnchor(Anchor::Center);
        sp->anchoredPosition = h;
        sp->sizeDelta = {2 * r, 2 * r};
        // The captions sit on the side of the hole that has room.
        const float side = h.x > 0 ? -1.0f : 1.0f;
        // Taking the absolute value first makes this repeatable each frame: with the hole at x 400
        // an offset of 380 or -380 becomes -380 both times.
        for (GameObject* child : sp->gameObject()->transform().children())
            if (child->name == "Caption" || child->name == "Later")
                if (UiRect* cr = child->GetComponent<UiRect>())
                    cr->anchoredPosition.x = side * std::fabs(cr->anchoredPosition.x);
    }
    return true;
}

// ---- TutorialSpotlight ----

void TutorialSpotlight::Update() {
    time_ += Time::unscaledDeltaTime();
}

void TutorialSpotlight::Paint(const ui::Paint& p) {
    TutorialMenuOverlay* o = overlay.get();
    const Rect area = p.rect.Expanded(4);
    // The radius stays 0 until PlaceHole first succeeds; until then the veil has no hole.
    if (!o || o->HoleRadius() <= 0) {
        p.FillRoundedRect(area, 0, veil);
        return;
    }
    const Vec2 c = o->HoleCenter();
    const float r = o->HoleRadius();
    // One ring from the hole out past the farthest corner: a single shape has no seams.
    float reach = 0;
    for (Vec2 corner : {area.min, area.max, Vec2{area.min.x, area.max.y}, Vec2{area.max.x, area.min.y}})
        reach = std::max(reach, Vec2::Distance(corner, c));
    // The stroke is centred on its radius, so it fills from r outwards. With r = 109 and reach =
    // 1200 the width is 1111 and the ring spans 109 to 1220, 20 past the farthest corner.
    const float width = std::max(reach - r, 0.0f) + 20;
    p.StrokeCircle(c, r + width * 0.5f, width, veil);
    // The sine is mapped to 0..1, so the halo's radius swings between r + 4 and r + 10, one beat
    // in about 1.57 seconds.
    const float pulse = 0.5f + 0.5f * std::sin(time_ * 4.0f);
    p.StrokeCircle(c, r + 4 + 6 * pulse, 10, Color(rim.r, rim.g, rim.b, rim.a * 0.25f));
    p.StrokeCircle(c, r, 6, rim);
}

// ---- TutorialPointer ----

void TutorialPointer::Start() {
    if (UiMoveTween* t = starter.get()) t->gameObject()->SetActive(false);
    Invoke("Restart", delay, [this] { Restart(); });
}

void TutorialPointer::Restart() {
    UiMoveTween* t = starter.get();
    if (!t) return;
    t->gameObject()->SetActive(true);
    t->ResetToBeginning();
    t->PlayForward();
}

void TutorialPointer::OnClickDone() {
    // The click handler stays on the menu's button even when the veil is hidden; such presses
    // replay nothing.
    if (!isActiveAndEnabled()) return;
    if (GameObject* fx = paticle.get()) {
        fx->SetActive(false);  // a burst still playing starts over
        fx->SetActive(true);
    }
    Invoke("Restart", again, [this] { Restart(); });
}

// ---- the builder ----

TutorialMenuOverlay* BuildTutorialMenu(GameObject* canvas, MenuUI& menu) {
    UiButton* button = menu.tutorialButton.get();
    if (!canvas || !button) {
        LogWarning("the menu has no tutorial button; no tutorial guide on it");
        return nullptr;
    }
    // The overlay stays active to watch the menu; what it shows hangs under it.
    UiRect* holder = AddStretch(canvas, "TutorialMenu");
    auto* overlay = holder->gameObject()->AddComponent<TutorialMenuOverlay>();
    UiRect* top = AddStretch(holder, "Veil");
    overlay->root = top;
    overlay->menu = &menu;
    overlay->focus = button->GetComponent<UiRect>();
    overlay->scrview = menu.worldScrollView;
    // The list is taken from the panel's present children, so the menu has to be built before this
    // call.
    if (UiRect* panel = menu.menuPanel.get())
        CollectAround(panel->gameObject(), button->gameObject(), overlay->tutWidget);
    auto* veil = top->gameObject()->AddComponent<TutorialSpotlight>();
    veil->overlay = overlay;

    // The masks: presses outside the hole end on them.
    for (const char* name : {"MaskLeft", "MaskRight", "MaskTop", "MaskBottom"}) {
        // PlaceHole matches masks to its bands by index, so the order left, right, top, bottom
        // must be kept.
        UiImage* m = AddImage(top, name, Anchor::Center, {}, {}, {.color = Color::Clear()});
        overlay->masks.push_back(m->GetComponent<UiRect>());
    }

    UiRect* spot = AddRect(top, "Spot", Anchor::Center, {}, {200, 200});
    overlay->spot = spot;
    // The hand comes down onto the top of the hole.
    UiRect* hand = AddRect(spot, "Hand", Anchor::Top, {0, 8}, {120, 170});
    // The half turn goes around the middle of the hand's top edge, so that edge stays on the hole
    // and the rest of the hand lies above it.
    hand->pivot = {0.5f, 1};
    hand->transform().localRotation = kPi;
    hand->gameObject()->AddComponent<PointingHand>();
    UiMoveTween* slide = AddMoveTween(hand, {0, 220}, {0, 8}, 0.55f, Ease::Kind::OutBack);

    UiRect* burst = AddRect(spot, "Burst", Anchor::Center, {}, {10, 10});
    burst->gameObject()->AddComponent<TapBurst>()->reach = 150;
    burst->gameObject()->SetActive(false);

    MenuMultiLanguage* lang = menu.mmLang.get();
    const Anchor aboveHole = Anchor::Point({0.5f, 1}, {0.5f, 0.5f});
    // The -380 fixes only the distance from the hole's middle; PlaceHole picks the sign.
    UiImage* chip = AddImage(spot, "Caption", aboveHole, {-380, 190}, {480, 100},
                             ImageStyle::Chip(Color(0.06f, 0.08f, 0.20f, 0.92f)));
    LabelStyle cs = LabelStyle::Hud(46);
    cs.color = Color(1.0f, 0.84f, 0.30f, 1);
    UiLabel* caption = AddLabel(chip, "Text", Anchor::Stretch, {}, {-30, -10}, "", cs);
    if (lang)
        lang->Add(caption, "playtutorial", MultiLanguage::Form::Bold);
    else
        caption->SetText("[b]" + Text("playtutorial"));
    ButtonStyle ls = ButtonStyle::Secondary();
    ls.textSize = 40;
    UiButton* later = AddButton(spot, "Later", aboveHole, {-380, 70}, {300, 96}, "", ls);
    later->traceName = "tutorial.menu.later";
    if (lang && later->label)
        lang->Add(later->label.get(), "later", MultiLanguage::Form::Bold);
    else
        later->SetText("[b]" + Text("later"));
    Ref<TutorialMenuOverlay> ref = overlay;
    later->onClick.Add([ref] {
        if (TutorialMenuOverlay* o = ref.get()) o->Decline();
    });

    auto* pointer = top->gameObject()->AddComponent<TutorialPointer>();
    pointer->starter = slide;
    pointer->paticle = burst->gameObject();
    Ref<TutorialPointer> pref = pointer;
    button->onClick.Add([pref] {
        if (TutorialPointer* p = pref.get()) p->OnClickDone();
    });
    // Hidden to agree with applied_ being false at the start; Apply ignores calls that change
    // nothing.
    top->gameObject()->SetActive(false);
    return overlay;
}

}  // namespace rb
