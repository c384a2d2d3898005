/*
 * Looks up the game's texts by key in JSON language packs and writes them onto screen labels. One
 * shared state holds the active pack, an English fallback and a change event: lang::Load swaps the
 * pack and raises the event, and Text reads the active pack first, then English, then returns the
 * key itself. A MultiLanguage screen collects label captions through Configure, Bind and Add,
 * writes them on Start and again on each change event, and must drop its listener in OnDestroy.
 * CheckPacks stands apart from that state and compares the packs of a given folder with the key
 * list and with English.
 */
#include "progress/Localization.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "progress/GameData.h"

namespace rb {

namespace {

using Json = nlohmann::json;

// Indexed by language id, so the order here must match the ids in lang. Each name doubles as the
// file name without ".json" and as the name shown in log lines.
const char* const kPackNames[lang::kCount] = {"langEnglish", "langRussian", "langVietnamese"};

// Process-wide state behind the free functions. current and currentIndex change together: an index
// of -1 goes with an empty pack, and a failed Load leaves both as they were.
struct LangState {
    Json current = Json::object();
    int currentIndex = -1;
    // Set at the start of Load whatever the outcome, so it means a load was attempted, not that a
    // pack is in place.
    bool tried = false;
    Json english = Json::object();  // the fallback, read once when first needed
    // Stops a missing English pack from being read again at each lookup. Load clears it on
    // success, since the fallback is emptied at the same time.
    bool englishTried = false;
    // Pairs of language index and lower-case key already reported, so a screen that asks for the
    // same missing text repeatedly logs it once per language. The index -2 marks keys found in no
    // pack at all, as -1 already means that nothing is loaded.
    std::set<std::pair<int, std::string>> warned;
    // Raised by Load with the index really loaded, which is English when the requested pack failed
    // and English stood in.
    Event<int> changed;
};

// A function-local static is built on the first call, so the state is ready however early another
// translation unit asks for a text.
LangState& State() {
    static LangState s;
    return s;
}

// Works byte by byte and is meant for keys; player-facing text goes through the code point
// functions below. The cast to unsigned char is needed because std::tolower is undefined for
// negative values.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Needs a valid id, since the name goes straight to the log and to ContentIssues; Load swaps
// unknown ids for English first. On failure out stays untouched, so callers can pass a live pack.
// quiet drops both the missing-file warning and the list of issues.
bool ReadPack(int langid, Json& out, bool quiet) {
    const char* name = lang::PackName(langid);
    std::string text;
    ReadTextFile(lang::PackPath(langid), text);
    // Testing the text rather than the read result treats a missing file and an empty one alike.
    if (text.empty()) {
        if (!quiet) LogWarning("language pack '", name, "' is missing or empty");
        return false;
    }
    ContentIssues issues(name);
    bool ok = lang::ParsePack(text, out, issues);
    if (!quiet) issues.Log();
    return ok;
}

// Returns the active pack itself when that is English, so no second copy is read. Otherwise the
// fallback is read on the first miss; if that fails it stays an empty object and lookups simply
// find nothing.
const Json& English() {
    auto& s = State();
    if (s.currentIndex == lang::kEnglish) return s.current;
    if (!s.englishTried) {
        s.englishTried = true;
        ReadPack(lang::kEnglish, s.english, false);
    }
    return s.english;
}

// Null for an absent key, a value that is not a string, or an empty text, so an empty translation
// falls through to English. The pointer leads into the pack and dies with it, which is why Text
// returns a copy. The key must already be lower case, as ParsePack stores it.
const std::string* Find(const Json& pack, const std::string& key) {
    auto it = pack.find(key);
    if (it == pack.end() || !it->is_string()) return nullptr;
    const auto& t = it->get_ref<const std::string&>();
    return t.empty() ? nullptr : &t;
}

// --- Case of Latin, Vietnamese and Cyrillic letters -------------------------------------------

bool Decode(std::string_view s, size_t& i, uint32_t& cp) {
    // Reads one UTF-8 code point at i, which must be inside s, and moves i past it. On failure i
    // does not move, and cp must be ignored because it may be half built.
    const auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the number of bytes that follow: 110 means 1, 1110 means
    // 2, 11110 means 3. A continuation byte or any other pattern gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
    // The mask keeps the payload bits of the first byte: 0x1f, 0x0f or 0x07 for 1, 2 or 3 further
    // bytes. For C6 AF this gives 6, and the loop then makes 6 * 64 + 47 = 431, which is U+01AF
    // (Ư).
    cp = extra == 0 ? c : c & (0x3fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d >> 6) != 2) return false;
        cp = (cp << 6) | (d & 0x3fu);
    }
    i += 1 + static_cast<size_t>(extra);
    return true;
}

// The inverse of Decode: picks the shortest form that holds cp, then writes the high bits first in
// groups of six. U+01AF is below 0x800, so it becomes C6 AF.
void Encode(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// Both ends are included; the case tables below rely on that for their last letters.
bool In(uint32_t cp, uint32_t lo, uint32_t hi) {
    return cp >= lo && cp <= hi;
}

// Covers the alphabets of the three packs without depending on the C locale. Code points outside
// these ranges come back unchanged. The order matters, because the single exceptions must be
// tested before the even and odd ranges that contain them.
uint32_t ToLower(uint32_t cp) {
    if (In(cp, 'A', 'Z')) return cp + 32;
    // 0xD7 is the multiplication sign, sitting in the middle of the accented capitals; it has no
    // case.
    if (In(cp, 0xC0, 0xDE) && cp != 0xD7) return cp + 32;
    // Must precede the even rule below, which would turn the dotted capital İ into the dotless ı
    // (0x131).
    if (cp == 0x130) return 'i';
    if (cp == 0x178) return 0xFF;
    // In these blocks a capital is followed directly by its small letter, with capitals on even
    // numbers: Đ 0x110 becomes 0x111.
    if ((In(cp, 0x100, 0x137) || In(cp, 0x14A, 0x177)) && cp % 2 == 0) return cp + 1;
    // Here the pairing is shifted by one and capitals are odd: Ž 0x17D becomes 0x17E. 0x138 and
    // 0x149 fall between the ranges on purpose, as they have no partner in these pairs.
    if ((In(cp, 0x139, 0x148) || In(cp, 0x179, 0x17E)) && cp % 2 == 1) return cp + 1;
    if (cp == 0x1A0 || cp == 0x1AF) return cp + 1;  // Ơ, Ư
    // Ё and its neighbours lie 80 below their small forms (0x401 becomes 0x451), while the main
    // Cyrillic alphabet on the next line lies only 32 below.
    if (In(cp, 0x400, 0x40F)) return cp + 80;
    if (In(cp, 0x410, 0x42F)) return cp + 32;
    if (In(cp, 0x490, 0x4BF) && cp % 2 == 0) return cp + 1;
    // Most Vietnamese letters with two marks are here, for example Ế 0x1EBE becomes 0x1EBF. The
    // gap from 0x1E96 to 0x1E9F is skipped because it does not follow the pair pattern.
    if ((In(cp, 0x1E00, 0x1E95) || In(cp, 0x1EA0, 0x1EFF)) && cp % 2 == 0) return cp + 1;
    return cp;
}

// Mirrors ToLower range by range with the parity swapped, so a change to one table needs the same
// change in the other. It is not an exact inverse: İ goes to i, and i goes back to a plain I.
uint32_t ToUpper(uint32_t cp) {
    if (In(cp, 'a', 'z')) return cp - 32;
    if (In(cp, 0xE0, 0xFE) && cp != 0xF7) return cp - 32;
    // Comes before the odd rule, which would give 0x130, the dotted capital, instead of a plain I.
    if (cp == 0x131) return 'I';
    if (cp == 0xFF) return 0x178;
    if ((In(cp, 0x101, 0x137) || In(cp, 0x14B, 0x177)) && cp % 2 == 1) return cp - 1;
    if ((In(cp, 0x13A, 0x148) || In(cp, 0x17A, 0x17E)) && cp % 2 == 0) return cp - 1;
    if (cp == 0x1A1 || cp == 0x1B0) return cp - 1;
    if (In(cp, 0x430, 0x44F)) return cp - 32;
    if (In(cp, 0x450, 0x45F)) return cp - 80;
    if (In(cp, 0x491, 0x4BF) && cp % 2 == 1) return cp - 1;
    if ((In(cp, 0x1E01, 0x1E95) || In(cp, 0x1EA1, 0x1EFF)) && cp % 2 == 1) return cp - 1;
    return cp;
}

// Length of a label markup tag at the start of s ("[b]", "[/b]", "[-]", "[RRGGBB]", "[RRGGBBAA]"),
// 0 when there is none.
size_t TagLength(std::string_view s) {
    // The tags match in lower case only, so "[B]" counts as ordinary text.
    for (std::string_view t : {"[b]", "[/b]", "[-]"})
        if (s.starts_with(t)) return t.size();
    // Colour tags hold 6 or 8 hex digits, so "[FF0000]" gives 8, the brackets included. The size
    // test must come first because it guards the read of s[n + 1]. A bracketed word made only of
    // hex letters at one of these lengths also counts as a colour.
    for (size_t n : {6u, 8u}) {
        if (s.size() < n + 2 || s[0] != '[' || s[n + 1] != ']') continue;
        if (std::all_of(s.begin() + 1, s.begin() + 1 + static_cast<long>(n),
                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
            return n + 2;
    }
    return 0;
}

}  // namespace

// --- Lookup ------------------------------------------------------------------------------------

std::string Text(const std::string& key) {
    const Json& pack = GameData::UsingLanguage();  // chooses and loads on first use
    auto& s = State();
    const std::string k = Lower(key);
    if (auto* t = Find(pack, k)) return *t;
    if (auto* t = Find(English(), k)) {
        // insert reports true only for a new pair, which limits the warning to once per language
        // and key. When English is the active pack, the second lookup searches the same pack again
        // and misses too, so this branch is not reached.
        if (s.warned.insert({s.currentIndex, k}).second)
            LogWarning("language pack '", lang::PackName(std::max(s.currentIndex, 0)), "' has no text for '",
                       key, "'; showing the English one");
        return *t;
    }
    // Showing the key keeps the screen usable and makes the gap visible. The key is returned as
    // the caller wrote it, not in lower case.
    if (s.warned.insert({-2, k}).second)
        LogWarning("no language pack has a text for '", key, "'; showing the key");
    return key;
}

std::string TextFormat(const std::string& key, const std::string& value) {
    return lang::Format(Text(key), value);
}

std::string TextFormat(const std::string& key, int value) {
    return TextFormat(key, std::to_string(value));
}

namespace lang {

// Null for an id outside 0 to kCount - 1; Load and PackPath use that as their test for an unknown
// language.
const char* PackName(int langid) {
    return langid >= 0 && langid < kCount ? kPackNames[langid] : nullptr;
}

// Prefers the "lang" folder and falls back to the content root. When neither file exists the path
// in the folder is returned, so the caller's read fails on it; an unknown id gives an empty path.
std::string PackPath(int langid) {
    const char* name = PackName(langid);
    if (!name) return {};
    std::string file = std::string(name) + ".json";
    std::string inFolder = Paths::Content("lang/" + file);
    // With an error code, exists reports a file system error as false instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(inFolder, ec)) return inFolder;
    std::string flat = Paths::Content(file);
    return std::filesystem::exists(flat, ec) ? flat : inFolder;
}

// Builds a cleaned copy with lower-case keys and string values only, and moves it to out as the
// last step, so a failed parse cannot damage what the caller already had. Single bad entries are
// dropped and reported; only a document that is no object, or yields no texts, fails.
bool ParsePack(std::string_view text, Json& out, ContentIssues& issues) {
    // The final false turns off exceptions: malformed JSON comes back as a discarded value, tested
    // on the next line.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        issues.Add("", "not a JSON object of key to text");
        return false;
    }
    Json pack = Json::object();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it->is_string()) {
            issues.Add(it.key(), "not a text; left out");
            continue;
        }
        std::string k = Lower(it.key());
        // The parser has already merged exact duplicates, so this fires for keys that differ only
        // in case, such as "Exit" and "exit". The object is walked in key order, where capitals
        // sort first, so the lower-case entry is the one kept.
        if (pack.contains(k)) issues.Add(it.key(), "the key is given twice; the last one counts");
        pack[k] = *it;
    }
    if (pack.empty()) {
        issues.Add("", "holds no texts");
        return false;
    }
    out = std::move(pack);
    return true;
}

// Returns true whenever a pack was loaded, even if English stood in for the one asked for; Current
// tells which. On false no event is raised and the texts on screen stay valid.
bool Load(int langid) {
    auto& s = State();
    s.tried = true;
    if (!PackName(langid)) {
        LogWarning("there is no language ", langid, "; loading English");
        langid = kEnglish;
    }
    Json doc;
    if (!ReadPack(langid, doc, false)) {
        if (s.currentIndex >= 0) {
            LogWarning("keeping the texts of '", PackName(s.currentIndex), "'");
            return false;
        }
        // If English was the pack that just failed, the short circuit avoids a second read.
        // Otherwise the attempt is quiet, because the error below covers its failure.
        if (langid == kEnglish || !ReadPack(kEnglish, doc, true)) {
            s.englishTried = true;  // no use reading it again for every missing key
            LogError("no language pack could be read; screens show the keys");
            return false;
        }
        LogWarning("showing English instead");
        langid = kEnglish;
    }
    // Everything is in place before Raise, because listeners call Text at once and must see the
    // new pack and index.
    s.current = std::move(doc);
    s.currentIndex = langid;
    s.english = Json::object();  // read again from where this pack came from, if needed
    s.englishTried = false;
    s.changed.Raise(langid);
    return true;
}

bool Tried() {
    return State().tried;
}

int Current() {
    return State().currentIndex;
}

const Json& Document() {
    return State().current;
}

Event<int>& OnChanged() {
    return State().changed;
}

// Leaves the change event alone, so screens that are already listening stay registered and hear
// about the next Load.
void Reset() {
    auto& s = State();
    s.current = Json::object();
    s.currentIndex = -1;
    s.tried = false;
    s.english = Json::object();
    s.englishTried = false;
    s.warned.clear();
}

// Replaces each "{0}" and resumes the search after the inserted value, so a value that itself
// contains "{0}" is not expanded again and cannot loop forever. "{0}/{0}" with "12" becomes
// "12/{0}", and the search from position 2 then gives "12/12".
std::string Format(std::string pattern, std::string_view value) {
    for (size_t at = pattern.find("{0}"); at != std::string::npos;
         at = pattern.find("{0}", at + value.size()))
        pattern.replace(at, 3, value);
    return pattern;
}

// Steps through a list with wrap-around in both directions. In C++ the remainder keeps the sign of
// the dividend, so index 0, step -1, count 3 gives -1, and adding 3 gives 2. An empty list yields
// 0, which also avoids dividing by zero.
int Cycle(int index, int step, int count) {
    if (count < 1) return 0;
    int next = (index + step) % count;
    return next < 0 ? next + count : next;
}

// Sentence case for a caption: "[b]NEXT LEVEL" becomes "[b]Next level". Tags are recognised only
// before the first character; later ones are lowered like text, so a colour tag there keeps its
// meaning but has small hex digits.
std::string Txtshow(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool first = true;
    size_t i = 0;
    while (i < text.size()) {
        if (first) {
            if (size_t n = TagLength(text.substr(i))) {
                out.append(text.substr(i, n));
                i += n;
                continue;
            }
        }
        size_t start = i;
        uint32_t cp = 0;
        if (!Decode(text, i, cp)) {  // not UTF-8: the byte as it is
            out += text[start];
            i = start + 1;
            first = false;
            continue;
        }
        // The first character counts even if it is no letter, so "1 LEVEL" becomes "1 level".
        // Lowering before raising sends İ through i to a plain I, which ToUpper alone would leave
        // as it is.
        Encode(first ? ToUpper(ToLower(cp)) : ToLower(cp), out);
        first = false;
    }
    return out;
}

}  // namespace lang

namespace lang {

namespace {

// Grouped by the screen that first shows them.
const char* const kKeys[] = {
    // home screen and settings
    "endless", "highscorez", "selectlevel", "shopbtmenu", "settingmenu", "sound", "music", "language",
    "followsetting", "dailyreward", "claim", "x4reward", "worldmenu", "savefailed",
    // world and level menu, lucky spin, daily screens
    "continue", "exit", "collect", "options", "particles", "control", "on", "off", "select", "selectworld",
    "back", "dailymission", "freespinin", "spinfreenow", "help", "playtutorial", "lbspindesc", "lbspinow",
    "lbspinpopuptitle", "spinfreeready", "level", "best", "selectitem", "unlock", "tryfree", "day", "today",
    // chapter titles ("world" alone heads a level's world number)
    "world", "world1", "world2", "world3", "world4", "world5", "world6", "world7", "world8", "world9",
    // fighter select
    "selectcharacter", "letgo", "trytime", "randomweapon", "noneplayer", "owned", "free", "perlevel",
    "perrun",
    // weapon names, by weapon id
    "weaponname0", "weaponname1", "weaponname2", "weaponname3", "weaponname4", "weaponname5", "weaponname6",
    "weaponname7", "weaponname8", "weaponname9", "weaponname10", "weaponname11", "weaponname12", "heroweapon",
    "gotweapon",
    // match
    "tolevel", "start", "tomenu", "restart", "nextlevel", "resume", "gameover", "gamepaused", "joystick",
    "matchunbuilt", "matchunbuiltdesc", "time", "killz", "newhighscorez", "liketitle", "likedesc", "ratenow",
    "ratelater", "neverrate", "sleepingzzz", "player", "enemy", "continuedieendless", "joymoveleft",
    "joyattackright", "dropit", "nothank", "tutoattack", "fight", "win", "loose", "winstory", "overstory",
    "onejoystick", "twojoystick", "call1", "call2", "call3", "call4", "call5", "call6", "tip", "tip0", "tip1",
    "tip2", "tip3", "tip4", "tip5", "tip6", "tip7", "tip8", "tip9", "tip10", "tip11",
    // level missions ("{0}" is the mission's number)
    "mapkillall", "mapnobooster", "maphealthleft", "mapdonein", "mapsurvive", "mapkillnum",
    // daily missions ("{0}" is the stage's threshold)
    "killcampaign", "hithead", "endlesshighscore", "usebooster", "playendless", "pickupweapon",
    // tutorial
    "tutorial", "missiontutorial", "missiontutorial2", "rightjoy", "attackenemy", "fightenemy", "swipeleft",
    "swiperight", "swipeup", "swipedown", "healboostertu", "shieldboostertu", "buffboostertu",
    "weapboostertu", "tutcompleted",
    // shops, heroes and the hero help offer
    "shopcoin", "shopbooster", "shopheroes", "healdesc", "shielddesc", "buffdesc", "equipdesc", "healline",
    "shieldline", "buffline", "equipline", "itemshop", "tryfreedesc", "freecoin", "getfreeshop", "coinsshop",
    "hp", "shiled", "power", "weapons", "upgrade", "maxthis", "orthis", "healthlabel", "damagelabel",
    "usehero", "usinghero", "buyherotitle", "later", "needsomehelp", "gethelpfromhero", "defaultchar",
    "santa", "spiderman", "hulk", "ironman", "zombie", "captainamerica", "wolverine", "hawkeye",
    // hints on keys and game controllers, the gift, the house banner
    "keysmove", "padmove", "keysattack", "padattack", "keysleft", "padleft", "keysright", "padright",
    "keysjump", "padjump", "keyscrouch", "padcrouch", "keysdrop", "paddrop", "keysheal", "padheal",
    "keysshield", "padshield", "keysbuff", "padbuff", "keysweapon", "padweapon", "gifttitle", "adendless",
    "adheroes", "adspin"};

// Counts matches that do not overlap; what must not be empty, or the search would not advance.
size_t Count(std::string_view text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

}  // namespace

// The keys each pack is expected to hold. Text also finds keys that are not listed, but CheckPacks
// then cannot report them as missing from the English pack. Entries must be lower case, because
// CheckPacks looks them up without lowering them.
std::span<const char* const> Keys() {
    return kKeys;
}

// Works in two passes because the comparison needs the English pack whatever its place in the
// order. It reads from the folder it is given and leaves the loaded language untouched. An empty
// result means no issue was found.
std::vector<ContentIssue> CheckPacks(const std::string& contentDir) {
    std::vector<ContentIssue> all;
    auto take = [&](const ContentIssues& issues) {
        all.insert(all.end(), issues.List().begin(), issues.List().end());
    };
    Json packs[kCount];
    bool read[kCount] = {};
    for (int id = 0; id < kCount; ++id) {
        ContentIssues issues(PackName(id));
        std::string text;
        std::string file = std::string(PackName(id)) + ".json";
        if (!ReadTextFile(contentDir + "/lang/" + file, text)) ReadTextFile(contentDir + "/" + file, text);
        if (text.empty()) {
            issues.Add("", "missing or empty");
        } else {
            // Parsed here as well as in ParsePack because ParsePack lowers the keys, which would
            // hide how they are written. A document that does not parse is no object, so it is
            // reported once, by ParsePack.
            Json doc = Json::parse(text, nullptr, false);
            if (doc.is_object())
                for (auto it = doc.begin(); it != doc.end(); ++it)
                    if (it.key() != Lower(it.key())) issues.Add(it.key(), "keys are written in lower case");
            read[id] = ParsePack(text, packs[id], issues);
        }
        take(issues);
    }
    for (int id = 0; id < kCount; ++id) {
        // A pack that could not be read already has its issue from the first pass; without this
        // skip it would add one more for each key.
        if (!read[id]) continue;
        ContentIssues issues(PackName(id));
        for (const char* key : kKeys)
            if (!Find(packs[id], key)) issues.Add(key, "has no text");
        // Without a readable English pack the comparison is left out, as otherwise every key would
        // be reported as unknown to English.
        if (id != kEnglish && read[kEnglish]) {
            for (auto it = packs[id].begin(); it != packs[id].end(); ++it) {
                auto en = packs[kEnglish].find(it.key());
                if (en == packs[kEnglish].end()) {
                    issues.Add(it.key(), "is not in the English pack");
                    continue;
                }
                // get_ref throws on another type; it can be used here because ParsePack kept only
                // strings.
                const auto& mine = it->get_ref<const std::string&>();
                const auto& theirs = en->get_ref<const std::string&>();
                // A translation must carry the same number of placeholders and bold tags as
                // English. If English has "{0}" once and the translation has none, the number
                // given to TextFormat would silently vanish.
                for (std::string_view mark : {"{0}", "[b]", "[/b]"})
                    if (Count(mine, mark) != Count(theirs, mark))
                        issues.Add(it.key(), "has " + std::to_string(Count(mine, mark)) + " '" +
                                                 std::string(mark) + "' where English has " +
                                                 std::to_string(Count(theirs, mark)));
            }
        }
        take(issues);
    }
    return all;
}

}  // namespace lang

// --- Screen captions ---------------------------------------------------------------------------

std::string MultiLanguage::CaptionText(const std::string& key, Form form, std::string_view suffix) {
    std::string t = Text(key);
    switch (form) {
        case Form::Plain:
            break;
        case Form::Bold:
            t = "[b]" + t;
            break;
        case Form::Caption:
            t = lang::Txtshow(t);
            break;
    }
    t += suffix;
    return t;
}

// Links a label to the table entry with this field name, which supplies key, form and suffix.
// False means the name is not in the table; a null label for a known name still counts as success.
// Before Start the caption is only stored, and Start writes it later.
bool MultiLanguage::Bind(std::string_view field, UiLabel* label) {
    auto table = Table();
    auto it = std::find_if(table.begin(), table.end(), [&](const Entry& e) { return field == e.field; });
    if (it == table.end()) {
        LogWarning(gameObject() ? gameObject()->name : std::string("captions"), ": no caption named '",
                   std::string(field), "' on this screen");
        return false;
    }
    if (!label) return true;  // an optional label the screen leaves out
    // The entry is kept by address, so the array behind Table must outlive the screen; the tables
    // below are static. It lets Write ask for the suffix again each time.
    Caption c{label, it->key, it->form, it->suffix, &*it};
    captions_.push_back(std::move(c));
    if (started()) Write(captions_.back());
    return true;
}

// A null button, or one without a label, becomes a null label, so the field name is still checked.
bool MultiLanguage::Bind(std::string_view field, UiButton* button) {
    return Bind(field, button ? button->label.get() : nullptr);
}

// For captions outside the table. The null entry makes Write use the suffix stored here instead of
// asking Suffix.
void MultiLanguage::Add(UiLabel* label, std::string key, Form form, std::string suffix) {
    if (!label) return;
    captions_.push_back({label, std::move(key), form, std::move(suffix), nullptr});
    if (started()) Write(captions_.back());
}

void MultiLanguage::Write(const Caption& c) const {
    UiLabel* label = c.label.get();
    if (!label) return;  // its screen dropped it
    std::string suffix = c.entry ? Suffix(*c.entry) : c.suffix;
    label->SetText(CaptionText(c.key, c.form, suffix));
}

// Rewrites every caption from its key, never from what the label shows, so repeated switches do
// not pile up tags or suffixes. onChanged comes last, when the new texts are already in place.
void MultiLanguage::ChangeLanguage() {
    for (const auto& c : captions_) Write(c);
    onChanged.Raise();
}

// Paths are resolved first so that their labels are part of the full write at the end, which also
// covers captions bound before Start.
void MultiLanguage::Start() {
    ResolvePaths();
    listener_ = lang::OnChanged().Add([this](int) { ChangeLanguage(); });
    ChangeLanguage();
}

// The listener captures this and the event outlives the screen, so leaving it registered would
// call into a destroyed object. Zero marks that nothing is registered, which also covers a screen
// that never started.
void MultiLanguage::OnDestroy() {
    if (listener_) lang::OnChanged().Remove(listener_);
    listener_ = 0;
}

// Only records the wishes; labels are looked up in Start. "labels" maps a table field to a label
// path, while "captions" lists objects with their own "label", "key" and optional "suffix" and
// "form". An unknown form reads as Plain.
void MultiLanguage::Configure(const Json& j) {
    auto form = [](const Json& v) {
        std::string f = v.is_string() ? v.get<std::string>() : "";
        return f == "bold" ? Form::Bold : f == "caption" ? Form::Caption : Form::Plain;
    };
    if (auto it = j.find("labels"); it != j.end() && it->is_object())
        for (auto l = it->begin(); l != it->end(); ++l)
            if (l->is_string()) paths_.push_back({l->get<std::string>(), l.key(), "", "", Form::Plain});
    if (auto it = j.find("captions"); it != j.end() && it->is_array())
        for (const auto& c : *it) {
            // The object test must come first, because value throws on any other JSON type. An
            // absent member defaults to null, which fails the string test like a wrong type does.
            if (!c.is_object() || !c.value("label", Json()).is_string() ||
                !c.value("key", Json()).is_string()) {
                LogWarning("a caption needs a \"label\" path and a \"key\"; left out");
                continue;
            }
            std::string suffix = c.value("suffix", Json()).is_string() ? c["suffix"].get<std::string>() : "";
            paths_.push_back({c["label"].get<std::string>(), "", c["key"].get<std::string>(), suffix,
                              form(c.value("form", Json()))});
        }
}

// A path may name a label, a button or a parent of a label, tried in that order. One that leads to
// no label is logged and skipped, so the other captions still work. Clearing the list at the end
// prevents double captions if this runs again.
void MultiLanguage::ResolvePaths() {
    for (const auto& p : paths_) {
        GameObject* o = transform().Find(p.path);
        UiLabel* label = o ? o->GetComponent<UiLabel>() : nullptr;
        if (!label && o)
            if (auto* b = o->GetComponent<UiButton>()) label = b->label.get();
        if (!label) label = o ? o->GetComponentInChildren<UiLabel>(true) : nullptr;
        if (!label) {
            LogWarning(gameObject()->name, ": no label at '", p.path, "' for its caption");
            continue;
        }
        // An empty field marks an item from "captions", which brings its own key; the others come
        // from "labels" and take theirs from the table.
        if (p.field.empty())
            Add(label, p.key, p.form, p.suffix);
        else
            Bind(p.field, label);
    }
    paths_.clear();
}

namespace {
using F = MultiLanguage::Form;
constexpr F kBold = F::Bold;
constexpr F kCaption = F::Caption;

// Bind compares field names exactly, case included, and takes the first match, so names must be
// unique within a table and renamed together with their callers. "txtbestscore" has no suffix here
// because MenuNewMultiLanguage::Suffix supplies the score.
const MultiLanguage::Entry kHome[] = {
    {"txtBtEndLessMode", "endless"}, {"txtbestscore", "highscorez"}, {"txtBtStoryMode", "selectlevel"},
    {"txtBtWorlds", "worldmenu"},    {"btShop", "shopbtmenu"},       {"txtNameSetting", "settingmenu"},
    {"txtSound", "sound"},           {"txtMusic", "music"},          {"txtLanguage", "language"},
    {"txtFollow", "followsetting"},  {"txtNameReward", "gifttitle"}, {"txtClaim", "claim"},
    {"txtX4Reward", "x4reward"}};

// Different fields may share a key, as "lbon" and "lbonoption" do, when the same text appears in
// two places.
const MultiLanguage::Entry kMenu[] = {{"lbselectlevel", "selectlevel", kBold},
                                      {"lbcontinue", "continue", kBold},
                                      {"lbendless", "endless", kBold},
                                      {"lbexit", "exit", kBold},
                                      {"lbdailyreward", "dailyreward", kBold},
                                      {"lbcollect", "collect", kBold},
                                      {"lboptions", "options", kBold},
                                      {"lbsound", "sound"},
                                      {"lbmusic", "music"},
                                      {"lbparticles", "particles"},
                                      {"lblanguage", "language"},
                                      {"lbcontrol", "control"},
                                      {"lbon", "on"},
                                      {"lbonoption", "on"},
                                      {"lboff", "off"},
                                      {"lboffoptions", "off"},
                                      {"lbselect", "select", kBold},
                                      {"lbselectworld", "selectworld", kBold},
                                      {"lbbackworld", "back"},
                                      {"lbbacklevel", "back"},
                                      {"lbbackoptions", "back"},
                                      {"lbbackmission", "back"},
                                      {"lbdailymission", "dailymission"},
                                      {"lbprespinin", "freespinin"},
                                      {"lbspin", "spinfreenow", kBold},
                                      {"lbhelp", "help"},
                                      {"lbplaytut", "playtutorial"},
                                      {"lbspindesc", "lbspindesc"},
                                      {"lbspinow", "lbspinow", kBold},
                                      {"lbspintitle", "lbspinpopuptitle", kBold}};

// The chapter labels map to world1 to world9 in order; the field names play no part in the text
// shown.
const MultiLanguage::Entry kSelectLv[] = {
    {"NameScene", "selectlevel"}, {"txtBack", "back"},     {"txtClassic", "world1"}, {"txtAngry", "world2"},
    {"txtninja", "world3"},       {"txtninja2", "world4"}, {"txtthieves", "world5"}, {"txtCop", "world6"},
    {"txtrambo", "world7"},       {"txtsan", "world8"},    {"txtvking", "world9"}};

const MultiLanguage::Entry kSelectPlayer[] = {
    {"namedialog", "selectcharacter"}, {"txtback", "back"},   {"letgo", "letgo"}, {"trytime", "trytime"},
    {"random_", "randomweapon"},       {"none", "noneplayer"}};

// "lbtime" carries a ":" suffix, so a pack text of "Time" is written as "[b]Time:".
const MultiLanguage::Entry kIngame[] = {{"lbtolevelpre", "tolevel", kBold},
                                        {"pbstartpre", "start", kBold},
                                        {"lbtolevelpost", "tomenu", kBold},
                                        {"lbreplaypost", "restart", kBold},
                                        {"lbnextlevelpost", "nextlevel", kBold},
                                        {"lbtomenupause", "tomenu", kCaption},
                                        {"lbreplaypause", "restart", kCaption},
                                        {"lbresumepause", "resume", kCaption},
                                        {"lbsoundpause", "sound", kCaption},
                                        {"lbmusicpause", "music", kCaption},
                                        {"lbendlessmode", "endless", kCaption},
                                        {"lbgameover", "gameover"},
                                        {"lbpausetitle", "gamepaused"},
                                        {"txtJoytick", "joystick"},
                                        {"lbtime", "time", kBold, ":"},
                                        {"lbendessstart", "start", kBold},
                                        {"lbendlesstolevel", "tomenu", kBold},
                                        {"lbendlesstolevel2", "tomenu", kBold},
                                        {"lbendessreplay", "restart", kBold},
                                        {"lbkillendless", "killz", kBold},
                                        {"lbkillamount", "killz", kBold},
                                        {"lbhighscoreendless", "highscorez", kBold},
                                        {"lbliketitle", "liketitle", kBold},
                                        {"lbdescliketitle", "likedesc"},
                                        {"lbrnow", "ratenow", kBold},
                                        {"lbrlater", "ratelater", kBold},
                                        {"lbrnever", "neverrate", kBold},
                                        {"lbSleeping", "sleepingzzz", kBold},
                                        {"lbPlayer", "player"},
                                        {"lbEnemy", "enemy"},
                                        {"lbaskendless", "continuedieendless"},
                                        {"lbfreeendless", "continue", kBold},
                                        {"lbmenu1", "tolevel", kBold},
                                        {"lbMoveLeft", "joymoveleft"},
                                        {"txttutoMove", "joymoveleft"},
                                        {"lbAttackRight", "joyattackright"},
                                        {"lbDropWeapon", "dropit"},
                                        {"txttutoattackr", "dropit"},
                                        {"txttutoattackl", "dropit"},
                                        {"nothanksendless", "nothank"},
                                        {"storymode1", "selectlevel"},
                                        {"modeEndless", "endless"},
                                        {"txttutoAttack", "tutoattack"}};
}  // namespace

std::span<const MultiLanguage::Entry> MenuNewMultiLanguage::Table() const {
    return kHome;
}

// Reads the best score at the moment of writing, so the number is refreshed only when the caption
// is written again. Without GameData the label shows its text alone.
std::string MenuNewMultiLanguage::Suffix(const Entry& e) const {
    if (std::string_view(e.field) != "txtbestscore") return e.suffix;
    GameData* gd = GameData::Instance();
    return gd ? std::to_string(gd->EndlessBest()) : std::string();
}

std::span<const MultiLanguage::Entry> MenuMultiLanguage::Table() const {
    return kMenu;
}

std::span<const MultiLanguage::Entry> SelectLvMultiLanguage::Table() const {
    return kSelectLv;
}

// The hook runs before the base Start, so captions it binds are included in the first full write.
void SelectLvMultiLanguage::Start() {
    if (onStart) onStart();
    MultiLanguage::Start();
}

std::span<const MultiLanguage::Entry> SelectPlayerMultiLanguage::Table() const {
    return kSelectPlayer;
}

std::span<const MultiLanguage::Entry> IngameMultiLanguage::Table() const {
    return kIngame;
}

// An unknown language, including -1 for none loaded, gives an empty name, which ChangeLanguage
// takes as a sign to leave the banner alone.
std::string IngameMultiLanguage::KillBannerAttachment(int language) {
    switch (language) {
        case lang::kEnglish:
            return "Text/eng";
        case lang::kRussian:
            return "Text/rus";
        case lang::kVietnamese:
            return "Text/vn";
        default:
            return {};
    }
}

// Captions first, then the kill banner, whose lettering is an attachment chosen by language rather
// than a text. endlessKillSpine is optional; if it is set after this has run, the banner follows
// only at the next change. The language comes from GameData when it exists, otherwise from the
// loaded pack.
void IngameMultiLanguage::ChangeLanguage() {
    MultiLanguage::ChangeLanguage();
    if (!endlessKillSpine) return;
    GameData* gd = GameData::Instance();
    std::string attachment = KillBannerAttachment(gd ? gd->Language() : lang::Current());
    if (!attachment.empty()) endlessKillSpine(attachment);
}

}  // namespace rb
