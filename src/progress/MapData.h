#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

class ContentIssues;

enum class MissionType : int {
    KillAll = 0,
    NoBooster = 1,
    HealthLeft = 2,
    CompleteInSeconds = 3,
    Survive = 4,
    KillCount = 5,
};
constexpr int kMissionTypeCount = 6;

// The visual theme of a map piece; the match uses it as the index of the background picture.
enum class MapTheme : int { Ice = 0, Dusk = 1, Spikes = 2, Laser = 3, Fire = 4, Sun = 5, Deep = 6 };

// Six hex digits RRGGBB (anything after them is ignored), alpha 1. None when unreadable.
std::optional<Color> ParseHexColor(std::string_view hex);

struct MapMission {
    int missionType = 0;
    int num = 0;
    std::string missionText;  // the mission text in the language it was built with

    MapMission() = default;
    // language: the current language table; a missing entry gives no text.
    MapMission(int missionType, int num, const nlohmann::json& language = nlohmann::json());

    // What the judge needs of the player's fighter.
    struct Fighter {
        int killCount = 0;
        bool boosted = false;
        int currentHealth = 0;
        int maxHealth = 0;
    };
    bool IsAchieved(const Fighter& player, int timeRun, int killAllRequire) const;
    // Any fighter type with the fields above.
    template <class P>
    bool IsAchieved(const P& player, int timeRun, int killAllRequire) const {
        return IsAchieved(Fighter{player.killCount, player.boosted, player.currentHealth, player.maxHealth},
                          timeRun, killAllRequire);
    }
};

struct MapPlayer {
    Color color = Color::White();
    int costume = -1;
    int weapon = -1;
    int position = -1;
    int health = 100;
};

struct MapBot {
    bool status = false;  // starts ready to attack
    int order = 0;        // wave, 0-based
    Color color = Color::White();
    int costume = -1;
    int weapon = -1;
    int position = -1;
    int health = 100;
    int difficulty = 0;
    int killReward = 0;
};

struct MapWeapon {
    int weaponID = -1;
    int position = -1;
};

struct MapData {
    int worldID = 0;
    int mapID = 0;
    int mapTime = 0;
    MapPlayer player;
    std::vector<MapMission> missions;
    std::vector<MapBot> bots;
    std::vector<MapWeapon> weapons;
    std::vector<int> prefabs;
    int maxOrder = 0;

    MapData() = default;
    MapData(int worldID, int mapID, int mapTime, std::vector<MapMission> missions, std::vector<MapBot> bots,
            std::vector<MapWeapon> weapons, std::vector<int> prefabs, MapPlayer player);

    bool HasBotWave(int wave) const;
    // The next wave after `wave` that has bots, wrapping after maxOrder. A level whose waves are
    // all empty gives 0 instead of searching for ever.
    int WaveAfter(int wave) const;
};

// The level document: a JSON array of worlds, each an array of level objects. Read once, with every
// problem reported and replaced by a sound default, so the records handed out are always usable.
class MapDocument {
  public:
    MapDocument() = default;
    // A document that is empty, not JSON or not an array gives no worlds (and an issue saying so).
    static MapDocument Parse(std::string_view text, ContentIssues& issues);

    bool Loaded() const { return loaded_; }
    int WorldCount() const { return static_cast<int>(worlds_.size()); }
    // 0 for a world that does not exist.
    int LevelCount(int world) const;
    const std::vector<int>& LevelCounts() const { return levelCounts_; }

    // A fresh record of level `map` of `world`, its mission texts from `language`. Asking for
    // level n of a world with n levels gives the last one (the step after the final level does
    // this); anything else beyond the document gives none.
    std::optional<MapData> GetMap(int world, int map,
                                  const nlohmann::json& language = nlohmann::json()) const;

  private:
    bool loaded_ = false;
    std::vector<std::vector<std::optional<MapData>>> worlds_;
    std::vector<int> levelCounts_;
};

}  // namespace rb
