/*
 * Turns the interface's current state into a list of layout findings. CheckLayout first takes a
 * report snapshot, which lays out the canvases, then Walk flattens them into one bottom-to-top
 * list that the later passes read. Reported pressable elements are probed point by point against
 * input routing and against opaque images drawn later, then compared with the safe area and the
 * banner slot. Labels are measured as drawn, then compared with their boxes, the safe area and
 * each other. Findings are plain strings and rectangles in screen pixels, so they stay readable
 * after the interface changes.
 */
#include "platform/ui/UiLayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiReport.h"
#include "platform/ui/UiSafeArea.h"
#include "platform/ui/UiWindow.h"

namespace rb::ui {

namespace {

// Overlaps this small (pixels) are a rounding matter, not a fault.
constexpr float kSlack = 1.0f;
// Tap areas are probed on a grid of this many points a side.
constexpr int kProbes = 9;
// A drawn panel at least this opaque hides what is under it.
constexpr float kOpaque = 0.9f;

// One visited element with what it inherits from its ancestors. clip has a meaning only when
// clipped is true; otherwise it is an empty placeholder.
struct Drawn {
    GameObject* object;
    float alpha;   // with its ancestors'
    Rect clip;     // what its clipping ancestors leave of the screen
    bool clipped;  // it has a clipping ancestor
    int order;     // drawing order over every canvas, bottom first
};

// An object counts as under itself. The probes need that, since a button that catches its own
// press is not covered.
bool IsUnder(const GameObject* o, const GameObject* ancestor) {
    for (const GameObject* p = o; p; p = p->transform().parent())
        if (p == ancestor) return true;
    return false;
}

// A negative width or height counts as empty too.
bool Empty(const Rect& r) {
    return r.width() <= 0 || r.height() <= 0;
}

Rect Intersect(const Rect& a, const Rect& b) {
    return a.Clipped(b);
}

std::string Px(float v) {
    return std::to_string(static_cast<int>(std::lround(v)));
}

std::string Size(const Rect& r) {
    return Px(r.width()) + "x" + Px(r.height());
}

// Keeps the object and its nearest ancestors, depth names in all: with the default 3, d inside
// a/b/c gives "b/c/d". Names are gathered from the object upwards, hence the reverse pass when
// joining.
std::string PathOf(const GameObject* o, int depth = 3) {
    std::vector<std::string> parts;
    for (const GameObject* p = o; p && depth > 0; p = p->transform().parent(), --depth)
        parts.push_back(p->name);
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
    return out;
}

// Everything drawn, in drawing order, the way the canvases draw it.
void Walk(GameObject* o, float alpha, const Rect* clip, std::vector<Drawn>& out) {
    if (!o->activeSelf() || o->destroyed()) return;
    UiRect* r = o->GetComponent<UiRect>();
    // A missing or not yet laid out rectangle ends the whole branch, so children of such an object
    // are not listed either.
    if (!r || !r->laidOut()) return;
    // Opacity multiplies down the tree: a 0.5 panel inside a 0.5 window is listed at 0.25, and a
    // branch that falls to 0.002 or less is dropped.
    alpha *= Clamp01(r->alpha);
    if (alpha <= 0.002f) return;
    const Rect box = r->screenRect();
    if (clip && !clip->Overlaps(box)) return;
    // The order is the entry's index in the list, which keeps rising from one canvas to the next
    // because they share the list. The clip stored here is the one from above: an element's own
    // clipChildren limits its descendants, not itself.
    out.push_back({o, alpha, clip ? *clip : Rect{}, clip != nullptr, static_cast<int>(out.size())});
    Rect inner;
    if (r->clipChildren) {
        // Nested clips narrow each other. clip then points at this call's local rectangle, which
        // stays alive until the recursion into the children below has returned.
        inner = clip ? box.Clipped(*clip) : box;
        clip = &inner;
    }
    for (GameObject* child : o->transform().children()) Walk(child, alpha, clip, out);
}

// The element that takes a press at this point, over every canvas, and the handler it reaches.
GameObject* CatcherAt(Vec2 p, UiPointerHandler** handler) {
    *handler = nullptr;
    // The first enabled canvas with a catcher wins, so the order of All() decides which canvas
    // gets the press. The handler is asked of that same canvas and may be null, in which case the
    // catcher is described as a panel.
    for (UiCanvas* c : UiCanvas::All()) {
        if (!c->isActiveAndEnabled()) continue;
        if (GameObject* g = c->CatcherAt(p)) {
            *handler = c->HandlerAt(p);
            return g;
        }
    }
    return nullptr;
}

// An image that hides what is drawn before it where it covers, with no pointer of its own.
bool HidesAt(const Drawn& d, Vec2 p) {
    for (auto& c : d.object->components()) {
        auto* img = dynamic_cast<UiImage*>(c.get());
        // Images that are raycast targets are left out here because CatcherAt already accounts for
        // what takes presses; this test is for pictures that cover without catching.
        if (!img || !c->enabled() || c->destroying() || img->raycastTarget) continue;
        if (img->shape != UiImage::Shape::Rect && img->shape != UiImage::Shape::Circle) continue;
        // The image's own alpha counts together with its ancestors': 0.95 in a group at 0.9 gives
        // 0.855, which is below kOpaque and hides nothing.
        if (img->color.a * d.alpha < kOpaque) continue;
        UiRect* r = d.object->GetComponent<UiRect>();
        Vec2 local;
        // Tested in local space, so a rotated image covers only its real shape and not its whole
        // screen bounding box.
        if (!r->ScreenToLocal(p, local) || !r->rect().Contains(local)) continue;
        if (d.clipped && !d.clip.Contains(p)) continue;
        if (img->shape == UiImage::Shape::Circle) {
            const Rect lr = r->rect();
            const Vec2 c0 = lr.center();
            const float rx = lr.width() * 0.5f, ry = lr.height() * 0.5f;
            if (rx <= 0 || ry <= 0) continue;
            // Offsets are scaled by the half sizes, so a non-square rectangle is tested as an
            // ellipse. In a 200x100 one, a point 60,30 from the centre gives 0.36 + 0.36 = 0.72
            // and is hidden; 90,40 gives 0.81 + 0.64 = 1.45 and is not.
            const float dx = (local.x - c0.x) / rx, dy = (local.y - c0.y) / ry;
            if (dx * dx + dy * dy > 1) continue;
        }
        return true;
    }
    return false;
}

// Lists each side where the box passes the safe rectangle by more than kSlack, or returns an empty
// string when none does. With safe.min.x at 88, a box starting at 80 gives "left by 8", while one
// starting at 87 gives nothing. Smaller y is the top.
std::string Side(const Rect& box, const Rect& safe) {
    std::vector<std::string> sides;
    if (box.min.x < safe.min.x - kSlack) sides.push_back("left by " + Px(safe.min.x - box.min.x));
    if (box.max.x > safe.max.x + kSlack) sides.push_back("right by " + Px(box.max.x - safe.max.x));
    if (box.min.y < safe.min.y - kSlack) sides.push_back("top by " + Px(safe.min.y - box.min.y));
    if (box.max.y > safe.max.y + kSlack) sides.push_back("bottom by " + Px(box.max.y - safe.max.y));
    std::string out;
    for (const std::string& s : sides) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// The overlap must exceed kSlack in both directions, so neighbours that merely touch or share a
// pixel row do not meet.
bool Meets(const Rect& a, const Rect& b) {
    const Rect i = Intersect(a, b);
    return i.width() > kSlack && i.height() > kSlack;
}

}  // namespace

const char* KindName(LayoutFinding::Kind kind) {
    switch (kind) {
        case LayoutFinding::Kind::Covered:
            return "covered";
        case LayoutFinding::Kind::OffSafeScreen:
            return "off the safe screen";
        case LayoutFinding::Kind::UnderBanner:
            return "under the banner slot";
        case LayoutFinding::Kind::TextOverflow:
            return "text overflows its box";
        case LayoutFinding::Kind::TextOffScreen:
            return "text off the safe screen";
        case LayoutFinding::Kind::TextOverText:
            return "text over text";
    }
    // Reached only by a value outside the enumerators. With no default label, compilers that warn
    // about unhandled enumerators can point out a newly added kind.
    return "?";
}

std::string LayoutFinding::ToString() const {
    return "'" + element + "': " + KindName(kind) + (detail.empty() ? "" : " (" + detail + ")") + " at " +
           Px(box.min.x) + "," + Px(box.min.y) + " " + Size(box);
}

std::string Describe(const std::vector<LayoutFinding>& findings) {
    std::ostringstream out;
    for (const LayoutFinding& f : findings) out << f.ToString() << "\n";
    return out.str();
}

std::vector<LayoutFinding> CheckLayout() {
    std::vector<LayoutFinding> found;
    // Without an engine the result is an empty list, the same as for a layout with no findings.
    if (!Engine::exists()) return found;
    // Has to run before Walk, which skips rectangles that are not laid out, and before the labels
    // are measured from their last layout.
    const Report report = Snapshot();  // lays every canvas out
    UiWindow* top = TopWindow();

    std::vector<Drawn> drawn;
    std::vector<UiCanvas*> canvases = UiCanvas::All();
    // Backwards, because CatcherAt takes the first match in All() as the topmost while the drawn
    // list must run bottom first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        Walk((*it)->gameObject(), 1, nullptr, drawn);
    // Points into drawn, so drawn must not grow or be reordered from here on.
    std::map<const GameObject*, const Drawn*> byObject;
    for (const Drawn& d : drawn) byObject[d.object] = &d;

    std::map<const UiPointerHandler*, std::string> nameOf;
    for (const ReportedElement& e : report.buttons) nameOf[e.handler] = e.name;
    // Prefers the name from the report, then the handler's trace name, then its object's name; a
    // catcher without a handler is given by its path.
    auto nameOfCatcher = [&](GameObject* g, UiPointerHandler* h) {
        if (h) {
            auto it = nameOf.find(h);
            if (it != nameOf.end()) return "'" + it->second + "'";
            const std::string n =
                h->traceName.empty() ? h->handlerComponent()->gameObject()->name : h->traceName;
            return "'" + n + "'";
        }
        return "the panel '" + PathOf(g) + "'";
    };

    // Elements a player can press.
    for (const ReportedElement& e : report.buttons) {
        GameObject* obj = e.handler->handlerComponent()->gameObject();
        auto at = byObject.find(obj);
        // A reported element that Walk dropped, for example as fully transparent or clipped away,
        // is not judged.
        if (at == byObject.end()) continue;
        const Drawn& d = *at->second;
        UiRect* r = obj->GetComponent<UiRect>();
        UiCanvas* canvas = r->canvas();
        if (!canvas) continue;
        Rect box = r->screenRect();
        // Only the part left by clipping ancestors is judged, so a list row scrolled halfway out
        // is not blamed for its hidden half.
        if (d.clipped) box = Intersect(box, d.clip);
        if (Empty(box)) continue;
        const Rect safe = SafeRect(canvas->screenWidth(), canvas->screenHeight());

        // Probe the tap area: every point must reach this element (or something inside it) and be
        // hidden by no opaque panel drawn over it.
        std::string coverer;
        Rect coveredBox{};
        int covered = 0;
        for (int i = 0; i < kProbes; ++i)
            for (int j = 0; j < kProbes; ++j) {
                // Probes sit at the centres of a 9x9 grid of cells: across a box 90 pixels wide
                // they fall at 5, 15, ... 85, never on the edge shared with a neighbour.
                const Vec2 p{box.min.x + box.width() * (i + 0.5f) / kProbes,
                             box.min.y + box.height() * (j + 0.5f) / kProbes};
                if (!r->ContainsScreenPoint(p)) continue;  // a turned element's bounding box
                if (p.x < 0 || p.y < 0 || p.x >= canvas->screenWidth() || p.y >= canvas->screenHeight())
                    continue;  // off the screen: reported below
                std::string by;
                UiPointerHandler* h = nullptr;
                GameObject* g = CatcherAt(p, &h);
                // Another catcher is fine if it lies inside this element or if the press still
                // ends at this element's handler.
                if (g && !IsUnder(g, obj) && h != e.handler) by = nameOfCatcher(g, h);
                if (by.empty())
                    for (auto it = drawn.rbegin(); it != drawn.rend() && it->order > d.order; ++it)
                        if (!IsUnder(it->object, obj) && HidesAt(*it, p)) {
                            by = "the opaque '" + PathOf(it->object) + "'";
                            break;
                        }
                if (by.empty()) continue;
                if (coverer.empty()) {
                    coverer = by;
                    coveredBox = {p, p};
                }
                coveredBox.min = {std::min(coveredBox.min.x, p.x), std::min(coveredBox.min.y, p.y)};
                coveredBox.max = {std::max(coveredBox.max.x, p.x), std::max(coveredBox.max.y, p.y)};
                ++covered;
            }
        // A scroll area is a region the controls on it may sit over; it is covered when most of
        // it cannot be dragged.
        const int allowed = e.handler->DragsContent() ? kProbes * kProbes / 2 : 0;
        // For an ordinary element one covered probe is enough. For one that drags content, allowed
        // is 81 / 2 = 40, so it takes 41. The percentage is of all 81 probes and rounds down: one
        // covered column of nine reads 900 / 81 = 11%.
        if (covered > allowed)
            found.push_back(
                {LayoutFinding::Kind::Covered, e.name,
                 "by " + coverer + " over " + std::to_string(covered * 100 / (kProbes * kProbes)) + "% of it",
                 box});

        const std::string off = Side(box, safe);
        if (!off.empty()) found.push_back({LayoutFinding::Kind::OffSafeScreen, e.name, off, box});

        const Rect slot = BannerSlot(canvas->screenWidth(), canvas->screenHeight());
        // Elements inside a UiBannerArea are exempt from the slot check.
        if (Meets(box, slot) && !obj->GetComponentInParent<UiBannerArea>())
            found.push_back({LayoutFinding::Kind::UnderBanner, e.name,
                             "the slot is " + Px(slot.min.x) + "," + Px(slot.min.y) + " " + Size(slot), box});
    }

    // Texts drawn on the top layer.
    struct Text {
        std::string name;
        UiLabel* label;
        Rect text;
    };
    std::vector<Text> texts;
    for (const Drawn& d : drawn) {
        // With a window open, only labels inside it are examined; with none, the labels of every
        // canvas are.
        if (top && !IsUnder(d.object, top->gameObject())) continue;
        for (auto& c : d.object->components()) {
            auto* label = dynamic_cast<UiLabel*>(c.get());
            if (!label || !c->enabled() || c->destroying() || label->text.empty()) continue;
            if (label->color.a * d.alpha <= 0.002f) continue;
            UiLabel::Fit fit = label->MeasureAsDrawn();
            if (fit.px <= 0 || Empty(fit.text)) continue;
            std::string name = PathOf(d.object);
            // Climbs to the nearest object that has a pointer handler and stops there. If that
            // handler is in the report the text is named after it, otherwise the path stays, even
            // if a handler further up is reported.
            for (GameObject* p = d.object; p; p = p->transform().parent()) {
                UiPointerHandler* h = nullptr;
                for (auto& pc : p->components())
                    if ((h = dynamic_cast<UiPointerHandler*>(pc.get()))) break;
                if (h) {
                    auto it = nameOf.find(h);
                    if (it != nameOf.end()) name = it->second + "/" + d.object->name;
                    break;
                }
            }
            const std::string quoted = "\"" + label->text + "\"";
            if (fit.overflows())
                found.push_back(
                    {LayoutFinding::Kind::TextOverflow, name,
                     quoted + (fit.wordCut ? " has a word wider than its line"
                                           : " needs " + Size(fit.text) + " at " + std::to_string(fit.px) +
                                                 " px, its box is " + Size(fit.box)),
                     fit.text});
            UiCanvas* canvas = label->GetComponent<UiRect>()->canvas();
            // The overflow test above uses the full text block; from here on only the part that
            // clipping leaves visible counts, so text scrolled out of view is neither off screen
            // nor over other text.
            Rect visible = d.clipped ? Intersect(fit.text, d.clip) : fit.text;
            if (canvas && !Empty(visible)) {
                const std::string off =
                    Side(visible, SafeRect(canvas->screenWidth(), canvas->screenHeight()));
                if (!off.empty())
                    found.push_back({LayoutFinding::Kind::TextOffScreen, name, quoted + " " + off, visible});
                texts.push_back({name, label, visible});
            }
        }
    }
    // A text laid under its own copy, a little offset, is that text's shadow.
    auto ShadowOf = [](const Text& a, const Text& b) {
        if (a.label->text != b.label->text) return false;
        // The shared area must be at least 70% of the smaller text's. Two 100x20 copies offset by
        // 3,3 share 97 x 17 = 1649 of 2000, about 82%, and pass as a shadow; offset by 20,5 they
        // share 1200, or 60%, and are reported.
        const Rect i = Intersect(a.text, b.text);
        const float both = std::min(a.text.width() * a.text.height(), b.text.width() * b.text.height());
        return both > 0 && i.width() * i.height() >= 0.7f * both;
    };
    // texts keeps drawing order, so within a pair j is the one drawn later, on top, and the
    // finding carries its name. Starting j at i + 1 reports a pair once.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (Meets(texts[i].text, texts[j].text) && !ShadowOf(texts[i], texts[j]))
                found.push_back({LayoutFinding::Kind::TextOverText, texts[j].name,
                                 "\"" + texts[j].label->text + "\" over '" + texts[i].name + "' \"" +
                                     texts[i].label->text + "\"",
                                 Intersect(texts[i].text, texts[j].text)});
    return found;
}

}  // namespace rb::ui
