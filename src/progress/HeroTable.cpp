/*
 * Supplies the heroes' stats, sounds and colours from a JSON file laid over a table compiled into
 * the code. Parse starts from a copy of the built-in table and lets RowReader overwrite one field
 * at a time, so a bad value costs only that field and adds an entry to the issue list. Current
 * reads the file once per content folder, logs the issues and keeps the result for later calls.
 * Rows are stored by id, which both Parse and Find rely on when they index.
 */
#include "progress/HeroTable.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <type_traits>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace rb {

namespace {
using Json = nlohmann::json;

// Names for the bool argument of the readers. A required key that is absent is reported, but the
// row still keeps its built-in value and reading goes on.
constexpr bool kRequired = true;
constexpr bool kOptional = false;

// Takes parts of 0..255 and scales them to 0..1, with alpha fixed at 1.
constexpr Color Rgb(int r, int g, int b) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1);
}
const Color kWhite = Color::White();
const Color kRed = Color::Red();
const Color kGrey(0.5f, 0.5f, 0.5f, 1);

// Each row sits at the index equal to its id. The vector gets its full size at the start, so the
// references that set returns stay valid while later rows are filled; growing it in between would
// break them. Fields not assigned here keep the defaults of HeroRow.
std::vector<HeroRow> BuiltInRows() {
    std::vector<HeroRow> rows(8);
    auto set = [&rows](int id, const char* key, const char* icon, const char* weaponName, int health,
                       int damage, int ownWeapon, bool free, HeroColours colours) -> HeroRow& {
        HeroRow& h = rows[id];
        h.id = id;
        h.key = key;
        h.icon = icon;
        h.weaponName = weaponName;
        h.health = health;
        h.damage = damage;
        h.ownWeapon = ownWeapon;
        h.free = free;
        h.colours = colours;
        return h;
    };
    HeroRow& sack =
        set(0, "santa", "santa", "tui qua", 140, 11, 8, false,
            {Rgb(223, 57, 57), Rgb(223, 57, 57), kWhite, Rgb(223, 57, 57), kWhite, Rgb(223, 57, 57), kWhite});
    sack.cries = {"cry_santa"};
    sack.cryVolume = 0.65f;
    sack.deathClips = {"death_santa"};
    HeroRow& web = set(1, "spiderman", "spiderman", "mang nhen", 160, 14, -1, true,
                       {Rgb(191, 47, 0), Rgb(191, 47, 0), Rgb(191, 47, 0), Rgb(16, 66, 113), Rgb(209, 55, 16),
                        Rgb(191, 47, 0), kWhite});
    web.skillReady = true;
    web.shooter = HeroShooter::Web;
    const Color green = Rgb(91, 161, 26);
    HeroRow& brute = set(2, "hulk", "hulk", "cot dien", 200, 18, 9, true,
                         {green, green, green, green, green, green, kGrey});
    brute.scale = 1.2f;
    brute.trialScale = 1.5f;
    brute.plainColouring = true;
    brute.cries = {"cry_hulk"};
    brute.cryVolume = 0.7f;
    brute.deathClips = {"death_hulk"};
    HeroRow& jet = set(3, "ironman", "ironman", "ban tay", 180, 16, -1, true,
                       {Rgb(165, 34, 34), Rgb(230, 182, 15), Rgb(165, 34, 34), Rgb(230, 183, 15),
                        Rgb(165, 34, 34), Rgb(165, 36, 36), kRed});
    jet.skillReady = true;
    jet.shooter = HeroShooter::Jet;
    jet.cries = {"cry_ironman"};
    jet.cryVolume = 0.6f;
    jet.deathClips = {"death_ironman"};
    HeroRow& undead = set(4, "zombie", "zombie", "gay go", 160, 13, 10, false,
                          {Rgb(12, 113, 89), Rgb(12, 113, 89), Rgb(2, 142, 109), Rgb(12, 113, 89),
                           Rgb(2, 142, 109), Rgb(2, 142, 109), kRed});
    undead.jumpFactor = 1.01f;
    undead.cries = {"cry_zombie"};
    undead.deathClips = {"death_zombie"};
    undead.scream = "zombie_scream";
    undead.screamMin = 5;
    undead.screamMax = 10;
    undead.repeatAttackAfter = 0.35;
    set(5, "captainamerica", "caption", "khien", 170, 15, 11, false,
        {Rgb(41, 74, 134), Rgb(93, 116, 158), Rgb(41, 74, 134), Rgb(93, 116, 158), Rgb(41, 74, 134),
         Rgb(41, 74, 134), kRed});
    HeroRow& claws = set(6, "wolverine", "xmen", "mong  vuot", 160, 15, -1, false,
                         {Rgb(211, 211, 211), Rgb(203, 125, 100), Rgb(203, 125, 100), Rgb(13, 63, 109),
                          Rgb(13, 63, 109), Rgb(203, 125, 100), kRed});
    claws.attackFactor = 1.25f;
    claws.claws = true;
    set(7, "hawkeye", "ban cung", "cung", 150, 11, 12, true,
        {Rgb(88, 10, 95), Rgb(150, 70, 147), Rgb(88, 10, 95), Rgb(150, 70, 147), Rgb(88, 10, 95),
         Rgb(150, 70, 147), kRed});
    return rows;
}

// Reads one hero object into a row that already holds the built-in values; what cannot be read
// is reported and keeps its built-in value.
class RowReader {
  public:
    // Keeps references to the object and the issue list, so both must outlive the reader.
    RowReader(const Json& obj, std::string path, std::vector<HeroTableIssue>& issues)
        : obj_(obj), path_(std::move(path)), issues_(issues) {}

    // Catches misspelt keys, which would otherwise be passed over silently while the built-in
    // value stayed in force. It only reports; the other keys are still read.
    void Known(std::initializer_list<const char*> keys) {
        std::set<std::string> known(keys.begin(), keys.end());
        for (auto it = obj_.begin(); it != obj_.end(); ++it)
            if (!known.count(it.key())) Report(it.key(), "unknown key");
    }
    // An explicit null counts as an absent key. The pointer returned leads into the parsed
    // document and is valid only as long as that document is.
    const Json* Get(const char* key, bool required) {
        auto it = obj_.find(key);
        if (it == obj_.end() || it->is_null()) {
            if (required) Report(key, "missing");
            return nullptr;
        }
        return &*it;
    }
    // A whole number for an integer field (12 or 12.0), any number for a real one; lo..hi inclusive.
    template <class Number>
    void Read(const char* key, std::type_identity_t<Number> lo, std::type_identity_t<Number> hi, Number& out,
              bool required) {
        const Json* v = Get(key, required);
        if (!v) return;
        // 12 and 12.0 pass as whole, 12.5 does not. A string or boolean is neither kind of number
        // and is refused for both integer and real fields.
        const bool whole = v->is_number_integer() ||
                           (v->is_number_float() && std::floor(v->get<double>()) == v->get<double>());
        if (std::is_integral_v<Number> ? !whole : !v->is_number()) {
            Report(key,
                   v->dump() + (std::is_integral_v<Number> ? " is not a whole number" : " is not a number"));
            return;
        }
        // The range is checked on the double before the cast, so a number too big for the field,
        // such as 99999999999 for an int, is reported instead of being converted.
        const double d = v->get<double>();
        if (!(d >= lo && d <= hi)) {
            std::ostringstream range;
            range << lo << ".." << hi;
            Report(key, v->dump() + " is out of range " + range.str());
            return;
        }
        out = static_cast<Number>(d);
    }
    void Bool(const char* key, bool& out, bool required = false) {
        const Json* v = Get(key, required);
        if (!v) return;
        if (!v->is_boolean())
            Report(key, v->dump() + " is not true or false");
        else
            out = v->get<bool>();
    }
    // An empty string is refused, so the file can replace a built-in name but cannot blank it.
    void Text(const char* key, std::string& out, bool required = false) {
        const Json* v = Get(key, required);
        if (!v) return;
        if (!v->is_string() || v->get<std::string>().empty())
            Report(key, v->dump() + " is not a name");
        else
            out = v->get<std::string>();
    }
    void Texts(const char* key, std::vector<std::string>& out) {
        const Json* v = Get(key, false);
        if (!v) return;
        if (!v->is_array()) {
            Report(key, v->dump() + " is not a list of names");
            return;
        }
        // Names are gathered aside and moved into out only when the whole list is good; one bad
        // entry leaves the built-in list untouched. An empty list is good and clears the built-in
        // names.
        std::vector<std::string> names;
        for (size_t i = 0; i < v->size(); ++i) {
            const Json& e = (*v)[i];
            if (!e.is_string() || e.get<std::string>().empty()) {
                Report(std::string(key) + "[" + std::to_string(i) + "]", e.dump() + " is not a name");
                return;
            }
            names.push_back(e.get<std::string>());
        }
        out = std::move(names);
    }
    // "RRGGBB", or [r, g, b] with each part 0..1.
    void Colour(const char* key, Color& out) {
        const Json* v = Get(key, true);
        if (!v) return;
        if (v->is_string()) {
            const std::string s = v->get<std::string>();
            // Checking length and digits first means stoul cannot throw, and refuses forms it
            // would accept by itself, such as a sign or a 0x prefix.
            if (s.size() == 6 && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
                const unsigned long n = std::stoul(s, nullptr, 16);
                // "DF3939" splits into DF, 39 and 39, that is 223, 57 and 57.
                out = Rgb(static_cast<int>(n >> 16 & 255), static_cast<int>(n >> 8 & 255),
                          static_cast<int>(n & 255));
                return;
            }
        } else if (v->is_array() && v->size() == 3) {
            float c[3];
            bool ok = true;
            for (size_t i = 0; i < 3; ++i) {
                const Json& e = (*v)[i];
                // Once ok is false the && chain stops, so get is never called on an entry that is
                // not a number, where it would throw.
                ok = ok && e.is_number() && e.get<double>() >= 0 && e.get<double>() <= 1;
                if (ok) c[i] = e.get<float>();
            }
            if (ok) {
                out = Color(c[0], c[1], c[2], 1);
                return;
            }
        }
        Report(key, v->dump() + " is not a colour (RRGGBB or [r, g, b] of 0..1)");
    }
    // A missing or mistyped child gives a reader over an empty object, so the caller need not
    // handle null. That object is static because the reader holds only a reference to it.
    RowReader Child(const char* key) {
        const Json* v = Get(key, true);
        static const Json kEmpty = Json::object();
        if (v && !v->is_object()) Report(key, "not an object");
        return RowReader(v && v->is_object() ? *v : kEmpty, path_ + "." + key, issues_);
    }
    bool Present() const { return !obj_.empty(); }
    // Joins the path and key, so a child's problem reads like "heroes[2].colours.body".
    void Report(const std::string& key, std::string message) {
        issues_.push_back({path_ + "." + key, std::move(message)});
    }

  private:
    const Json& obj_;
    std::string path_;
    std::vector<HeroTableIssue>& issues_;
};

// Expects h to hold the built-in values already; each field is read on its own, so one failure
// does not stop the rest. A new field needs its key in the Known list as well as a read call, or
// files that use it get an "unknown key" issue. "id" is listed although Parse reads it.
void ReadRow(const Json& obj, const std::string& path, HeroRow& h, std::vector<HeroTableIssue>& issues) {
    RowReader r(obj, path, issues);
    r.Known({"id",
             "key",
             "icon",
             "weaponName",
             "health",
             "healthPerLevel",
             "damage",
             "damagePerLevel",
             "scale",
             "trialScale",
             "jumpFactor",
             "attackFactor",
             "ownWeapon",
             "skillReady",
             "shooter",
             "claws",
             "plainColouring",
             "free",
             "cries",
             "cryVolume",
             "deathClips",
             "scream",
             "screamEvery",
             "repeatAttackAfter",
             "colours"});
    r.Text("key", h.key, kRequired);
    r.Text("icon", h.icon, kRequired);
    r.Text("weaponName", h.weaponName, kRequired);
    r.Read("health", 1, 100000, h.health, kRequired);
    r.Read("healthPerLevel", 0, 10000, h.healthPerLevel, kOptional);
    r.Read("damage", 0, 100000, h.damage, kRequired);
    r.Read("damagePerLevel", 0, 10000, h.damagePerLevel, kOptional);
    r.Read("scale", 0.25f, 4.0f, h.scale, kOptional);
    r.Read("trialScale", 0.25f, 4.0f, h.trialScale, kOptional);
    r.Read("jumpFactor", 0.1f, 10.0f, h.jumpFactor, kOptional);
    r.Read("attackFactor", 0.1f, 10.0f, h.attackFactor, kOptional);
    r.Read("ownWeapon", -1, 10000, h.ownWeapon, kRequired);
    r.Bool("skillReady", h.skillReady);
    // A value that is not a string matches none of the three names and is reported like an unknown
    // one.
    if (const Json* v = r.Get("shooter", false)) {
        const std::string s = v->is_string() ? v->get<std::string>() : "";
        if (s == "none")
            h.shooter = HeroShooter::None;
        else if (s == "web")
            h.shooter = HeroShooter::Web;
        else if (s == "jet")
            h.shooter = HeroShooter::Jet;
        else
            r.Report("shooter", v->dump() + " is not one of \"none\", \"web\", \"jet\"");
    }
    r.Bool("claws", h.claws);
    r.Bool("plainColouring", h.plainColouring);
    r.Bool("free", h.free, kRequired);
    r.Texts("cries", h.cries);
    r.Read("cryVolume", 0.0f, 1.0f, h.cryVolume, kOptional);
    r.Texts("deathClips", h.deathClips);
    r.Text("scream", h.scream);
    if (const Json* v = r.Get("screamEvery", false)) {
        // The size is tested before the elements are touched. Both ends are accepted or refused
        // together, so the least never exceeds the most: [5, 10] is taken, while [10, 5] and [0,
        // 5] leave both built-in values.
        const bool pair = v->is_array() && v->size() == 2 && (*v)[0].is_number_integer() &&
                          (*v)[1].is_number_integer() && (*v)[0].get<int>() >= 1 &&
                          (*v)[0].get<int>() <= (*v)[1].get<int>() && (*v)[1].get<int>() <= 3600;
        if (pair) {
            h.screamMin = (*v)[0].get<int>();
            h.screamMax = (*v)[1].get<int>();
        } else {
            r.Report("screamEvery", v->dump() + " is not [least, most] seconds of 1..3600");
        }
    }
    r.Read("repeatAttackAfter", 0.0, 10.0, h.repeatAttackAfter, kOptional);
    RowReader c = r.Child("colours");
    // Child has already reported a missing "colours"; skipping here avoids seven more reports, one
    // for each part.
    if (c.Present()) {
        c.Known({"body", "upArm", "downArm", "upLeg", "downLeg", "head", "hit"});
        c.Colour("body", h.colours.body);
        c.Colour("upArm", h.colours.upArm);
        c.Colour("downArm", h.colours.downArm);
        c.Colour("upLeg", h.colours.upLeg);
        c.Colour("downLeg", h.colours.downLeg);
        c.Colour("head", h.colours.head);
        c.Colour("hit", h.colours.hit);
    }
}

// Read as binary, so the bytes arrive unchanged. An empty file counts as read and gives empty
// text, which Parse then reports as invalid JSON.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return static_cast<bool>(in) || in.eof();
}
}  // namespace

// Built on the first call and shared from then on; Parse copies it, so overlaying a file does not
// alter it.
const HeroTable& HeroTable::BuiltIn() {
    static const HeroTable kTable = [] {
        HeroTable t;
        t.rows_ = BuiltInRows();
        return t;
    }();
    return kTable;
}

HeroTable HeroTable::Parse(const std::string& text, std::vector<HeroTableIssue>& issues) {
    HeroTable t = BuiltIn();
    // The false argument turns exceptions off: broken text gives a discarded value, and the caller
    // gets the built-in table with one issue.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        issues.push_back({"", "not valid JSON"});
        return t;
    }
    if (!doc.is_object() || !doc.contains("heroes") || !doc["heroes"].is_array()) {
        issues.push_back({"heroes", "missing, or not a list of heroes"});
        return t;
    }
    const Json& list = doc["heroes"];
    std::vector<bool> seen(t.rows_.size(), false);
    // With the eight built-in rows this is 7, so the file can change existing heroes but not add
    // new ones.
    const int last = static_cast<int>(t.rows_.size()) - 1;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string path = "heroes[" + std::to_string(i) + "]";
        const Json& row = list[i];
        if (!row.is_object()) {
            issues.push_back({path, "not an object"});
            continue;
        }
        // Stays -1 when the id is absent, not whole or out of range. Read has reported the reason
        // by then, so the row is skipped without a second message.
        int id = -1;
        RowReader(row, path, issues).Read("id", 0, last, id, kRequired);
        if (id < 0) continue;
        // The first listing of a hero wins; later ones are not read at all.
        if (seen[id]) {
            issues.push_back({path + ".id", "hero " + std::to_string(id) + " is listed twice"});
            continue;
        }
        seen[id] = true;
        ReadRow(row, path, t.rows_[id], issues);
    }
    // Unlisted heroes keep their built-in rows. A hero whose only row had a bad id is reported
    // here too.
    for (size_t id = 0; id < seen.size(); ++id)
        if (!seen[id]) issues.push_back({"heroes", "hero " + std::to_string(id) + " is missing"});
    return t;
}

// Edits to the file are not picked up while the content folder stays the same. When it changes,
// the same static table is overwritten, so row pointers from Find should not be kept across a
// change of folder.
const HeroTable& HeroTable::Current() {
    static HeroTable table;
    static std::string loadedDir;
    static bool loaded = false;
    // Asked every frame by the fighters: the folder is compared, the path built only to read.
    if (loaded && Paths::contentDir == loadedDir) return table;
    // Marked as loaded before the read, so a missing file is logged once per folder and not again
    // on every call.
    loaded = true;
    loadedDir = Paths::contentDir;
    const std::string path = Paths::Content(kFile);
    std::string text;
    if (!ReadFile(path, text)) {
        LogWarning(path, ": missing or unreadable; the built-in heroes are used");
        table = BuiltIn();
        return table;
    }
    std::vector<HeroTableIssue> issues;
    table = Parse(text, issues);
    // An issue about the whole document has no path, so its prefix is left out.
    for (const auto& i : issues)
        LogWarning(path, ": ", i.path.empty() ? "" : i.path + ": ", i.message,
                   "; the built-in value is used");
    return table;
}

// The pointer leads into this table's rows and is null for an id outside them, -1 included.
const HeroRow* HeroTable::Find(int id) const {
    if (id < 0 || id >= Count()) return nullptr;
    return &rows_[static_cast<size_t>(id)];
}

}  // namespace rb
