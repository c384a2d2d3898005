/*
 * Checks a folder of JSON game content and prints the problems found. RunContentCheck calls
 * CheckContent, which goes through map data, shop, templates, heroes, the menu figure and language
 * packs in that order. Problems are collected per document in a ContentIssues and copied by take
 * into one list, so a bad document does not stop the checks of the next. Templates are walked by
 * TemplateChecker from nodes to components to single values. The order matters, since the weapon
 * ids gathered from the templates are what the hero rows are tested against.
 */
#include "levels/ContentCheck.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "levels/PieceCheck.h"
#include "platform/anim/SkeletonJson.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateJson.h"
#include "progress/HeroTable.h"
#include "progress/MapData.h"
#include "progress/ShopData.h"

namespace rb {

using Json = nlohmann::json;

namespace {

namespace fs = std::filesystem;

// CheckContent asks the shop catalogue for heroes 0 to 7 and reports each one it does not have.
constexpr int kHeroCount = 8;

// Reads one document of the content folder: missing, unreadable, not JSON or nested too deeply
// is reported and gives a discarded value.
Json ReadDocument(const fs::path& file, ContentIssues& issues) {
    std::string text;
    if (!ReadTextFile(file.string(), text)) {
        issues.Add("", "missing or unreadable");
        // Callers take a discarded value to mean the problem is already recorded, and add no
        // second issue for it.
        return Json(Json::value_t::discarded);
    }
    bool tooDeep = false;
    Json doc = json::ParseQuiet(text, &tooDeep);
    // The depth flag is tested first, so that a document refused for nesting gets its own message
    // and not "not valid JSON".
    if (tooDeep)
        issues.Add("", "nested deeper than " + std::to_string(json::kMaxDepth) + " levels; refused");
    else if (doc.is_discarded())
        issues.Add("", "not valid JSON");
    return doc;
}

std::string Show(const Json& v) {
    return v.dump();
}

// A stream drops trailing zeros: 0 and 3600 give "0..3600", where std::to_string would give
// "0.000000..3600.000000".
std::string Range(double lo, double hi) {
    std::ostringstream os;
    os << lo << ".." << hi;
    return os.str();
}

// Both bounds count as inside. A value that is not a number is outside, so callers may pass any
// JSON value without testing its type first.
bool Within(const Json& v, double lo, double hi) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    return std::isfinite(d) && d >= lo && d <= hi;
}

// Keys of a component whose value names another template.
bool NamesTemplate(const std::string& key, const Json& v) {
    if (!v.is_string()) return false;
    static const std::set<std::string> kEffectKeys = {"bullet", "explode", "noEffect", "freezeObject",
                                                      "bomber", "Spike",   "IceBullet"};
    const auto& s = v.get_ref<const std::string&>();
    // A text names a template if its key is one of the above, whatever the text ends in, or if it
    // ends in ".json" under any key. The length test keeps a bare ".json" out and also keeps
    // size() - 5 from wrapping round on shorter texts.
    return kEffectKeys.count(key) > 0 || (s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0);
}

// Keys whose [x, y] is a place or extent in the arena.
bool IsPlaceKey(const std::string& key) {
    static const std::set<std::string> kVectorKeys = {
        "position",        "offset", "center",  "size",      "anchor",
        "connectedAnchor", "points", "gravity", "posInstnt", "posY"};
    return kVectorKeys.count(key) > 0;
}

// Ranges of numbers that mean the same in every component that has them.
struct KeyRange {
    // Matched on the key alone, whatever the component type; lo and hi are both allowed values.
    const char* key;
    double lo, hi;
};
// A key that is not listed here is held to json::kMaxNumber in both directions instead. A new
// entry therefore applies at once to that key in every component, also inside nested objects and
// arrays.
constexpr KeyRange kKeyRanges[] = {
    {"damage", 0, 100000},     {"dameme", 0, 100000},        {"health", 1, 100000},
    {"maxHealth", 1, 100000},  {"currentHealth", 0, 100000}, {"maxRounds", 0, 100000},
    {"id", -1, 1000},          {"prefabID", 0, 1000},        {"mass", 0, 100000},
    {"attackDelay", 0, 3600},  {"aliveTime", 0, 3600},       {"delay", 0, 3600},
    {"lowerAngle", -360, 360}, {"upperAngle", -360, 360},    {"group", -32768, 32767},
    {"chekmode", 0, 3},
};

// Make a new checker for each document: types is never cleared, so a second document would inherit
// the component types of the first. The issues and the known-component test are held by reference
// and must outlive the checker.
class TemplateChecker {
  public:
    TemplateChecker(const fs::path& contentDir, ContentIssues& issues, const KnownComponent& known)
        : dir_(contentDir), issues_(issues), known_(known) {}

    // Every component type found, for the checks of what a template must hold.
    std::set<std::string> types;

    // Checks one node key by key and calls itself for the children. An empty path means the root;
    // a problem with one key is recorded and the remaining keys are still looked at.
    void Node(const Json& n, const std::string& path, int depth) {
        const std::string at = path.empty() ? "(root)" : path;
        if (!n.is_object()) {
            issues_.Add(at, "a node is not an object");
            return;
        }
        // Ends the recursion at a fixed depth, so the stack use of this walk does not depend on
        // the document.
        if (depth > json::kMaxDepth) {
            issues_.Add(at, "nodes nested deeper than " + std::to_string(json::kMaxDepth) + " levels");
            return;
        }
        // Builds the path shown in a message: "name" at the root, "children[0].name" in its first
        // child.
        auto field = [&](const std::string& key) { return path.empty() ? key : path + "." + key; };
        for (auto it = n.begin(); it != n.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = *it;
            if (key == "name" || key == "tag") {
                if (!v.is_string()) issues_.Add(field(key), "not a text");
            } else if (key == "layer") {
                if (!v.is_string() && !v.is_number_integer()) issues_.Add(field(key), "not a layer name");
            } else if (key == "position") {
                Vector(v, field(key), json::kArenaRange, "[0, 0]");
            } else if (key == "gravity" && depth == 0) {
                // Gravity belongs to the root node. Deeper down this test fails and the key ends
                // in the last branch as an unknown key.
                Vector(v, field(key), json::kArenaRange, "[0, -30]");
            } else if (key == "scale") {
                Vector(v, field(key), 100, "[1, 1]");
            } else if (key == "rotation") {
                // Within also refuses values that are not numbers, so a text and an angle out of
                // range share this one message.
                if (!Within(v, -json::kMaxDegrees, json::kMaxDegrees))
                    issues_.Add(field(key), Show(v) + " is not a rotation in " +
                                                Range(-json::kMaxDegrees, json::kMaxDegrees) +
                                                " degrees; using 0");
            } else if (key == "active") {
                if (!v.is_boolean()) issues_.Add(field(key), "not true or false");
            } else if (key == "components") {
                if (!v.is_array()) {
                    issues_.Add(field(key), "not an array");
                    // Leaves this key but stays in the loop, so the other keys of the node are
                    // still checked.
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i)
                    Component(v[i], field(key) + "[" + std::to_string(i) + "]");
            } else if (key == "children") {
                if (!v.is_array()) {
                    issues_.Add(field(key), "not an array");
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i)
                    Node(v[i], field(key) + "[" + std::to_string(i) + "]", depth + 1);
            } else {
                issues_.Add(field(key), "unknown key");
            }
        }
    }

  private:
    // fallback: what the game uses instead, when the reader has one default for every template.
    void Vector(const Json& v, const std::string& path, float limit, const char* fallback = nullptr) {
        const std::string fallbackNote = fallback ? std::string("; using ") + fallback : "";
        // The size is tested before v[0] and v[1] are touched, since indexing a const array past
        // its end is undefined.
        if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) {
            issues_.Add(path, Show(v) + " is not [x, y]" + fallbackNote);
            return;
        }
        // Runs over the whole array, not just x and y: a third element must also be a number
        // within the limit. The first bad element ends the check, so one vector gives at most one
        // issue, showing the full array.
        for (size_t i = 0; i < v.size(); ++i)
            if (!Within(v[i], -limit, limit)) {
                issues_.Add(path, Show(v) + " is out of range " + Range(-limit, limit) + fallbackNote);
                return;
            }
    }

    // Checks one entry of a "components" array. Without a type name the entry is reported once and
    // its other fields are not looked at.
    void Component(const Json& c, const std::string& path) {
        if (!c.is_object()) {
            issues_.Add(path, "a component is not an object");
            return;
        }
        auto t = c.find("type");
        if (t == c.end() || !t->is_string()) {
            issues_.Add(path + ".type", "missing: every component names its type");
            return;
        }
        const std::string& type = t->get_ref<const std::string&>();
        // Recorded before the known-type test, so a type reported as unknown still counts when
        // CheckTemplateDocument looks for the component a template needs.
        types.insert(type);
        // An empty known_ turns this test off and lets any type name pass.
        if (known_ && !known_(type)) issues_.Add(path + ".type", "unknown component type '" + type + "'");
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() == "type") continue;
            if (it.key() == "enabled" && !it->is_boolean())
                issues_.Add(path + ".enabled", "not true or false");
            // The depth starts again at 0 for each field, as it counts nesting inside the value
            // and not the node's place in the tree.
            Value(it.key(), *it, path + "." + it.key(), 0);
        }
    }

    // Any value of a component: numbers finite and in range, places inside the arena, template
    // names inside the content folder and present.
    void Value(const std::string& key, const Json& v, const std::string& path, int depth) {
        if (depth > json::kMaxDepth) return;  // refused when the document was read
        if (v.is_number()) {
            // The first range with this key decides and returns, so the general limit below is not
            // applied as well. For example "damage": -5 is reported as out of range 0..100000.
            for (const auto& r : kKeyRanges)
                if (key == r.key) {
                    if (!Within(v, r.lo, r.hi))
                        issues_.Add(path, Show(v) + " is out of range " + Range(r.lo, r.hi));
                    return;
                }
            if (!Within(v, -json::kMaxNumber, json::kMaxNumber))
                issues_.Add(path, Show(v) + " is out of range " + Range(-json::kMaxNumber, json::kMaxNumber));
            return;
        }
        if (v.is_string()) {
            if (NamesTemplate(key, v)) TemplateName(v.get_ref<const std::string&>(), path);
            return;
        }
        if (v.is_array()) {
            // The test of v[0] tells a single place from a list of places. "points": [[0, 1], [2,
            // 3]] starts with an array, so it goes to the loop below, which passes each pair back
            // here under the same key, and each is then checked as a vector.
            if (IsPlaceKey(key) && !v.empty() && v[0].is_number()) {
                Vector(v, path, json::kArenaRange);
                return;
            }
            // Elements keep the key of their array, so a list under "bullet" has each text checked
            // as a template name and a list under "damage" has each number held to that range.
            for (size_t i = 0; i < v.size(); ++i)
                Value(key, v[i], path + "[" + std::to_string(i) + "]", depth + 1);
            return;
        }
        // Members of an object are judged by their own keys, not by the key of the object.
        // Booleans and null match no branch and pass without an issue.
        if (v.is_object())
            for (auto it = v.begin(); it != v.end(); ++it)
                Value(it.key(), *it, path + "." + it.key(), depth + 1);
    }

    void TemplateName(const std::string& name, const std::string& path) {
        if (name.empty()) return;  // no template: the component goes without
        // Must come before the join below: with the filesystem's / operator an absolute name would
        // replace dir_ instead of extending it.
        if (!json::IsContentName(name)) {
            issues_.Add(path, "'" + name + "' is a path that leaves the content folder; refused");
            return;
        }
        // With an error code the lookup returns false on failure instead of throwing, so a file
        // that cannot be examined is reported as not existing.
        std::error_code ec;
        if (!fs::is_regular_file(dir_ / name, ec))
            issues_.Add(path, "names '" + name + "', which does not exist");
    }

    fs::path dir_;
    ContentIssues& issues_;
    const KnownComponent& known_;
};

// The value of `key` in every component of type `type` anywhere in a template's tree.
std::set<int> TemplateIdsOf(const Json& doc, const char* type, const char* key) {
    std::set<int> ids;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const Json&, int)> walk = [&](const Json& node, int depth) {
        if (depth > json::kMaxDepth) return;
        if (node.is_object()) {
            auto t = node.find("type");
            auto id = node.find(key);
            // Any object with the right "type" counts, wherever it sits: for "Weapon" and "id",
            // {"type": "Weapon", "id": 3} adds 3. The integer test keeps texts and fractions away
            // from get<int>.
            if (t != node.end() && *t == type && id != node.end() && id->is_number_integer())
                ids.insert(id->get<int>());
            for (const auto& child : node) walk(child, depth + 1);
        } else if (node.is_array()) {
            for (const auto& child : node) walk(child, depth + 1);
        }
    };
    walk(doc, 0);
    return ids;
}

// The ids that the templates in a folder (and its subfolders) declare. None when the folder does
// not exist.
std::optional<std::set<int>> TemplateIds(const fs::path& folder, const char* type, const char* key) {
    std::error_code ec;
    // No folder and an empty folder differ for CheckReferences: without a value it skips the
    // lookups, while an empty set makes each id it looks up a missing one.
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    std::set<int> ids;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
        if (e.path().extension() != ".json") continue;
        std::string text;
        ReadTextFile(e.path().string(), text);
        // A document that does not parse adds no ids and is not reported here; CheckContent reads
        // the same folders again through TemplateFiles and reports it then.
        ids.merge(TemplateIdsOf(json::ParseQuiet(text), type, key));
    }
    return ids;
}

// Every map piece and weapon that a level names must exist among the templates.
void CheckReferences(const MapDocument& levels, const fs::path& dir, ContentIssues& issues) {
    auto pieces = TemplateIds(dir / "maps", "MapPrefab", "prefabID");
    auto weapons = TemplateIds(dir / "weapons", "Weapon", "id");
    for (int w = 0; w < levels.WorldCount(); ++w) {
        for (int l = 0; l < levels.LevelCount(w); ++l) {
            auto level = levels.GetMap(w, l);
            // A world and level without a map has nothing to look up.
            if (!level) continue;
            std::string path = "world " + std::to_string(w) + " level " + std::to_string(l);
            if (pieces)
                for (int id : level->prefabs)
                    if (!pieces->count(id))
                        issues.Add(path + ".prefab", "map piece " + std::to_string(id) + " does not exist");
            if (!weapons) continue;
            auto checkWeapon = [&](int id, const std::string& where) {
                // Negative ids stand for no weapon here and are not looked up; 0 is a real id and
                // must exist.
                if (id >= 0 && !weapons->count(id))
                    issues.Add(path + "." + where, "weapon " + std::to_string(id) + " does not exist");
            };
            // The paths use the spelling of the document's keys, so an issue reads like "world 0
            // level 3.boss[1].weapon".
            checkWeapon(level->player.weapon, "players[0].weapon");
            for (size_t i = 0; i < level->bots.size(); ++i)
                checkWeapon(level->bots[i].weapon, "boss[" + std::to_string(i) + "].weapon");
            for (size_t i = 0; i < level->weapons.size(); ++i)
                checkWeapon(level->weapons[i].weaponID, "weapons[" + std::to_string(i) + "].wid");
        }
    }
}

// The template documents of the content folder, as names relative to it, and what each must hold.
struct TemplateFile {
    std::string name;
    const char* needs;  // a component type the template must have, or none
};

std::vector<TemplateFile> TemplateFiles(const fs::path& dir, ContentIssues& folderIssues) {
    // These two are listed without looking on disk, so a missing one is reported when CheckContent
    // tries to read it.
    std::vector<TemplateFile> out = {{"fighter.json", "Stickman"}, {"supplybox.json", "SupplyBox"}};
    const std::pair<const char*, const char*> folders[] = {
        {"weapons", "Weapon"}, {"bullets", nullptr}, {"traps", nullptr}, {"maps", "MapPrefab"}};
    for (auto [folder, needs] : folders) {
        std::error_code ec;
        if (!fs::is_directory(dir / folder, ec)) {
            folderIssues.Add(folder, "no such folder");
            continue;
        }
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir / folder, ec))
            if (e.path().extension() == ".json")
                names.push_back(fs::relative(e.path(), dir, ec).generic_string());
        // Directory iteration has no defined order. Sorting keeps the report the same from run to
        // run, and also settles which of two weapons sharing an id is named as the earlier one.
        std::sort(names.begin(), names.end());
        if (names.empty()) folderIssues.Add(folder, "holds no templates");
        // The names are relative to the content folder with forward slashes on every platform,
        // which the "weapons/" prefix test in CheckContent depends on.
        for (auto& n : names) out.push_back({n, needs});
    }
    return out;
}

}  // namespace

void CheckTemplateDocument(const Json& doc, const std::filesystem::path& contentDir, ContentIssues& issues,
                           const KnownComponent& knownComponent, const char* needs) {
    if (doc.is_discarded()) return;  // reported when read
    if (!doc.is_object()) {
        issues.Add("", "not a JSON object (a template is one node)");
        return;
    }
    TemplateChecker checker(contentDir, issues, knownComponent);
    checker.Node(doc, "", 0);
    // types covers the whole tree, so the needed component may sit on a child node and not just on
    // the root.
    if (needs && !checker.types.count(needs)) issues.Add("", std::string("has no ") + needs + " component");
}

void CheckFigureDocument(const Json& doc, ContentIssues& issues) {
    if (doc.is_discarded()) return;  // reported when read
    std::vector<std::string> problems;
    auto skeleton = anim::SkeletonFromJson(doc, problems);
    // Problems are passed on even when a skeleton was built; the message after them is added when
    // there is none.
    for (const auto& p : problems) issues.Add("", p);
    if (!skeleton) issues.Add("", "the figure's bones cannot be read");
}

std::vector<ContentIssue> CheckContent(const std::string& contentDir, const KnownComponent& knownComponent,
                                       int* documents) {
    const fs::path dir(contentDir);
    std::vector<ContentIssue> all;
    int count = 0;
    // Copies the list as it stands, so it has to be called after the last Add to a document's
    // issues; anything added later would not reach the result.
    auto take = [&all](const ContentIssues& issues) {
        all.insert(all.end(), issues.List().begin(), issues.List().end());
    };

    std::string text;
    ContentIssues mapIssues("MapData.json");
    if (!ReadTextFile((dir / "MapData.json").string(), text)) mapIssues.Add("", "missing or unreadable");
    // Counted whether or not it could be read; the parse below then runs on whatever text there
    // is.
    ++count;
    MapDocument levels = MapDocument::Parse(text, mapIssues);
    CheckReferences(levels, dir, mapIssues);
    ContentIssues pieceIssues("maps");
    std::map<int, PieceMarkers> pieces;
    // Has to run before CheckMarkerReferences, which compares the levels with the markers
    // collected in pieces. Both map lists are taken after that, since mapIssues may still grow
    // there.
    CheckMapPieces(dir, pieceIssues, &pieces);
    CheckMarkerReferences(levels, pieces, mapIssues);
    take(mapIssues);
    take(pieceIssues);

    // The buffer is shared with the map data. Emptying it keeps a failed read from handing the map
    // text to the shop parser.
    text.clear();
    ContentIssues shopIssues("ShopData.json");
    if (!ReadTextFile((dir / "ShopData.json").string(), text)) shopIssues.Add("", "missing or unreadable");
    ++count;
    ShopCatalogue shop = ShopCatalogue::Parse(text, shopIssues);
    // What the game needs of the catalogue beyond its shape.
    if (shop.Loaded()) {
        // Starts at 1, so world 0 needs no price: with three worlds, prices are asked for worlds 1
        // and 2.
        for (int w = 1; w < levels.WorldCount(); ++w)
            if (shop.GetWorldPrice(w) == ShopCatalogue::kMissingPrice)
                shopIssues.Add("worlds", "world " + std::to_string(w) + " has no price");
        for (int h = 0; h < kHeroCount; ++h)
            if (!shop.GetHeroData(h)) shopIssues.Add("heroes", "hero " + std::to_string(h) + " is missing");
    }
    take(shopIssues);

    // Every template the game instantiates: the fighter, the crate, weapons, bullets, traps and
    // map pieces.
    ContentIssues folderIssues("content");
    // Maps each weapon id to the first template that declares it. The loop below fills it, and the
    // hero check further down reads it.
    std::map<int, std::string> weaponIds;
    for (const auto& f : TemplateFiles(dir, folderIssues)) {
        ContentIssues issues(f.name);
        Json doc = ReadDocument(dir / f.name, issues);
        ++count;
        CheckTemplateDocument(doc, dir, issues, knownComponent, f.needs);
        // rfind with position 0 can match at the start alone, which makes it a prefix test.
        if (f.name.rfind("weapons/", 0) == 0 && doc.is_object()) {
            // The match finds weapons by id: two templates with one id hide one of them.
            auto ids = TemplateIdsOf(doc, "Weapon", "id");
            for (int id : ids) {
                auto [it, fresh] = weaponIds.emplace(id, f.name);
                if (!fresh)
                    issues.Add("", "weapon id " + std::to_string(id) + " is also used by " + it->second);
            }
        }
        take(issues);
    }
    take(folderIssues);

    // The heroes: each row readable, and its own weapon one of the weapon templates.
    {
        ContentIssues issues(HeroTable::kFile);
        std::string heroText;
        ++count;
        if (!ReadTextFile((dir / HeroTable::kFile).string(), heroText)) {
            issues.Add("", "missing or unreadable");
        } else {
            std::vector<HeroTableIssue> found;
            HeroTable::Parse(heroText, found);
            for (auto& i : found) issues.Add(i.path, i.message);
            // Parsed a second time as plain JSON to get at the raw rows. The false turns
            // exceptions off, so broken text gives a discarded value, which fails is_object below.
            Json doc = Json::parse(heroText, nullptr, false);
            // contains is asked first because operator[] on a non-const object would insert a
            // missing key. The pointer refers into doc and is valid as long as doc is.
            const Json* rows = doc.is_object() && doc.contains("heroes") ? &doc["heroes"] : nullptr;
            if (rows && rows->is_array())
                for (size_t i = 0; i < rows->size(); ++i) {
                    const Json& row = (*rows)[i];
                    // A row without an integer ownWeapon has no id to look up, so it is passed
                    // over here.
                    if (!row.is_object() || !row.contains("ownWeapon") ||
                        !row["ownWeapon"].is_number_integer())
                        continue;
                    const int id = row["ownWeapon"].get<int>();
                    // Negative ids are not looked up. If the weapons folder is missing, weaponIds
                    // is empty and each row with an id of 0 or more is reported.
                    if (id >= 0 && !weaponIds.count(id))
                        issues.Add("heroes[" + std::to_string(i) + "].ownWeapon",
                                   "weapon " + std::to_string(id) + " does not exist");
                }
        }
        take(issues);
    }

    // The menu figures' skeletal animation.
    {
        ContentIssues issues("figures/hero_figure.json");
        Json doc = ReadDocument(dir / "figures" / "hero_figure.json", issues);
        ++count;
        CheckFigureDocument(doc, issues);
        take(issues);
    }

    // Language packs in the content folder itself, where present (the game's own are checked by
    // the caller with the language rules): one object of key to text.
    std::error_code ec;
    std::vector<fs::path> packs;
    // Looks at the folder itself and not its subfolders, and takes names that start with "lang"
    // and end in ".json".
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        auto name = e.path().filename().string();
        if (name.rfind("lang", 0) == 0 && e.path().extension() == ".json") packs.push_back(e.path());
    }
    std::sort(packs.begin(), packs.end());
    for (const auto& p : packs) {
        // Issues are filed under the name without its ending, so lang_de.json shows as "lang_de".
        ContentIssues issues(p.stem().string());
        Json root = ReadDocument(p, issues);
        ++count;
        // Left empty on purpose: ReadDocument has already recorded why there is no value, and the
        // branch keeps the object test from adding a second issue.
        if (root.is_discarded()) {
        } else if (!root.is_object()) {
            issues.Add("", "not a JSON object of key to text");
        } else {
            for (auto it = root.begin(); it != root.end(); ++it)
                if (!it->is_string()) issues.Add(it.key(), "not a text");
        }
        take(issues);
    }
    // The count is optional; callers that do not want it pass null.
    if (documents) *documents = count;
    return all;
}

// Adds the caller's own issues and document count to those of CheckContent, so the printed total
// covers both. Returns 1 if there is any issue from either source, else 0.
int RunContentCheck(const std::string& contentDir, std::ostream& out, const std::vector<ContentIssue>& extra,
                    const KnownComponent& knownComponent, int extraDocuments) {
    int documents = 0;
    auto issues = CheckContent(contentDir, knownComponent, &documents);
    documents += extraDocuments;
    issues.insert(issues.end(), extra.begin(), extra.end());
    for (const auto& i : issues) out << i.ToString() << '\n';
    const std::string checked = " (" + std::to_string(documents) + " documents checked)";
    if (issues.empty()) {
        out << "content in '" << contentDir << "' is valid" << checked << '\n';
        return 0;
    }
    // One issue gives "1 problem in", three give "3 problems in".
    out << issues.size() << " problem" << (issues.size() == 1 ? "" : "s") << " in '" << contentDir << "'"
        << checked << '\n';
    return 1;
}

}  // namespace rb
