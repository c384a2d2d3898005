#include "levels/ContentCheck.h"

#include <map>

#include "levels/PieceCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>

#include "levels/MapData.h"
#include "platform/core/Log.h"
#include "progress/ShopData.h"

namespace rb {

using nlohmann::json;

std::string ContentIssue::ToString() const {
    std::string out = document;
    if (!path.empty()) out += ": " + path;
    return out + ": " + message;
}

void ContentIssues::Add(std::string path, std::string message) {
    list_.push_back({document_, std::move(path), std::move(message)});
}

void ContentIssues::Log() const {
    for (const auto& i : list_) LogWarning(i.ToString());
}

ContentReader::ContentReader(const json& obj, std::string path, ContentIssues& issues,
                             std::initializer_list<const char*> knownKeys)
    : obj_(obj), path_(std::move(path)), issues_(issues) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::none_of(knownKeys.begin(), knownKeys.end(), [&](const char* k) { return it.key() == k; }))
            issues_.Add(Path(it.key().c_str()), "unknown key");
}

const json* ContentReader::Find(const char* key) {
    auto it = obj_.find(key);
    if (it == obj_.end()) {
        issues_.Add(Path(key), "missing");
        return nullptr;
    }
    return &*it;
}

std::optional<int> ContentReader::OptInt(const char* key) {
    const json* v = Find(key);
    if (!v) return std::nullopt;
    if (!v->is_number()) {
        issues_.Add(Path(key), "not a number");
        return std::nullopt;
    }
    double d = v->get<double>();
    if (!(d > -2147483649.0 && d < 2147483648.0)) {
        issues_.Add(Path(key), "out of range");
        return std::nullopt;
    }
    return static_cast<int>(d);
}

int ContentReader::IntAtLeast(const char* key, int least, int fallback) {
    auto v = OptInt(key);
    if (!v) return fallback;
    if (*v >= least) return *v;
    issues_.Add(Path(key), std::to_string(*v) + " is below " + std::to_string(least) + "; using " +
                               std::to_string(fallback));
    return fallback;
}

Color ContentReader::ColorValue(const char* key) {
    const json* v = Find(key);
    if (!v) return Color::White();
    if (v->is_string()) {
        const auto& s = v->get_ref<const std::string&>();
        if (auto c = ParseHexColor(s)) {
            if (s.size() != 6) issues_.Add(Path(key), "'" + s + "' is longer than six hex digits");
            return *c;
        }
    }
    issues_.Add(Path(key), "not a colour of six hex digits RRGGBB; using white");
    return Color::White();
}

const json* ContentReader::Array(const char* key) {
    const json* v = Find(key);
    if (v && !v->is_array()) {
        issues_.Add(Path(key), "not an array");
        return nullptr;
    }
    return v;
}

bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

namespace {

constexpr int kHeroCount = 8;

// The ids that the templates in a folder declare: the value of `key` in every component of type
// `type`, anywhere in each tree. None when the folder does not exist.
std::optional<std::set<int>> TemplateIds(const std::filesystem::path& folder, const char* type,
                                         const char* key) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
    std::set<int> ids;
    std::function<void(const json&)> walk = [&](const json& node) {
        if (node.is_object()) {
            auto t = node.find("type");
            auto id = node.find(key);
            if (t != node.end() && *t == type && id != node.end() && id->is_number_integer())
                ids.insert(id->get<int>());
            for (const auto& child : node) walk(child);
        } else if (node.is_array()) {
            for (const auto& child : node) walk(child);
        }
    };
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.path().extension() != ".json") continue;
        std::string text;
        ReadTextFile(e.path().string(), text);
        walk(json::parse(text, nullptr, false));
    }
    return ids;
}

// Every map piece and weapon that a level names must exist among the templates.
void CheckReferences(const MapDocument& levels, const std::filesystem::path& dir, ContentIssues& issues) {
    auto pieces = TemplateIds(dir / "maps", "MapPrefab", "prefabID");
    auto weapons = TemplateIds(dir / "weapons", "Weapon", "id");
    for (int w = 0; w < levels.WorldCount(); ++w) {
        for (int l = 0; l < levels.LevelCount(w); ++l) {
            auto level = levels.GetMap(w, l);
            if (!level) continue;
            std::string path = "world " + std::to_string(w) + " level " + std::to_string(l);
            if (pieces)
                for (int id : level->prefabs)
                    if (!pieces->count(id))
                        issues.Add(path + ".prefab", "map piece " + std::to_string(id) + " does not exist");
            if (!weapons) continue;
            auto checkWeapon = [&](int id, const std::string& where) {
                if (id >= 0 && !weapons->count(id))
                    issues.Add(path + "." + where, "weapon " + std::to_string(id) + " does not exist");
            };
            checkWeapon(level->player.weapon, "players[0].weapon");
            for (size_t i = 0; i < level->bots.size(); ++i)
                checkWeapon(level->bots[i].weapon, "boss[" + std::to_string(i) + "].weapon");
            for (size_t i = 0; i < level->weapons.size(); ++i)
                checkWeapon(level->weapons[i].weaponID, "weapons[" + std::to_string(i) + "].wid");
        }
    }
}

}  // namespace

std::vector<ContentIssue> CheckContent(const std::string& contentDir) {
    namespace fs = std::filesystem;
    const fs::path dir(contentDir);
    std::vector<ContentIssue> all;
    auto take = [&all](const ContentIssues& issues) {
        all.insert(all.end(), issues.list().begin(), issues.list().end());
    };

    std::string text;
    ContentIssues mapIssues("MapData");
    ReadTextFile((dir / "MapData.json").string(), text);
    MapDocument levels = MapDocument::Parse(text, mapIssues);
    CheckReferences(levels, dir, mapIssues);
    ContentIssues pieceIssues("maps");
    std::map<int, PieceMarkers> pieces;
    CheckMapPieces(dir, pieceIssues, &pieces);
    CheckMarkerReferences(levels, pieces, mapIssues);
    take(mapIssues);
    take(pieceIssues);

    text.clear();
    ContentIssues shopIssues("ShopData");
    ReadTextFile((dir / "ShopData.json").string(), text);
    ShopCatalogue shop = ShopCatalogue::Parse(text, shopIssues);
    // What the game needs of the catalogue beyond its shape.
    if (shop.loaded()) {
        for (int w = 1; w < levels.WorldCount(); ++w)
            if (shop.GetWorldPrice(w) == ShopCatalogue::kMissingPrice)
                shopIssues.Add("worlds", "world " + std::to_string(w) + " has no price");
        for (int h = 0; h < kHeroCount; ++h)
            if (!shop.GetHeroData(h)) shopIssues.Add("heroes", "hero " + std::to_string(h) + " is missing");
    }
    take(shopIssues);

    // Language packs, where present: one object of key to text.
    std::error_code ec;
    std::vector<fs::path> packs;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        auto name = e.path().filename().string();
        if (name.rfind("lang", 0) == 0 && e.path().extension() == ".json") packs.push_back(e.path());
    }
    std::sort(packs.begin(), packs.end());
    for (const auto& p : packs) {
        ContentIssues issues(p.stem().string());
        std::string t;
        ReadTextFile(p.string(), t);
        json root = json::parse(t, nullptr, false);
        if (root.is_discarded() || !root.is_object()) {
            issues.Add("", "not a JSON object of key to text");
        } else {
            for (auto it = root.begin(); it != root.end(); ++it)
                if (!it->is_string()) issues.Add(it.key(), "not a text");
        }
        take(issues);
    }
    return all;
}

int RunContentCheck(const std::string& contentDir, std::ostream& out, const std::vector<ContentIssue>& extra) {
    auto issues = CheckContent(contentDir);
    issues.insert(issues.end(), extra.begin(), extra.end());
    for (const auto& i : issues) out << i.ToString() << '\n';
    if (issues.empty()) {
        out << "content in '" << contentDir << "' is valid\n";
        return 0;
    }
    out << issues.size() << " problem" << (issues.size() == 1 ? "" : "s") << " in '" << contentDir << "'\n";
    return 1;
}

}  // namespace rb
