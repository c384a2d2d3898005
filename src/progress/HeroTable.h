#pragma once
// The heroes as content: one row per hero in content/heroes.json, read once per content folder.
//
//   if (const HeroRow* h = HeroTable::Current().Find(id)) health = h->Health(level);
//
// A damaged document is logged and read as the built-in rows, field by field, so a bad value
// never leaves a hero without stats.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

// How a hero's unarmed kick fires its hand shooters (player only, skill charged).
enum class HeroShooter { None, Web, Jet };

struct HeroColours {
    Color body, upArm, downArm, upLeg, downLeg, head, hit;
    bool operator==(const HeroColours&) const = default;
};

struct HeroRow {
    int id = 0;
    std::string key;         // language key of the name and the art key ("santa")
    std::string icon;        // the heroes shop's sprite name
    std::string weaponName;  // the heroes shop's sprite name of the own weapon
    int health = 100, healthPerLevel = 10;
    int damage = 10, damagePerLevel = 1;
    float scale = 1;       // as the player's fighter in a level
    float trialScale = 1;  // as the player's fighter of a free try
    float jumpFactor = 1, attackFactor = 1;
    int ownWeapon = -1;       // weapon id; -1 fights without one
    bool skillReady = false;  // starts charged, skill bar shown
    HeroShooter shooter = HeroShooter::None;
    bool claws = false;              // claws out, head takes no hits, claw sound on unarmed hits
    bool plainColouring = false;     // the whole body in the body colour
    bool free = false;               // the fighter select asks nothing for it
    std::vector<std::string> cries;  // now and then with a strike
    float cryVolume = 1;
    std::vector<std::string> deathClips;  // none: the plain fighter's
    std::string scream;                   // a cry on its own every screamMin..screamMax seconds
    int screamMin = 0, screamMax = 0;
    double repeatAttackAfter = 0;  // a second strike this many seconds after each one; 0 none
    HeroColours colours;

    int Health(int level) const { return health + healthPerLevel * level; }
    int Damage(int level) const { return damage + damagePerLevel * level; }
    bool operator==(const HeroRow&) const = default;
};

// A problem found while reading the document: a field path ("heroes[2].damage") and what is wrong.
struct HeroTableIssue {
    std::string path;
    std::string message;
};

class HeroTable {
  public:
    static constexpr const char* kFile = "heroes.json";

    // The table of the current content folder (Paths::contentDir), read on first use and again
    // when the folder changes.
    static const HeroTable& Current();
    // The rows the game ships with, for a document that cannot be read.
    static const HeroTable& BuiltIn();
    // Reads a document; every problem goes to issues and takes the built-in value.
    static HeroTable Parse(const std::string& text, std::vector<HeroTableIssue>& issues);

    const HeroRow* Find(int id) const;  // none for the plain fighter (-1) and unknown ids
    int Count() const { return static_cast<int>(rows_.size()); }
    const std::vector<HeroRow>& Rows() const { return rows_; }
    // A hero's size as the player's fighter of a level, or of a free try; 1 for the plain fighter.
    float Scale(int id, bool trial) const {
        const HeroRow* h = Find(id);
        return h ? (trial ? h->trialScale : h->scale) : 1.0f;
    }
    // Whether the fighter select lets anyone use this hero without buying it.
    bool Free(int id) const {
        const HeroRow* h = Find(id);
        return h && h->free;
    }

  private:
    std::vector<HeroRow> rows_;
};

}  // namespace rb
