/*
 * Turns a loaded node tree into a playable arena piece. Awake records the markers and bounds,
 * freezes loose bodies, sets the drawing order, makes the piece passive and then moves all
 * children but the markers under a new "tweener" object, which PieceSlide brings in. The order
 * matters, because the marker, limit and floor steps look at the piece's direct children and must
 * run before those are moved. SetSolid later switches the colliders on and frees the bodies, and
 * the respawn methods draw from the marker positions recorded here.
 */
#include "levels/MapPrefab.h"

#include <algorithm>

#include "levels/Ground.h"
#include "levels/Traps.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/render/Sprite.h"

namespace rb {

void MapLimit::Configure(const nlohmann::json& j) {
    size = json::Vector(j, "size", size);
}

// ---- PieceSlide ----

PositionTween* PieceSlide::Tween() {
    // The tween is made on first use and then shared by both slides. Moving only looks for it, so
    // it is false before the first slide.
    auto* t = GetComponent<PositionTween>();
    if (!t) t = gameObject()->AddComponent<PositionTween>();
    return t;
}

void PieceSlide::Start() {
    transform().localPosition = fromPos;
    Tween()->MoveTo(toPos, 1.8f, Ease::Kind::InBack);
}

void PieceSlide::SlideOut() {
    Tween()->MoveTo(fromPos, 0.7f, Ease::Kind::InBack);
}

bool PieceSlide::Moving() const {
    auto* t = GetComponent<PositionTween>();
    return t && t->playing();
}

// ---- MapPrefab ----

void MapPrefab::Configure(const nlohmann::json& j) {
    prefabID = json::Int(j, "prefabID", prefabID);
    if (j.contains("prefabWorld") && j["prefabWorld"].is_string()) {
        // The index is cast to MapTheme, so this order must match the enum's numbers. An unknown
        // name keeps the current theme.
        static const char* names[] = {"BANG", "CHIEU", "GAI", "LAZE", "LUA", "NHAT", "SAU"};
        std::string w = j["prefabWorld"].get<std::string>();
        bool found = false;
        for (int i = 0; i < 7; ++i)
            if (w == names[i]) {
                prefabWorld = static_cast<MapTheme>(i);
                found = true;
            }
        if (!found) LogWarning("map piece ", prefabID, ": unknown theme '", w, "'");
    } else {
        // A missing key gives theme 0, not the current one. Numbers are clamped, so 9 becomes 6.
        int w = json::Int(j, "prefabWorld", 0);
        prefabWorld = static_cast<MapTheme>(std::clamp(w, 0, 6));
    }
    respawnOverKillZones = json::Bool(j, "chekRevival", respawnOverKillZones);
    slide_ = json::Bool(j, "slide", slide_);
}

void MapPrefab::GetSpawnPositions() {
    playerSpawnPosition.clear();
    botSpawnPosition.clear();
    weaponsSpawnPosition.clear();
    markers_.clear();
    for (GameObject* ch : transform().children()) {
        const std::string& n = ch->name;
        std::vector<Vec2>* list = nullptr;
        // A match anywhere in the name counts and the first test wins, so "player_bot" is a player
        // marker.
        if (n.find("player") != std::string::npos)
            list = &playerSpawnPosition;
        else if (n.find("bot") != std::string::npos)
            list = &botSpawnPosition;
        else if (n.find("weapon") != std::string::npos)
            list = &weaponsSpawnPosition;
        if (!list) continue;
        // World positions are copied, so the lists do not follow a marker that moves later.
        list->push_back(ch->transform().position());
        markers_.push_back(ch);
    }
    auto byX = [](std::vector<Vec2>& v) {
        // Stable, so markers with the same x keep their order among the children.
        std::stable_sort(v.begin(), v.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
    };
    byX(playerSpawnPosition);
    byX(botSpawnPosition);
    byX(weaponsSpawnPosition);
}

void MapPrefab::Awake() {
    GetSpawnPositions();
    if (GameObject* limit = transform().Find("Limit")) {
        if (auto* l = limit->GetComponent<MapLimit>()) {
            Vec2 c = limit->transform().position();
            // The object is the centre of the box: at (0, 15) with size 80 by 40 the corners are
            // (-40, -5) and (40, 35), the same as the defaults.
            limitMin = c - l->size * 0.5f;
            limitMax = c + l->size * 0.5f;
            hasLimit = true;
        }
    }
    // Every collider, so that the piece turns solid or passive in one call.
    pieceColliders.clear();
    for (auto* c : gameObject()->GetComponentsInChildren<Collider>(true)) pieceColliders.push_back(c);
    // Loose bodies hold still until the piece turns solid.
    frozenBodies.clear();
    for (auto* b : gameObject()->GetComponentsInChildren<Rigidbody>(true)) {
        // Bodies that are kinematic already stay off the list, or SetSolid would set them loose.
        if (b->isKinematic()) continue;
        b->SetKinematic(true);
        frozenBodies.push_back(b);
    }
    // Floors stand on Ground; floors, then their dirt, draw over the rest of the piece.
    for (GameObject* ch : transform().children()) {
        int order = 0;
        if (ch->name.find("ground") != std::string::npos) {
            if (!ch->GetComponent<Ground>()) ch->AddComponent<Ground>();
            order = 120;
        } else if (ch->name.find("dat") != std::string::npos ||
                   ch->name.find("quad51") != std::string::npos) {
            order = 121;
        }
        // Zero means the name matched nothing, and the sprites keep the order they came with.
        if (order)
            for (auto* s : ch->GetComponentsInChildren<SpriteRenderer>(true)) s->sortingOrder = order;
    }
    // Needs the collider list filled above; with an empty list nothing would be switched off.
    SetSolid(false);
    // The visible arena slides; the markers stay put.
    std::vector<GameObject*> movers;
    // Gathered before the first one is moved, because SetParent changes the list of children.
    for (GameObject* ch : transform().children())
        if (std::find(markers_.begin(), markers_.end(), ch) == markers_.end()) movers.push_back(ch);
    GameObject* tweener = gameObject()->scene()->CreateObject("tweener");
    for (GameObject* m : movers) m->transform().SetParent(tweener, true);
    tweener->transform().SetParent(gameObject(), false);
    tweener->transform().localPosition = {};
    // Without a slide-in the slider stays empty, so users of it must check.
    if (slide_) {
        slider = tweener->AddComponent<PieceSlide>();
    }
}

void MapPrefab::SetSolid(bool on) {
    solid = on;
    for (auto& c : pieceColliders)
        if (Collider* col = c.get()) col->SetEnabled(on);
    // Bodies are only ever freed here. Turning the piece passive again disables the colliders but
    // does not freeze the bodies.
    if (on)
        for (auto& b : frozenBodies)
            if (Rigidbody* body = b.get()) body->SetKinematic(false);
}

Vec2 MapPrefab::PickRespawnPoint() {
    std::vector<Vec2> candidates = playerSpawnPosition;
    if (respawnOverKillZones) {
        for (Vec2 p : playerSpawnPosition) {
            RaycastHit hit;
            // Looks straight down from each player marker and keeps those where the ray meets
            // something under an InstantKill. If no marker qualifies, all player markers stay in
            // the draw.
            if (Physics::Raycast(p, {0, -1}, 1e4f, &hit, Layers::All) && hit.gameObject() &&
                hit.gameObject()->GetComponentInParent<InstantKill>())
                respawnCandidates.push_back(p);
        }
        if (!respawnCandidates.empty()) candidates = respawnCandidates;
    }
    if (candidates.empty()) {
        LogWarning("map piece ", prefabID, " has no player marker");
        // The point drawn last, or zero if there was none yet.
        return lastRespawnPoint;
    }
    lastRespawnPoint = candidates[Engine::current().random().Range(0, static_cast<int>(candidates.size()))];
    return lastRespawnPoint;
}

// Ignores the kill zone setting and leaves lastRespawnPoint alone, unlike PickRespawnPoint.
std::optional<Vec2> MapPrefab::RandomPlayerMarker() const {
    if (playerSpawnPosition.empty()) {
        LogError("map piece ", prefabID, " has no player marker");
        return std::nullopt;
    }
    return playerSpawnPosition[Engine::current().random().Range(
        0, static_cast<int>(playerSpawnPosition.size()))];
}

}  // namespace rb
