/*
 * Walks the JSON of each map piece and reports content mistakes as issues instead of throwing, so
 * one broken document does not hide the rest. CheckMapPieces feeds the files one by one to
 * CheckPiece, which flattens the object tree into world-space ground polygons, markers and the
 * arena box, and tests them against each other once the walk is done. The marker counts it stores
 * by prefabID are what CheckMarkerReferences later needs, so the pieces must be read before the
 * levels are checked.
 */
#include "levels/PieceCheck.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "levels/ContentCheck.h"
#include "platform/core/TemplateJson.h"
#include "progress/MapData.h"

namespace rb {

using Json = nlohmann::json;

// Casts a ray from p towards +x and flips the answer at each edge it crosses; an odd number of
// crossings means inside. For the square (0,0) to (2,2) and p = (1,1), the right edge crosses at x
// = 2 and flips, the left edge at x = 0 does not, so the result is true. An empty polygon gives
// false, since the loop body never runs.
bool PointInPolygon(Vec2 p, const std::vector<Vec2>& poly) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 &a = poly[i], &b = poly[j];
        // Comparing with > on both ends counts a vertex shared by two edges once when the outline
        // passes through it. It also skips horizontal edges, so the division by b.y - a.y never
        // sees zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Intersects the vertical line with each edge and keeps the highest hit that is not above y. For a
// box from (0,0) to (4,2), x = 1 and y = 5 hit the bottom at 0 and the top at 2, so top becomes 2.
// When nothing is hit, top is left unwritten.
bool TopBelow(const std::vector<Vec2>& poly, float x, float y, float* top) {
    bool found = false;
    float best = -1e30f;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vec2 a = poly[j], b = poly[i];
        if (a.x > b.x) std::swap(a, b);
        if (x < a.x || x > b.x) continue;
        // A nearly vertical edge would divide by almost zero, so its upper end stands for the
        // whole edge.
        float yy = b.x - a.x < 1e-6f ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        // The small tolerance lets a point resting exactly on a surface count as having ground
        // below despite rounding.
        if (yy <= y + 1e-3f && yy > best) {
            best = yy;
            found = true;
        }
    }
    if (found) *top = best;
    return found;
}

namespace {

// Readers that never throw (the checker sees any document, however broken).
namespace read {
// The range is tested on the doubles, before the narrowing to float. On failure out keeps its old
// value.
bool PointOf(const Json& p, Vec2& out) {
    if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number()) return false;
    double x = p[0].get<double>(), y = p[1].get<double>();
    auto ok = [](double v) { return std::isfinite(v) && std::fabs(v) <= json::kArenaRange; };
    if (!ok(x) || !ok(y)) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}
std::string String(const Json& j, const char* key) {
    auto it = j.is_object() ? j.find(key) : j.end();
    return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}
// Numbers out of range read as the fallback (they are reported by the template check).
float Float(const Json& j, const char* key) {
    auto it = j.is_object() ? j.find(key) : j.end();
    if (it == j.end() || !it->is_number()) return 0.0f;
    double v = it->get<double>();
    return std::isfinite(v) && std::fabs(v) <= json::kMaxNumber ? static_cast<float>(v) : 0.0f;
}
// Only JSON integers are accepted: 2.0 is stored as a floating-point number and gives the
// fallback.
int Int(const Json& j, const char* key, int fallback) {
    auto it = j.is_object() ? j.find(key) : j.end();
    return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}
bool Bool(const Json& j, const char* key) {
    auto it = j.is_object() ? j.find(key) : j.end();
    return it != j.end() && it->is_boolean() && it->get<bool>();
}
// A malformed or out-of-range vector reads the same as a missing one: both give the fallback.
Vec2 Vector(const Json& j, const char* key, Vec2 fallback = {}) {
    auto it = j.is_object() ? j.find(key) : j.end();
    Vec2 v;
    return it != j.end() && PointOf(*it, v) ? v : fallback;
}
}  // namespace read

// Returns the collider's outline in world space. The offset is added before the rotation because
// it is given in the object's own axes. Other collider types give an empty outline, and unreadable
// polygon points are dropped, so the caller has to check that at least three remain.
std::vector<Vec2> GroundShape(const Json& comp, Vec2 at, float rot) {
    std::vector<Vec2> out;
    std::string type = read::String(comp, "type");
    Vec2 offset = read::Vector(comp, "offset");
    if (type == "BoxCollider") {
        // Size is the full extent, so corners lie half of it from the centre; a missing size of 1
        // by 1 gives corners at 0.5.
        Vec2 h = read::Vector(comp, "size", {1, 1}) * 0.5f;
        for (Vec2 c : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
            out.push_back(at + Rotate(c + offset, rot));
    } else if (type == "PolygonCollider" && comp.contains("points") && comp["points"].is_array()) {
        for (auto& p : comp["points"])
            if (Vec2 v; read::PointOf(p, v)) out.push_back(at + Rotate(v + offset, rot));
    }
    return out;
}

// Checks one piece in two passes: the walk collects ground, markers and bounds from the whole
// tree, then the markers are judged. They can't be judged during the walk, because the ground
// under a marker may come later in the document. The caller passes an object as root, and shares
// ids between calls to detect repeats.
void CheckPiece(const Json& root, const std::string& name, ContentIssues& issues,
                std::map<int, PieceMarkers>* out, std::set<int>& ids) {
    int id = -1;
    if (root.contains("components") && root["components"].is_array())
        for (auto& c : root["components"])
            if (read::String(c, "type") == "MapPrefab") id = read::Int(c, "prefabID", -1);
    std::string path = name;
    // Without an id the counts could not be stored under a key, so the piece is left here and its
    // other checks do not run.
    if (id < 0) {
        issues.Add(path, "no MapPrefab with a prefabID");
        return;
    }
    path = name + " (piece " + std::to_string(id) + ")";
    // A repeated id is reported but the piece is still checked, and its counts replace the earlier
    // ones in out.
    if (!ids.insert(id).second) issues.Add(path, "prefabID " + std::to_string(id) + " is used twice");

    std::vector<std::vector<Vec2>> ground;
    std::vector<std::pair<std::string, Vec2>> markers;
    bool hasLimit = false;
    Vec2 lo{}, hi{};
    // A std::function rather than a plain lambda, so that the body can call itself for the
    // children. Parent position and rotation are passed down, with angles in radians.
    std::function<void(const Json&, Vec2, float, int)> walk = [&](const Json& n, Vec2 parent, float parentRot,
                                                                  int depth) {
        if (depth > json::kMaxDepth) return;  // refused when the document was read
        // The local position is turned by the parent's rotation, not by the object's own. Under a
        // parent at (10,0) turned by 180 degrees, a child at (2,0) lands at (8,0).
        Vec2 pos = parent + Rotate(read::Vector(n, "position"), parentRot);
        float rot = parentRot + read::Float(n, "rotation") * kDeg2Rad;
        std::string nm = read::String(n, "name");
        bool isGround = read::String(n, "layer") == "Ground" || read::String(n, "tag") == "Ground";
        if (n.contains("components") && n["components"].is_array())
            for (auto& c : n["components"]) {
                std::string t = read::String(c, "type");
                // Triggers are left out because they do not hold anything up.
                if (isGround && !read::Bool(c, "isTrigger")) {
                    auto shape = GroundShape(c, pos, rot);
                    // Fewer than three points enclose no area, so such a shape does not count as
                    // ground.
                    if (shape.size() >= 3) ground.push_back(std::move(shape));
                }
                // The component type and the object's name must both match. Rotation is ignored:
                // the bounds are an axis-aligned box, so the default 80 by 40 centred on (0,0)
                // spans -40 to 40 and -20 to 20.
                if (t == "MapLimit" && nm == "Limit") {
                    Vec2 h = read::Vector(c, "size", {80, 40}) * 0.5f;
                    lo = pos - h;
                    hi = pos + h;
                    hasLimit = true;
                }
            }
        // Names match by case-sensitive substring. The root is excluded by address, so a piece
        // whose own name contains one of these words does not become a marker.
        if (&n != &root && (nm.find("player") != std::string::npos || nm.find("bot") != std::string::npos ||
                            nm.find("weapon") != std::string::npos))
            markers.push_back({nm, pos});
        if (n.contains("children") && n["children"].is_array())
            for (auto& ch : n["children"]) walk(ch, pos, rot, depth + 1);
    };
    walk(root, {}, 0, 0);

    PieceMarkers counts;
    for (auto& [nm, p] : markers) {
        // The order decides for names that hold several of the words: "bot_weapon" counts as a bot
        // only.
        if (nm.find("player") != std::string::npos)
            ++counts.players;
        else if (nm.find("bot") != std::string::npos)
            ++counts.bots;
        else
            ++counts.weapons;
    }
    if (counts.players == 0) issues.Add(path, "no player marker");
    if (counts.bots == 0) issues.Add(path, "no bot marker");
    if (!hasLimit) issues.Add(path, "no \"Limit\" child with the arena's bounds");
    if (ground.empty()) issues.Add(path, "no ground");
    for (auto& [nm, p] : markers) {
        std::string where = path + "." + nm;
        // Without a Limit, lo and hi are both zero and would reject nearly every marker, so the
        // test is skipped; the missing Limit has its own issue.
        if (hasLimit && (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y))
            issues.Add(where, "outside the arena's bounds");
        bool inside = false, below = false;
        // All shapes are consulted before reporting, since any one of them may supply the ground
        // below. Being inside takes precedence, so a marker gets at most one of the two ground
        // issues.
        for (auto& g : ground) {
            if (PointInPolygon(p, g)) inside = true;
            float top;
            if (TopBelow(g, p.x, p.y, &top)) below = true;
        }
        if (inside)
            issues.Add(where, "lies inside the ground");
        else if (!below)
            issues.Add(where, "has no ground below it");
    }
    if (out) (*out)[id] = counts;
}

}  // namespace

// One set of ids spans all files, which is how a prefabID repeated in another file is noticed. A
// file that can't be read or parsed is reported and skipped, and the remaining ones are still
// checked.
void CheckMapPieces(const std::filesystem::path& dir, ContentIssues& issues,
                    std::map<int, PieceMarkers>* out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir / "maps", ec)) {
        issues.Add("maps", "no map pieces folder");
        return;
    }
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir / "maps", ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the report stable and makes the later file
    // name the one blamed for a repeated id.
    std::sort(files.begin(), files.end());
    std::set<int> ids;
    for (auto& f : files) {
        std::string text;
        if (!ReadTextFile(f.string(), text)) {
            issues.Add(f.filename().string(), "cannot be read");
            continue;
        }
        bool tooDeep = false;
        Json root = json::ParseQuiet(text, &tooDeep);
        if (tooDeep || root.is_discarded() || !root.is_object()) {
            issues.Add(f.filename().string(),
                       tooDeep ? "nested deeper than " + std::to_string(json::kMaxDepth) + " levels; refused"
                               : "not a JSON object");
            continue;
        }
        CheckPiece(root, f.filename().string(), issues, out, ids);
    }
}

// Starts with an empty id set and no output map, so a clash with other pieces can't show up here.
void CheckMapPiece(const nlohmann::json& root, const std::string& name, ContentIssues& issues) {
    if (!root.is_object()) {
        issues.Add(name, "not a JSON object");
        return;
    }
    std::set<int> ids;
    CheckPiece(root, name, issues, nullptr, ids);
}

// Tests each position against every piece the level lists, so a marker lacking on two pieces is
// reported twice, once per piece.
void CheckMarkerReferences(const MapDocument& levels, const std::map<int, PieceMarkers>& pieces,
                           ContentIssues& issues) {
    for (int w = 0; w < levels.WorldCount(); ++w)
        for (int l = 0; l < levels.LevelCount(w); ++l) {
            auto level = levels.GetMap(w, l);
            if (!level) continue;
            std::string path = "world " + std::to_string(w) + " level " + std::to_string(l);
            for (int id : level->prefabs) {
                auto it = pieces.find(id);
                if (it == pieces.end()) continue;  // reported with the references
                const PieceMarkers& m = it->second;
                auto check = [&](int pos, size_t count, const std::string& field) {
                    // Positions count from zero: with 3 bot markers, 0 to 2 pass and 3 is
                    // reported. Negative values are not checked, and must be ruled out before the
                    // cast, which would turn them into huge numbers.
                    if (pos >= 0 && static_cast<size_t>(pos) >= count)
                        issues.Add(path + "." + field, "marker " + std::to_string(pos) +
                                                           " is not on map piece " + std::to_string(id));
                };
                check(level->player.position, m.players, "players[0].positionid");
                for (size_t i = 0; i < level->bots.size(); ++i)
                    check(level->bots[i].position, m.bots, "boss[" + std::to_string(i) + "].positionid");
                for (size_t i = 0; i < level->weapons.size(); ++i)
                    check(level->weapons[i].position, m.weapons,
                          "weapons[" + std::to_string(i) + "].positionid");
            }
        }
}

}  // namespace rb
