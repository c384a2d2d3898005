/*
 * Drops hazards into the arena on a repeating timer. Configure reads the mode, the spots and the
 * templates; Start then draws one period and binds the drop step for the mode, so changing the
 * mode afterwards does not alter a running dropper. Each step finds a place, makes the hazard from
 * its template and hands it to Made, which counts it. A missing template or an empty spot list
 * makes a step do nothing, but the timer goes on.
 */
#include "levels/HazardDropper.h"

#include "levels/Snake.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "weapons/Bullet.h"

namespace rb {

namespace {

constexpr double kFirstRunSeconds = 1;
constexpr const char* kDropStep = "DropHazard";

// A missing key quietly keeps the fallback, but a value that is present and not understood gives
// Bomber instead. So 7, or "spike" in lower case, logs a warning and drops bombs.
HazardMode ModeFrom(const nlohmann::json& j, HazardMode fallback) {
    auto it = j.find("chekmode");
    if (it == j.end()) return fallback;
    if (it->is_number_integer()) {
        int v = it->get<int>();
        if (v >= 0 && v <= 3) return static_cast<HazardMode>(v);
    } else if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        if (s == "BOMBER") return HazardMode::Bomber;
        if (s == "SPIKE") return HazardMode::Spike;
        if (s == "SNAKE") return HazardMode::Snake;
        if (s == "BITE") return HazardMode::Bite;
    }
    LogWarning("HazardDropper: unknown mode ", it->dump(), "; dropping bombs");
    return HazardMode::Bomber;
}

// An empty name counts as a missing one, so a template that is already set cannot be cleared from
// the document.
Template TemplateFrom(const nlohmann::json& j, const char* key, const Template& fallback) {
    std::string name = json::String(j, key, "");
    return name.empty() ? fallback : Template::FromContent(name);
}

// Whole seconds between drops, drawn from [lo, hi].
int DrawPeriod(HazardMode mode) {
    Random& random = Engine::current().random();
    switch (mode) {
        case HazardMode::Bomber:
            return random.Range(5, 8);
        case HazardMode::Spike:
            return random.Range(4, 6);
        case HazardMode::Snake:
            return random.Range(4, 8);
        case HazardMode::Bite:
            return random.Range(6, 10);
    }
    // Reached only with a mode outside the enum; it keeps the period above zero.
    return 5;
}

}  // namespace

void HazardDropper::Configure(const nlohmann::json& j) {
    mode = ModeFrom(j, mode);
    if (auto it = j.find("posInstnt"); it != j.end()) {
        // A key that is present replaces the earlier spots as a whole, even when its value is not
        // a list. Points that cannot be read are left out.
        spots.clear();
        if (it->is_array()) {
            for (const auto& p : *it) {
                Vec2 v;
                if (json::Point(p, "posInstnt", v)) spots.push_back(v);
            }
        } else {
            LogWarning("HazardDropper: \"posInstnt\" is not a list of points");
        }
    }
    bombTemplate = TemplateFrom(j, "bomber", bombTemplate);
    hazardTemplate = TemplateFrom(j, "Spike", hazardTemplate);
    rightX = json::Float(j, "mocR", rightX);
    leftX = json::Float(j, "mocL", leftX);
    dropY = json::Vector(j, "posY", {0, dropY}).y;
}

void HazardDropper::Start() {
    period_ = DrawPeriod(mode);
    std::function<void()> step;
    switch (mode) {
        case HazardMode::Bomber:
            step = [this] { DropBomb(); };
            break;
        case HazardMode::Spike:
            step = [this] { DropSpike(); };
            break;
        case HazardMode::Snake:
            step = [this] { DropSnake(); };
            break;
        case HazardMode::Bite:
            step = [this] { PlaceTrap(); };
            break;
    }
    // With a period of 6 the step runs at 1, 7 and 13 s. Modes that skip their first run therefore
    // drop at 7 s first, while Bite places a trap at 1 s.
    InvokeRepeating(kDropStep, kFirstRunSeconds, period_, std::move(step));
}

std::optional<Vec2> HazardDropper::PickSpot() {
    if (spots.size() < 2 && !warnedSpots_) {
        warnedSpots_ = true;
        LogWarning("HazardDropper '", gameObject()->name, "': ", spots.size(),
                   " spot(s) to drop at, needs two; ", spots.empty() ? "dropping nothing" : "using the one");
    }
    if (spots.empty()) return std::nullopt;
    if (spots.size() == 1) return lastSpot_ = spots.front();
    // Spots are compared by position, not by index, so copies of the last point are left out too.
    // With A, B, B and B used last, only A remains. Before the first pick all spots take part.
    std::vector<Vec2> others;
    for (Vec2 s : spots)
        if (!lastSpot_ || !(s == *lastSpot_)) others.push_back(s);
    if (others.empty()) others = spots;  // every spot is the same point
    lastSpot_ = others[Engine::current().random().Range(0, static_cast<int>(others.size()))];
    return lastSpot_;
}

// Each step that uses this must call it before its other checks, so that the first run is spent
// even when there is no template.
bool HazardDropper::SkipFirst() {
    if (firstCall_) return false;
    firstCall_ = true;
    return true;
}

Vec2 HazardDropper::AboveArena() {
    return {Engine::current().random().Range(rightX, leftX), dropY};
}

// Null is accepted because PlaceTrap passes on its result unchecked. A failed drop leaves the
// count and the last hazard as they were.
void HazardDropper::Made(GameObject* hazard) {
    if (!hazard) return;
    lastHazard_ = hazard;
    ++dropped_;
}

void HazardDropper::DropBomb() {
    if (SkipFirst()) return;
    std::optional<Vec2> at = PickSpot();
    if (!at || bombTemplate.empty()) return;
    // Drawn in whole degrees, then turned into radians for Instantiate.
    const int degrees = Engine::current().random().Range(0, 359);
    GameObject* bomb = Instantiate(bombTemplate, *at, static_cast<float>(degrees) * kDeg2Rad);
    if (!bomb) return;
    bomb->transform().localScale = {1.5f, 1.5f};
    bomb->transform().SetParent(gameObject(), true);
    Made(bomb);
}

void HazardDropper::DropSpike() {
    if (SkipFirst()) return;
    if (hazardTemplate.empty()) return;
    Vec2 at = AboveArena();
    GameObject* spike = Instantiate(hazardTemplate, at, kPi);
    if (!spike) return;
    // Multiplies the template's own scale by 2.5 to 4, whereas a bomb's scale is set outright.
    spike->transform().localScale =
        spike->transform().localScale * Engine::current().random().Range(2.5f, 4.0f);
    Made(spike);
}

void HazardDropper::DropSnake() {
    if (SkipFirst()) return;
    if (hazardTemplate.empty()) return;
    GameObject* snake = Instantiate(hazardTemplate, AboveArena(), -kPi);
    if (!snake) return;
    // The match clears snakes by their tag between endless waves.
    if (snake->CompareTag("Untagged")) snake->tag = Snake::kTag;
    if (auto* b = snake->GetComponent<Bullet>()) b->noChildPush = true;
    Made(snake);
}

void HazardDropper::PlaceTrap() {
    // Traps do not skip a run. The flag is set only so that FirstCallSeen also holds in this mode.
    firstCall_ = true;
    std::optional<Vec2> at = PickSpot();
    if (!at || hazardTemplate.empty()) return;
    Made(Instantiate(hazardTemplate, *at, 0, gameObject()));
}

}  // namespace rb
