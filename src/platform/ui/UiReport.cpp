#include "platform/ui/UiReport.h"

#include <cmath>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiWindow.h"

namespace rb::ui {

namespace {

float scaleX = 1, scaleY = 1;

UiPointerHandler* LiveHandler(GameObject* o) {
    for (auto& c : o->components())
        if (auto* h = dynamic_cast<UiPointerHandler*>(c.get());
            h && c->isActiveAndEnabled() && !c->destroying())
            return h;
    return nullptr;
}

// What a tap at this screen point would press, the way the canvases hand out pointer presses.
UiPointerHandler* PressAt(Vec2 screen) {
    for (UiCanvas* c : UiCanvas::All()) {
        if (!c->isActiveAndEnabled()) continue;
        bool blocked = false;
        UiPointerHandler* h = c->HandlerAt(screen, &blocked);
        if (h || blocked) return h;
    }
    return nullptr;
}

bool IsUnder(GameObject* o, GameObject* ancestor) {
    for (GameObject* p = o; p; p = p->transform().parent())
        if (p == ancestor) return true;
    return false;
}

void Collect(GameObject* o, float alpha, const Rect* clip,
             std::vector<std::pair<GameObject*, UiPointerHandler*>>& out) {
    if (!o->activeSelf() || o->destroyed()) return;
    UiRect* r = o->GetComponent<UiRect>();
    if (!r || !r->laidOut()) return;
    alpha *= Clamp01(r->alpha);
    if (alpha <= 0.002f) return;
    Rect box = r->screenRect();
    if (clip && !clip->Overlaps(box)) return;
    if (UiPointerHandler* h = LiveHandler(o)) out.push_back({o, h});
    Rect inner;
    if (r->clipChildren) {
        inner = clip ? box.Clipped(*clip) : box;
        clip = &inner;
    }
    for (GameObject* child : o->transform().children()) Collect(child, alpha, clip, out);
}

float AncestorAlpha(GameObject* o) {
    float a = 1;
    for (GameObject* p = o->transform().parent(); p; p = p->transform().parent())
        if (UiRect* r = p->GetComponent<UiRect>()) a *= Clamp01(r->alpha);
    return a;
}

struct ReportState {
    std::string lastEmitted;  // the full line last printed
    std::string lastSet;      // its top layer and element names
    std::string previous;     // last frame's full line
    int stableFrames = 0;
    int unsettledFrames = 0;
};
ReportState state;

}  // namespace

void SetWindowScale(float sx, float sy) {
    scaleX = sx > 0 ? sx : 1;
    scaleY = sy > 0 ? sy : 1;
}

Report Snapshot() {
    Report rep;
    if (!Engine::exists()) return rep;
    rep.scene = Engine::current().scene().name();
    std::vector<UiCanvas*> canvases = UiCanvas::All();
    for (UiCanvas* c : canvases) c->UpdateLayout();
    UiWindow* top = TopWindow();
    rep.top = top ? top->name : rep.scene;
    if (rep.top.empty()) rep.top = top->gameObject()->name;

    std::vector<std::pair<GameObject*, UiPointerHandler*>> found;
    if (top) {
        Collect(top->gameObject(), AncestorAlpha(top->gameObject()), nullptr, found);
    } else {
        // Canvases from the bottom up, so the list reads in drawing order.
        for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
            Collect((*it)->gameObject(), 1, nullptr, found);
    }
    std::map<std::string, int> seen;
    for (auto& [obj, h] : found) {
        ReportedElement e;
        e.handler = h;
        std::string name = h->traceName.empty() ? obj->name : h->traceName;
        int n = ++seen[name];
        e.name = n == 1 ? name : name + "#" + std::to_string(n);
        UiRect* r = obj->GetComponent<UiRect>();
        Rect box = r->screenRect();
        e.box = {{box.min.x / scaleX, box.min.y / scaleY}, {box.max.x / scaleX, box.max.y / scaleY}};
        e.enabled = h->Interactable() && InteractableInHierarchy(r);
        // A tap can only land on the screen: an element whose centre lies off it is out of reach.
        UiCanvas* canvas = r->canvas();
        const Vec2 c = box.center();
        const bool onScreen =
            canvas && c.x >= 0 && c.y >= 0 && c.x < canvas->screenWidth() && c.y < canvas->screenHeight();
        UiPointerHandler* hit = onScreen ? PressAt(c) : nullptr;
        if (hit == h) {
            e.reachable = true;
        } else if (hit && h->DragsContent()) {
            // A scroll view is reached through the buttons it carries.
            e.reachable = IsUnder(hit->handlerComponent()->gameObject(), obj);
        }
        rep.buttons.push_back(std::move(e));
    }
    return rep;
}

nlohmann::json Report::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const ReportedElement& e : buttons)
        list.push_back({{"name", e.name},
                        {"x", static_cast<int>(std::lround(e.box.min.x))},
                        {"y", static_cast<int>(std::lround(e.box.min.y))},
                        {"w", static_cast<int>(std::lround(e.box.width()))},
                        {"h", static_cast<int>(std::lround(e.box.height()))},
                        {"enabled", e.enabled},
                        {"reachable", e.reachable}});
    return {{"scene", scene}, {"top", top}, {"buttons", list}};
}

const ReportedElement* Report::Find(const std::string& name) const {
    for (const ReportedElement& e : buttons)
        if (e.name == name) return &e;
    return nullptr;
}

void ReportFrame() {
    if (!trace::Enabled() || !Engine::exists()) return;
    nlohmann::json j = Snapshot().ToJson();
    std::string full = j.dump();
    std::string set = j["top"].get<std::string>();
    for (auto& b : j["buttons"])
        set += "|" + b["name"].get<std::string>() + (b["enabled"].get<bool>() ? "+" : "-") +
               (b["reachable"].get<bool>() ? "+" : "-");
    if (full == state.lastEmitted) {
        state.previous = full;
        state.stableFrames = state.unsettledFrames = 0;
        return;
    }
    state.stableFrames = full == state.previous ? state.stableFrames + 1 : 0;
    state.previous = full;
    ++state.unsettledFrames;
    // A new top layer or a new set of elements is reported once opening animations have ended,
    // or after a second of a layout that keeps moving; a layout that only moved (a resize, a
    // scroll that came to rest) once it has held still for half a second, so that a pulsing
    // button does not print a line per beat.
    bool changedSet = set != state.lastSet;
    bool due = changedSet ? state.stableFrames >= 3 || state.unsettledFrames >= 60 : state.stableFrames >= 30;
    if (!due) return;
    trace::Emit("ui", j);
    state.lastEmitted = full;
    state.lastSet = set;
    state.stableFrames = state.unsettledFrames = 0;
}

void ResetReport() {
    state = ReportState{};
}

}  // namespace rb::ui
