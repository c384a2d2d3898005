/*
 * Keeps the player's progress in the key-value store and serves the level and shop content parsed
 * from JSON. Stored values are decoded afresh on each call, so a change to a list reads all of it,
 * edits the copy and writes it back whole. Damaged records are logged and replaced by defaults or
 * left out while reading, and setters filter what the text encoding cannot hold. Awake loads the
 * content first and then the language pack, choosing and storing a language if the player has
 * none. Coin, language and tutorial changes are announced through events.
 */
#include "progress/GameData.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"
#include "platform/store/KeyValueStore.h"
#include "progress/ContentReader.h"
#include "progress/GameConfig.h"
#include "progress/Localization.h"

namespace rb {

namespace {

// Consulted only while no usable language is stored; see ChooseLanguage.
std::string systemLanguage;

constexpr int kLanguageCount = lang::kCount;
constexpr int kMaxStar = 3;
const char* const kBoosterKeys[] = {"HealBooster", "ShieldBooster", "BuffBooster", "WeaponBooster"};

KeyValueStore& Store() {
    return KeyValueStore::instance();
}

std::string ReadContent(const std::string& file) {
    std::string text;
    ReadTextFile(Paths::Content(file), text);
    return text;
}

// Reads a stored list. An entry that does not parse is dropped (with a log line) rather than the
// whole list, so one damaged record never costs the player the others; the next write leaves it
// out for good. A list left with nothing reads as its default.
template <class T, class Parse>
std::vector<T> ReadList(const char* key, const char* fallback, bool skipEmpty, Parse parse) {
    std::string text = Store().GetString(key, fallback);
    std::vector<T> out;
    for (const auto& entry : stored::SplitList(text)) {
        // With skipEmpty an empty list is a normal state, as for a player without heroes, so blank
        // entries pass without a warning and no default is put in their place.
        if (entry.empty() && skipEmpty) continue;
        if (auto v = parse(entry))
            out.push_back(*v);
        else
            LogWarning("saved '", key, "' has a damaged entry '", entry, "'; leaving it out");
    }
    // A stored "abc" under "WorldUnlocks" loses its only entry and then reads as "0:0", world 0
    // level 0. When the text already equals the fallback, parsing it a second time could add
    // nothing.
    if (out.empty() && !skipEmpty && text != fallback) {
        LogWarning("saved '", key, "' holds nothing readable; reading the default '", fallback, "'");
        for (const auto& entry : stored::SplitList(fallback))
            if (auto v = parse(entry)) out.push_back(*v);
    }
    return out;
}

// Writes a list, leaving out entries that the encoding cannot hold (a negative number's "-" would
// split the list).
template <class T, class Encodable>
void WriteList(const char* key, const std::vector<T>& list, Encodable encodable) {
    std::vector<std::string> entries;
    for (const auto& v : list) {
        if (encodable(v))
            entries.push_back(v.ToString());
        else
            LogWarning("not saving '", v.ToString(), "' in '", key,
                       "': negative numbers cannot be stored there");
    }
    // This replaces the whole stored list, so callers must pass every entry they want kept, not
    // only the changed one.
    Store().SetString(key, stored::JoinList(entries));
}

// The default date serves twice: as text when nothing is stored, and as the result when the stored
// text does not parse.
Date ReadDate(const char* key) {
    std::string text = Store().GetString(key, Date::Default().ToString());
    if (auto d = Date::Parse(text)) return *d;
    LogWarning("saved '", key, "' holds '", text, "', not a date; reading ", Date::Default().ToString());
    return Date::Default();
}

void WriteDate(const char* key, const Date& d) {
    // An impossible date is refused before the write, so the date stored earlier stays in force.
    if (!d.Valid()) {
        LogWarning("not saving the impossible date ", d.ToString(), " in '", key, "'");
        return;
    }
    Store().SetString(key, d.ToString());
}

// The bounds are inclusive, and the fallback is returned without a check of its own. The store
// keeps the bad value until something writes the key again.
int ReadIntIn(const std::string& key, int fallback, int least, int most) {
    int v = Store().GetInt(key, fallback);
    if (v >= least && v <= most) return v;
    LogWarning("saved '", key, "' holds ", v, ", outside ", least, " to ", most, "; reading ", fallback);
    return fallback;
}

// Only a stored 1 counts as set; a missing key or another number reads as false.
bool ReadFlag(const char* key) {
    return Store().GetInt(key, 0) == 1;
}

int StoredLanguage() {
    // -1 means that no language was chosen. An index outside the known languages also reads as -1,
    // so ChooseLanguage treats it as unchosen and overwrites it.
    return ReadIntIn("Language", -1, -1, kLanguageCount - 1);
}

// The stored language, chosen from the system language (and stored) when none was chosen yet.
int ChooseLanguage() {
    int lang = StoredLanguage();
    if (lang == -1) {
        lang = GameData::LanguageForSystem(systemLanguage);
        // Storing the choice fixes it: a later change of the system language no longer affects
        // this player.
        Store().SetInt("Language", lang);
    }
    return lang;
}

}  // namespace

GameData* GameData::Instance() {
    return Singleton<GameData>::Get();
}

void GameData::Awake() {
    // An object whose registration is refused stops here, so it neither parses the content again
    // nor resets the stored free spin time.
    if (!Singleton<GameData>::Register(this, true)) return;
    LoadGameData();
    // Start-up resets this time, so a value stored during an earlier run does not carry over into
    // this one.
    SetLastTimeFreeSpin(0);
    LoadNewLangPack(ChooseLanguage());
}

void GameData::OnDestroy() {
    Singleton<GameData>::Unregister(this);
}

// Call this before Awake. Awake stores a language for a player who has none, and a code set after
// that is no longer looked at.
void GameData::SetSystemLanguage(std::string code) {
    systemLanguage = std::move(code);
}

// Only the first two characters count, in either case: "vi-VN" gives 2, "RU" gives 1, and "en" or
// an empty code gives 0. The cast to unsigned char is needed because tolower is undefined for
// negative char values.
int GameData::LanguageForSystem(std::string_view code) {
    std::string lang;
    for (char c : code.substr(0, 2)) lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lang == "vi") return 2;
    if (lang == "ru") return 1;
    return 0;
}

// --- Documents -------------------------------------------------------------------------------

void GameData::LoadGameData() {
    LoadGameData(ReadContent("MapData.json"), ReadContent("ShopData.json"));
}

// Parses both documents independently, so a level file that fails does not stop the shop from
// loading. Each problem text is cleared before its check, which lets a successful reload remove an
// earlier failure.
void GameData::LoadGameData(std::string_view mapText, std::string_view shopText) {
    ContentIssues mapIssues("MapData");
    mapData_ = MapDocument::Parse(mapText, mapIssues);
    mapIssues.Log();
    levelsProblem_.clear();
    // Having no worlds is what makes the campaign unavailable. A document with issues that still
    // yields worlds stays in use, and its issues are only logged.
    if (mapData_.WorldCount() == 0) {
        levelsProblem_ = mapIssues.Empty() ? "there are no levels" : mapIssues.List().front().message;
        LogError("campaign unavailable: ", levelsProblem_);
    }

    ContentIssues shopIssues("ShopData");
    shop_ = ShopCatalogue::Parse(shopText, shopIssues);
    shopIssues.Log();
    shopProblem_.clear();
    if (!shop_.Loaded()) {
        shopProblem_ = shopIssues.List().front().message;
        LogError("shop unavailable: ", shopProblem_);
    }
}

std::optional<MapData> GameData::GetMap(int world, int map) const {
    // UsingLanguage may load a language pack at this point, so a map can be requested before any
    // text was.
    auto m = mapData_.GetMap(world, map, UsingLanguage());
    if (!m) LogWarning("there is no level ", map, " in world ", world);
    return m;
}

Color GameData::HexToColor(std::string_view hex) {
    if (auto c = ParseHexColor(hex)) return *c;
    LogWarning("'", std::string(hex), "' is not a colour RRGGBB; using white");
    return Color::White();
}

int GameData::GetWorldMapCount(int world) const {
    const auto& counts = LevelCounts();
    // Both ends are checked before indexing; an unknown world has 0 maps.
    return world >= 0 && world < static_cast<int>(counts.size()) ? counts[world] : 0;
}

// --- Heroes ------------------------------------------------------------------------------------

bool GameData::HasHero(int id) const {
    auto heroes = HeroUnlocks();
    return std::any_of(heroes.begin(), heroes.end(), [id](const HeroData& h) { return h.id == id; });
}

// A hero that is not unlocked reads 0. Level 0 can also be stored for an unlocked one, so use
// HasHero to tell the two apart.
int GameData::GetHeroLevel(int id, bool health) const {
    for (const auto& h : HeroUnlocks())
        if (h.id == id) return health ? h.healthLevel : h.damageLevel;
    return 0;
}

void GameData::UnlockHero(int id) {
    if (id < 0) {
        LogWarning("hero ", id, " cannot be unlocked");
        return;
    }
    auto heroes = HeroUnlocks();
    // Returning here keeps the levels of a hero already owned; appending again would leave two
    // entries with the same id.
    if (std::any_of(heroes.begin(), heroes.end(), [id](const HeroData& h) { return h.id == id; })) return;
    HeroData h;
    h.id = id;
    heroes.push_back(h);
    SetHeroUnlocks(heroes);
}

void GameData::UpgradeHero(int id, bool upHealth) {
    auto heroes = HeroUnlocks();
    for (auto& h : heroes) {
        if (h.id != id) continue;
        // The reference points into the local list, so the new level reaches the store only
        // through SetHeroUnlocks below. For a hero that is not unlocked the loop ends without a
        // write.
        int& level = upHealth ? h.healthLevel : h.damageLevel;
        if (level == INT_MAX) {
            LogWarning("hero ", id, " is at the top ", upHealth ? "health" : "damage", " level already");
            return;
        }
        level = stored::SaturatingAdd(level, 1);
        SetHeroUnlocks(heroes);
        return;
    }
}

// --- Stored progress ---------------------------------------------------------------------------

namespace {
// A stored amount below 0 cannot be right (nothing writes one); it reads as 0.
int ReadAmount(const std::string& key, int fallback) {
    // The fallback is for a missing key only. A negative stored booster count therefore reads 0,
    // not the 1 that a new player starts with.
    int v = Store().GetInt(key, fallback);
    if (v >= 0) return v;
    LogWarning("saved '", key, "' holds ", v, ", not an amount; reading 0");
    return 0;
}

int ClampAmount(const char* key, long long value) {
    // The value arrives as long long so that an oversized amount is still intact here: 3000000000
    // is saved as 2147483647 and logged.
    int stored = stored::Saturate(value);
    if (stored != value) LogWarning("'", key, "' of ", value, " is outside 0 to 2147483647; saving ", stored);
    return stored;
}
}  // namespace

int GameData::Coin() const {
    return ReadAmount("Coin", 0);
}

void GameData::SetCoin(long long coins) {
    // The old balance must be read before the write, or the traced change would always be 0. Going
    // from 150 to 100 traces a balance of 100 and a change of -50.
    const int before = Coin();
    const int balance = ClampAmount("Coin", coins);
    Store().SetInt("Coin", balance);
    trace::Emit("coins", {{"balance", balance}, {"change", static_cast<long long>(balance) - before}});
    // Raised after the write, so a listener that calls Coin() finds the same balance it was
    // handed. It is raised even when the balance stays the same.
    onChangeCoin.Raise(balance);
}

// Takes gains and, with a negative delta, spending. No spend is refused here; whether the player
// can afford it is for the caller to check against Coin().
int GameData::AddCoin(long long delta) {
    const int before = Coin();
    const int balance = stored::SaturatingAdd(before, delta);
    // Comparing delta with the room left avoids a sum that could overflow. With 2147483600 coins
    // the room is 47, so adding 100 is logged; a balance already at the top stays quiet.
    if (before < INT_MAX && delta > static_cast<long long>(INT_MAX) - before)
        LogInfo("the coin balance reached its top, ", INT_MAX, "; coins beyond it are not kept");
    SetCoin(balance);
    return balance;
}

int GameData::Booster(int index) const {
    // The indices 0 to 3 match the entries of kBoosterKeys; a booster added there needs this bound
    // changed in all three booster methods.
    if (index < 0 || index > 3) {
        LogWarning("there is no booster ", index);
        return 0;
    }
    return ReadAmount(kBoosterKeys[index], 1);
}

void GameData::SetBooster(int index, long long count) {
    if (index < 0 || index > 3) {
        LogWarning("there is no booster ", index, "; nothing saved");
        return;
    }
    // Below 0 is a spent stock, not a fault: stored as 0 quietly.
    Store().SetInt(kBoosterKeys[index], count < 0 ? 0 : ClampAmount(kBoosterKeys[index], count));
}

int GameData::AddBooster(int index, long long delta) {
    // Checked here as well, so that a bad index is logged once and not by both Booster and
    // SetBooster.
    if (index < 0 || index > 3) {
        LogWarning("there is no booster ", index, "; nothing saved");
        return 0;
    }
    const int count = stored::SaturatingAdd(Booster(index), delta);
    SetBooster(index, count);
    return count;
}

std::vector<HeroData> GameData::HeroUnlocks() const {
    return ReadList<HeroData>("HeroUnlocks", "", true,
                              [](const std::string& e) { return HeroData::Parse(e); });
}

void GameData::SetHeroUnlocks(const std::vector<HeroData>& heroes) {
    WriteList("HeroUnlocks", heroes,
              [](const HeroData& h) { return h.id >= 0 && h.healthLevel >= 0 && h.damageLevel >= 0; });
}

std::vector<UnlockWorldData> GameData::WorldUnlocks() const {
    // An entry holds a world and the highest open level in it. The default opens world 0 at level
    // 0, so a new player has somewhere to start.
    return ReadList<UnlockWorldData>("WorldUnlocks", "0:0", false,
                                     [](const std::string& e) { return UnlockWorldData::Parse(e); });
}

void GameData::SetWorldUnlocks(const std::vector<UnlockWorldData>& worlds) {
    WriteList("WorldUnlocks", worlds, [](const UnlockWorldData& u) { return u.world >= 0 && u.level >= 0; });
}

namespace {
// WriteList calls ToString on its entries, which a plain int lacks; this wrapper supplies it.
struct PrefabId {
    int id;
    std::string ToString() const { return std::to_string(id); }
};
}  // namespace

std::vector<int> GameData::PrefabUnlocks() const {
    auto ids = ReadList<int>("PrefabUnlocks", "0", false, [](const std::string& e) -> std::optional<int> {
        // A number that parses but is negative is turned into a damaged entry, matching what
        // SetPrefabUnlocks agrees to write.
        auto v = stored::ParseInt(e);
        return v && *v >= 0 ? v : std::nullopt;
    });
    return ids;
}

void GameData::SetPrefabUnlocks(const std::vector<int>& prefabs) {
    std::vector<PrefabId> ids;
    ids.reserve(prefabs.size());
    for (int p : prefabs) ids.push_back({p});
    WriteList("PrefabUnlocks", ids, [](const PrefabId& p) { return p.id >= 0; });
}

std::vector<LevelStar> GameData::LevelStars() const {
    return ReadList<LevelStar>("LevelStars", "0:0:0", false, [](const std::string& e) {
        auto s = LevelStar::Parse(e);
        // Too high a count is lowered to the maximum instead of being dropped, so the player keeps
        // the credit for that level.
        if (s && s->star > kMaxStar) {
            LogWarning("saved star count ", s->star, " in '", e, "' is above ", kMaxStar, "; reading ",
                       kMaxStar);
            s->star = kMaxStar;
        }
        return s;
    });
}

void GameData::SetLevelStars(const std::vector<LevelStar>& stars) {
    WriteList("LevelStars", stars, [](const LevelStar& s) {
        return s.world >= 0 && s.level >= 0 && s.star >= 0 && s.star <= kMaxStar;
    });
}

int GameData::EndlessBest() const {
    return ReadAmount("EndlessBest", 0);
}
void GameData::SetEndlessBest(int kills) {
    // Stores what it is given without comparing it to the old best, so the caller must make sure
    // that the new count is higher.
    Store().SetInt("EndlessBest", kills);
}

int GameData::Tutorial() const {
    return ReadIntIn("GameTutorial", -1, -1, 2);
}
void GameData::SetTutorial(int stage) {
    // The event comes before the write, so a listener that reads Tutorial() still gets the
    // previous stage. Any negative stage raises it.
    if (stage < 0) onTutorialEnd.Raise();
    Store().SetInt("GameTutorial", stage);
}

bool GameData::FirstTutorialDone() const {
    // With nothing stored this returns true, unlike the flags read through ReadFlag; false needs a
    // stored value other than 1.
    return Store().GetInt("TutorialFirstTime", 1) == 1;
}
void GameData::SetFirstTutorialDone(bool done) {
    Store().SetInt("TutorialFirstTime", done ? 1 : 0);
}

float GameData::LastTimeFreeSpin() const {
    return Store().GetFloat("LastTimeFreeSpin", 0);
}
void GameData::SetLastTimeFreeSpin(float seconds) {
    Store().SetFloat("LastTimeFreeSpin", seconds);
}

int GameData::Language() const {
    // May return -1, since a plain read neither chooses nor stores a language; ChooseLanguage does
    // that.
    return StoredLanguage();
}

void GameData::SetLanguage(int language) {
    if (language < 0 || language >= kLanguageCount) {
        LogWarning("there is no language ", language, "; keeping ", Language());
        return;
    }
    // The order matters: the choice is stored and its pack loaded before the event, so listeners
    // that refresh their texts ask for them in the new language.
    Store().SetInt("Language", language);
    LoadNewLangPack(language);
    onLanguageChange.Raise(language);
}

DailyBonus GameData::CurrentDailyBonus() const {
    const DailyBonus fallback;
    std::string text = Store().GetString("DailyBonus", fallback.ToString());
    if (auto b = DailyBonus::Parse(text)) return *b;
    LogWarning("saved 'DailyBonus' holds '", text, "'; reading ", fallback.ToString());
    return fallback;
}

void GameData::SetCurrentDailyBonus(const DailyBonus& bonus) {
    // The day index must lie within 0 to 4. A refused state leaves the one stored before
    // untouched.
    if (!bonus.date.Valid() || bonus.day < 0 || bonus.day > 4) {
        LogWarning("not saving the daily reward state ", bonus.ToString());
        return;
    }
    Store().SetString("DailyBonus", bonus.ToString());
}

Date GameData::DailyMissionDay() const {
    return ReadDate("DailyGoalDay");
}
void GameData::SetDailyMissionDay(const Date& day) {
    WriteDate("DailyGoalDay", day);
}

int GameData::DailyMissionAmount(const std::string& mission) const {
    // The mission's name is itself the store key, so it must not match another key in use here,
    // such as "Coin".
    return ReadAmount(mission, 0);
}
void GameData::SetDailyMissionAmount(const std::string& mission, int amount) {
    Store().SetInt(mission, std::max(0, amount));
}
int GameData::DailyMissionLastStage(const std::string& mission) const {
    // -1 means no stage was collected. The number is returned as stored, with no check against the
    // stages a mission has.
    return Store().GetInt(mission + "stage", -1);
}
void GameData::SetDailyMissionLastStage(const std::string& mission, int stage) {
    Store().SetInt(mission + "stage", stage);
}

int GameData::HeroHelpOffersShown() const {
    return ReadAmount("ShowHelpCount", 0);
}
void GameData::SetHeroHelpOffersShown(int count) {
    Store().SetInt("ShowHelpCount", count);
}
Date GameData::HeroHelpShownOn() const {
    return ReadDate("ShowHelpDay");
}
void GameData::SetHeroHelpShownOn(const Date& day) {
    WriteDate("ShowHelpDay", day);
}

bool GameData::PlayerOwned(int index) const {
    // Each index has its own key, "Player2" for index 2, so ownership of one never rewrites
    // another.
    return Store().GetInt("Player" + std::to_string(index), 0) == 1;
}
void GameData::SetPlayerOwned(int index, bool owned) {
    Store().SetInt("Player" + std::to_string(index), owned ? 1 : 0);
}

bool GameData::GameRated() const {
    return ReadFlag("RateGame");
}
void GameData::SetGameRated(bool rated) {
    Store().SetInt("RateGame", rated ? 1 : 0);
}
bool GameData::RatePromptShown() const {
    return ReadFlag("ShowRateGame");
}
void GameData::SetRatePromptShown(bool shown) {
    Store().SetInt("ShowRateGame", shown ? 1 : 0);
}
bool GameData::EndlessHintShown() const {
    // The spelling of a key is part of the saved data: changing it would make the hint read as not
    // yet shown for existing players.
    return ReadFlag("chektutoEndLess");
}
void GameData::SetEndlessHintShown(bool shown) {
    Store().SetInt("chektutoEndLess", shown ? 1 : 0);
}
bool GameData::WeaponThrowHintShown() const {
    return ReadFlag("chektutonemvukhiEndLess");
}
void GameData::SetWeaponThrowHintShown(bool shown) {
    Store().SetInt("chektutonemvukhiEndLess", shown ? 1 : 0);
}

std::optional<std::string> GameData::GiftTimerMoment() const {
    // The type check separates a moment that was never stored, or stored as another type, from a
    // real one, so the caller gets nullopt and not a made-up default.
    if (Store().TypeOf("timeEnergy") != KeyValueStore::Type::String) return std::nullopt;
    return Store().GetString("timeEnergy");
}
void GameData::SetGiftTimerMoment(const std::string& moment) {
    Store().SetString("timeEnergy", moment);
}

std::optional<float> GameData::GiftTimerSeconds() const {
    // Stored seconds of 0 are a valid value; only a missing or differently typed entry gives
    // nullopt.
    if (Store().TypeOf("timerSpin") != KeyValueStore::Type::Float) return std::nullopt;
    return Store().GetFloat("timerSpin");
}
void GameData::SetGiftTimerSeconds(float seconds) {
    Store().SetFloat("timerSpin", seconds);
}

// --- Stars -------------------------------------------------------------------------------------

int GameData::GetLevelStar(int world, int level) const {
    for (const auto& s : LevelStars())
        if (s.world == world && s.level == level) return s.star;
    return 0;
}

int GameData::GetWorldStar(int world) const {
    // The list is decoded once, outside the loop, because each LevelStars call parses the stored
    // text anew.
    auto stars = LevelStars();
    long long total = 0;
    // Only levels the content has are counted, so a record for a level beyond the world's count
    // adds nothing. Three levels holding 3, 1 and no record total 4.
    for (int l = 0; l < GetLevelCount(world); ++l) {
        auto it = std::find_if(stars.begin(), stars.end(),
                               [&](const LevelStar& s) { return s.world == world && s.level == l; });
        if (it != stars.end()) total += it->star;
    }
    return stored::Saturate(total);
}

void GameData::SaveStar(int world, int level, int star) {
    if (world < 0 || level < 0) {
        LogWarning("no stars saved for world ", world, " level ", level);
        return;
    }
    // Clamping comes first because SetLevelStars leaves out an entry above the maximum: a 5 is
    // saved as 3 and not lost.
    star = std::clamp(star, 0, kMaxStar);
    auto stars = LevelStars();
    bool found = false;
    for (auto& s : stars) {
        if (s.world != world || s.level != level) continue;
        found = true;
        // Keeps the best result, so replaying a level with 1 star after earning 2 leaves 2. The
        // loop runs on after a match, which brings duplicate records to at least the same count.
        s.star = std::max(s.star, star);
    }
    if (!found) stars.push_back({world, level, star});
    SetLevelStars(stars);
}

// --- Unlocks -----------------------------------------------------------------------------------

bool GameData::CheckHasWorld(int id) const {
    if (unlockAll) return true;
    auto worlds = WorldUnlocks();
    return std::any_of(worlds.begin(), worlds.end(),
                       [id](const UnlockWorldData& u) { return u.world == id; });
}

bool GameData::CheckHasLevel(int world, int level) const {
    if (unlockAll) return true;
    // The first entry for the world decides. A stored world 1 with level 4 opens levels 0 to 4
    // there, and a world without an entry has none open.
    for (const auto& u : WorldUnlocks())
        if (u.world == world) return level <= u.level;
    return false;
}

void GameData::SaveNewWorldUnlock(int world, int level) {
    if (world < 0 || level < 0) {
        LogWarning("world ", world, " level ", level, " cannot be unlocked");
        return;
    }
    auto worlds = WorldUnlocks();
    auto it = std::find_if(worlds.begin(), worlds.end(),
                           [world](const UnlockWorldData& u) { return u.world == world; });
    // Progress in a world only rises. With level 4 stored, saving level 6 raises it, while saving
    // level 2 returns without touching the store.
    if (it == worlds.end())
        worlds.push_back({world, level});
    else if (level > it->level)
        it->level = level;
    else
        return;
    SetWorldUnlocks(worlds);
}

// Levels count from 0. In a world of 10, level 8 leads to 9, and level 9 leads to level 0 of the
// next world. The last level of the last world leads to itself, so callers can compare input and
// result to detect the end.
UnlockWorldData GameData::GetNextLevelInfo(int world, int level) const {
    if (level + 1 < GetLevelCount(world)) return {world, level + 1};
    if (world < GetWorldCount() - 1) return {world + 1, 0};
    return {world, level};
}

void GameData::UnlockNextLevel(int world, int level) {
    UnlockWorldData next = GetNextLevelInfo(world, level);
    SaveNewWorldUnlock(next.world, next.level);
    int hw = GameConfig::CurrentHighestWorld(), hl = GameConfig::CurrentHighestLevel();
    // World and level are compared as a pair: world 2 level 0 is ahead of world 1 level 9.
    // Replaying an early level therefore never moves the campaign position back.
    if (next.world > hw || (next.world == hw && next.level > hl)) {
        GameConfig::SetCurrentHighestWorld(next.world);
        GameConfig::SetCurrentHighestLevel(next.level);
    }
}

bool GameData::CheckNextLevelUnlocked(int world, int level) const {
    if (unlockAll) return true;
    // At the very end of the campaign the next level is the given one, so the answer is whether
    // that level itself is open.
    UnlockWorldData next = GetNextLevelInfo(world, level);
    return CheckHasLevel(next.world, next.level);
}

void GameData::AddPrefabUnlock(int prefabID) {
    auto ids = PrefabUnlocks();
    // Keeps ids unique. A negative id passes this test but is left out, with a log line, when the
    // list is written.
    if (std::find(ids.begin(), ids.end(), prefabID) != ids.end()) return;
    ids.push_back(prefabID);
    SetPrefabUnlocks(ids);
}

// --- Language ----------------------------------------------------------------------------------

const nlohmann::json& GameData::UsingLanguage() {
    // Serves texts requested before Awake has loaded a pack. The test is whether a load was tried,
    // not whether it succeeded.
    if (!lang::Tried()) LoadNewLangPack(ChooseLanguage());
    return lang::Document();
}

std::string GameData::Text(const std::string& key) {
    // The rb:: prefix is required: a plain Text would find this method again and recurse without
    // end.
    return rb::Text(key);
}

bool GameData::LoadNewLangPack(int langid) {
    // Loads the texts only; storing the choice and raising the event are left to SetLanguage.
    return lang::Load(langid);
}

int GameData::CycleLanguage(int step) {
    // Taking the smaller count keeps the result both within the list on offer and within the range
    // that SetLanguage accepts.
    int count = std::min(static_cast<int>(languageList.size()), kLanguageCount);
    if (count < 1) {
        LogWarning("there are no languages to choose from");
        return Language();
    }
    // Starts from ChooseLanguage, not Language, because the latter may give -1, which is no
    // position to step from.
    int next = lang::Cycle(ChooseLanguage(), step, count);
    SetLanguage(next);
    return next;
}

}  // namespace rb
