/*
 * Turns language keys into the text shown on screen and tidies the case and spacing of captions.
 * IngameText asks GameData first and falls back to the English table in MatchText, and MissionText
 * builds on it by filling in a number. A set of keys already reported is shared between IngameText
 * and ResetMissingTextLog, so a missing key is logged once until the set is cleared. Txtshow works
 * separately on finished text, changing case byte range by byte range over UTF-8.
 */
#include "match/MatchTexts.h"

#include <map>
#include <set>

#include "platform/core/Log.h"
#include "progress/GameData.h"

namespace rb {

namespace {
// Built on first use as a function static, so a text may be asked for during start-up without
// depending on the order in which globals are set up.
std::set<std::string>& LoggedMissing() {
    static std::set<std::string> keys;
    return keys;
}

// UTF-8 aware case change of the Latin, Latin-1 and Cyrillic letters our packs use; other
// characters pass unchanged.
std::string ChangeCase(const std::string& s, bool upper, size_t from, size_t to) {
    // The limits from and to are byte offsets, and a character counts as inside when its first
    // byte is. The result has as many bytes as the input, because a changed two-byte letter stays
    // a two-byte letter; Txtshow relies on this.
    std::string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence. A stray continuation byte matches none
        // of the patterns and counts as one byte, so the loop still moves on.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off at the end of the string is shortened to what is left. A lone
        // two-byte lead then takes the one-byte branch, so s[i + 1] below is not read past the
        // end.
        if (i + len > s.size()) len = s.size() - i;
        bool inRange = i >= from && i < to;
        if (len == 1) {
            char ch = s[i];
            if (inRange)
                ch =
                    upper ? (ch >= 'a' && ch <= 'z' ? ch - 32 : ch) : (ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
            out += ch;
        } else if (len == 2 && inRange) {
            // Five bits of the first byte and six of the second make the code point. For example
            // D1 8F gives 0x44F, its capital is 0x42F, and that is written back as D0 AF.
            unsigned cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            // Cyrillic a-ya and Latin-1 letters lie 0x20 from their capitals, Cyrillic ie-dzhe 0x50;
            // the multiplication and division signs have no case.
            if (upper) {
                // The range ends at 0xFE because the capital of 0xFF is not 0x20 below it. In the
                // same way the lower-case branch ends at 0xDE and leaves 0xDF, the sharp s, alone.
                if ((cp >= 0x430 && cp <= 0x44F) || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7))
                    cp -= 0x20;
                else if (cp >= 0x450 && cp <= 0x45F)
                    cp -= 0x50;
            } else {
                if ((cp >= 0x410 && cp <= 0x42F) || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7))
                    cp += 0x20;
                else if (cp >= 0x400 && cp <= 0x40F)
                    cp += 0x50;
            }
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Longer characters, and two-byte ones outside the range, are copied whole so that no
            // sequence is split.
            out.append(s, i, len);
        }
        i += len;
    }
    return out;
}

// Length in bytes of the first UTF-8 character, by the same lead-byte test as ChangeCase: 0 for an
// empty string, and no more than the string holds when the character is cut off.
size_t FirstCharLength(const std::string& s) {
    if (s.empty()) return 0;
    unsigned char c = static_cast<unsigned char>(s[0]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    return std::min(len, s.size());
}
}  // namespace

std::string MatchText(const std::string& key) {
    static const std::map<std::string, std::string> kEnglish = {
        {"killz", "Kills: "},
        {"fight", "FIGHT"},
        {"win", "VICTORY"},
        {"loose", "DEFEAT"},
        {"gameover", "GAME OVER"},
        {"call1", "Here they come!"},
        {"call2", "Next wave!"},
        {"call3", "More of them!"},
        {"call4", "Get ready!"},
        {"call5", "They keep coming!"},
        {"call6", "Stand your ground!"},
        {"mapkillall", "Defeat every enemy"},
        {"mapnobooster", "Win without boosters"},
        {"maphealthleft", "Keep more than {0}% health"},
        {"mapdonein", "Win in under {0} seconds"},
        {"mapsurvive", "Survive {0} seconds"},
        {"mapkillnum", "Defeat {0} enemies"},
        {"world", "World "},
        {"level", "Level"},
        {"tip", "Tip: "},
        {"tip0", "Throw your weapon at an enemy far away."},
        {"tip1", "A weapon booster drops a fresh weapon in your hands."},
        {"tip2", "Watch out for spikes and saws: they hurt everyone."},
        {"tip3", "Heal before the last hit, not after it."},
        {"tip4", "A shield takes the sting out of every hit for a while."},
        {"tip5", "Kick enemies off the edge for a quick win."},
        {"tip6", "The damage buff makes every punch count."},
        {"tip7", "Sleeping enemies wake up when you hit them."},
        {"tip8", "Guns fire where the attack stick points."},
        {"tip9", "Jump over low attacks and strike from above."},
        {"tip10", "Missions earn stars: try to finish all three."},
        {"tip11", "Heroes carry their own special weapon."},
        {"highscorez", "Best: "},
        {"newhighscorez", "New best!"},
        {"winstory", "YOU WIN!"},
        {"overstory", "YOU LOSE"},
        {"tolevel", "Levels"},
        {"start", "Start"},
        {"tomenu", "Menu"},
        {"restart", "Restart"},
        {"nextlevel", "Next"},
        {"resume", "Resume"},
        {"sound", "Sound"},
        {"music", "Music"},
        {"endless", "Endless"},
        {"gamepaused", "Game paused"},
        {"joystick", "Joystick"},
        {"onejoystick", "One joystick"},
        {"twojoystick", "Two joysticks"},
        {"time", "Time"},
        {"liketitle", "Enjoying the game?"},
        {"likedesc", "Give us a rating in the store, it helps a lot!"},
        {"ratenow", "Rate now"},
        {"ratelater", "Later"},
        {"neverrate", "Never"},
        {"sleepingzzz", "Zzz..."},
        {"player", "You"},
        {"enemy", "Enemies"},
        {"joymoveleft", "Move"},
        {"joyattackright", "Attack"},
        {"dropit", "Throw"},
        {"tryfree", "Try it free"},
        {"unlock", "Unlock"},
        {"later", "Later"},
        {"freecoin", "Free coins"},
        {"tryfreedesc", "Liked this world? Keep it!"}};
    // Uses find rather than the index operator, which a const map lacks. An unknown key gives an
    // empty string, not an error.
    auto it = kEnglish.find(key);
    return it == kEnglish.end() ? std::string() : it->second;
}

// The mission type is an index into keys, so their order must match the type numbers and the bound
// of 6 must match their count. Type 5 with num 10 picks "mapkillnum" and gives "Defeat 10 enemies"
// in English.
std::string MissionText(int missionType, int num) {
    static const char* keys[] = {"mapkillall", "mapnobooster", "maphealthleft",
                                 "mapdonein",  "mapsurvive",   "mapkillnum"};
    if (missionType < 0 || missionType >= 6) return "";
    std::string t = IngameText(keys[missionType]);
    // Only the first placeholder is replaced. A text without one, such as "mapkillall", is left as
    // it is and num goes unused.
    auto at = t.find("{0}");
    if (at != std::string::npos) t.replace(at, 3, std::to_string(num));
    return t;
}

std::string IngameText(const std::string& key) {
    std::string t = GameData::Text(key);
    // A table without the key may answer with the key itself.
    if (!t.empty() && t != key) return t;
    // insert reports true only when the key was not in the set yet, which keeps a caption asked
    // for again and again from flooding the log.
    if (LoggedMissing().insert(key).second)
        LogWarning("language text '", key, "' is missing; showing the English one");
    return MatchText(key);
}

// The table is uneven: "World " ends in a space and "Level" does not. Adding a space only where it
// is lacking lets callers append a value to either kind; an empty text stays empty, so no lone
// space is shown.
std::string Spaced(const std::string& text) {
    return text.empty() || text.back() == ' ' ? text : text + " ";
}

void ResetMissingTextLog() {
    LoggedMissing().clear();
}

// Lowers everything after the first character, then raises that character alone, so "game OVER"
// becomes "Game over". The offset first still fits the lowered text because ChangeCase keeps byte
// lengths.
std::string Txtshow(const std::string& text) {
    size_t first = FirstCharLength(text);
    std::string lower = ChangeCase(text, false, first, text.size());
    return ChangeCase(lower, true, 0, first);
}

}  // namespace rb
