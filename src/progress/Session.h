#pragma once
// What the game remembers for one run of the application and never stores: the route from the
// menus to the match, the loss counters behind the offers, and the choices that hold until the
// next launch. One object, owned by game/; tests start a fresh one with Session::current() = {}.

namespace rb {

// Where a match started from the fighter select goes back to.
enum class MatchRoute { Campaign, Endless };  // the level select, or Home
// Which screen opened the fighter select (its back button returns there).
enum class MatchOrigin { Home, LevelSelect };

// What a start weapon handed to the match is good for. The match never charges: a weapon paid for
// on the fighter select covers its level (a restart hands it out again), one that cost nothing (a
// free hero's) goes with that hero to every level, and a try's lasts one match. A new visit to the
// fighter select ends it.
struct StartWeaponPass {
    enum class Kind { None, Paid, Free, Try };
    Kind kind = Kind::None;
    int weapon = -1;
    int hero = -1;
    int mode = 0, world = 0, level = 0;
};

// The menus fill it; the match reads it.
struct MatchRequest {
    MatchRoute route = MatchRoute::Campaign;
    MatchOrigin from = MatchOrigin::Home;
    int hero = -1;                 // -1 the plain fighter
    int startWeapon = -1;          // index into the start weapons; -1 none
    bool tryingHero = false;       // the hero is only being tried
    bool startWeaponPaid = false;  // the match has handed the start weapon out
};

// Losses that open the hero sale and, on one level, a hero's help.
struct LossStreak {
    int losses = 0;
    int lossesBeforeOffer = 5;
    bool replayingSameLevel = false;
    int sameLevelLossesBeforeHelp = 3;
};

// A hero the player accepted to help in the next match.
struct HelpOffer {
    bool pending = false;
    int hero = 0;
};

struct Session {
    MatchRequest request;
    StartWeaponPass startWeaponPass;
    int heroHandedOver = -2;  // the hero the last start handed over; -2 none this run
    LossStreak lossStreak;
    HelpOffer help;
    int matchesPlayed = 0;  // since the last rating request
    bool openLuckySpinOnHome = false;
    bool tutorialDeclined = false;
    bool tutorialSkipped = false;

    // Whether the match may hand the requested start weapon to the player's fighter (hero `hero`)
    // in this mode, world and level.
    bool StartWeaponAllowed(int mode, int world, int level, int hero) const;
    // The match gave it: a try's pass is used up.
    void StartWeaponHandedOut();

    // The one game/ installed, or a default one for code running without it (tests, tools).
    static Session& Current();
    static void Install(Session* session);
};

}  // namespace rb
