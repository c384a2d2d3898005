/*
 * Plays a seeded series of random matches in one process and looks for positions that are not
 * numbers, matches that cannot be built, things left behind and growing memory. For each match a
 * plan is drawn, written to the game's configuration and played frame by frame until it is decided
 * or capped. The engine then moves to an empty scene, where a census is compared with the one
 * taken after the first match. Each match prints one JSON line, and a summary with the total of
 * findings decides the exit code. The helpers before the loop do the measuring and turn
 * differences into text.
 */
#include "game/Soak.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fighter/Stickman.h"
#include "game/ContentCounts.h"
#include "match/GameplayController.h"
#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UiReport.h"
#include "progress/GameConfig.h"

namespace rb::game {

// The second field of statm is the resident size in pages, so 25600 pages of 4096 bytes are 100
// MB. Returns 0 when the file cannot be opened or parsed, which RunSoak takes as no measurement.
long ResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : 0;
}

// Extra memory growth to tolerate in an address sanitizer build, which holds freed blocks back in
// a quarantine; 0 in other builds.
long SanitizerSlackBytes(const char* asanOptions) {
#if defined(__SANITIZE_ADDRESS__)
    // 256 applies when the options do not name a size. The 19 skips the length of
    // "quarantine_size_mb=", so "quarantine_size_mb=64" reads as 64. A negative size counts as 0
    // below.
    long mb = 256;
    if (asanOptions)
        if (const char* at = std::strstr(asanOptions, "quarantine_size_mb=")) mb = std::atol(at + 19);
    return std::max(0L, mb) * 1024 * 1024;
#else
    (void)asanOptions;
    return 0;
#endif
}

Census TakeCensus(const Engine& engine) {
    Census c;
    c.objects = GameObject::LiveCount();
    c.components = Component::LiveCount();
    PhysicsCounts p = LivePhysicsCounts();
    c.worlds = p.worlds;
    c.bodies = p.bodies;
    c.joints = p.joints;
    c.timers = static_cast<long>(engine.liveTimerCount());
    c.routines = static_cast<long>(engine.liveRoutineCount());
    return c;
}

// Lists only the counts that rose: 12 bodies before and 15 now give "bodies +3", while a drop is
// not mentioned. An empty result means nothing grew, and the caller tests for that.
std::string Grown(const Census& base, const Census& now) {
    std::string out;
    auto add = [&](const char* what, long b, long n) {
        if (n <= b) return;
        if (!out.empty()) out += ", ";
        out += std::string(what) + " +" + std::to_string(n - b);
    };
    add("objects", base.objects, now.objects);
    add("components", base.components, now.components);
    add("physics worlds", base.worlds, now.worlds);
    add("bodies", base.bodies, now.bodies);
    add("joints", base.joints, now.joints);
    add("timers", base.timers, now.timers);
    add("routines", base.routines, now.routines);
    return out;
}

// A multiset keeps repeated names, so a second object with a known name still shows as new.
std::multiset<std::string> ObjectNames(Engine& engine) {
    std::multiset<std::string> names;
    for (Scene* s : {&engine.persistentScene(), &engine.scene()})
        for (GameObject* o : s->AllObjects()) names.insert(o->name);
    return names;
}

// set_difference needs sorted input, which multisets provide, and respects repeats: {A} against
// {A, A, B} leaves A and B. At most five names are printed. The result is empty when no name was
// added, as when only timers grew.
std::string NewNames(const std::multiset<std::string>& before, const std::multiset<std::string>& after) {
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    if (added.empty()) return "";
    std::string out = " (among them";
    for (size_t i = 0; i < added.size() && i < 5; ++i) out += (i ? ", '" : " '") + added[i] + "'";
    return out + ")";
}

// Gives the name of the first object whose x or y is NaN or infinite, or an empty string when all
// are finite.
std::string NotANumber(Scene& scene) {
    for (GameObject* o : scene.AllObjects()) {
        Vec2 p = o->transform().position();
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return o->name;
    }
    return "";
}

namespace {

constexpr double kMB = 1024.0 * 1024.0;

// What one match is played with. A hero of -1 means none, and seed feeds the engine's own random
// numbers.
struct Plan {
    GameMode mode = GameMode::NORMAL;
    int world = 0, level = 0, hero = -1;
    uint64_t seed = 1;
};

const char* ModeName(GameMode m) {
    switch (m) {
        case GameMode::ENDLESS:
            return "endless";
        case GameMode::TRYFREE:
            return "tryfree";
        default:
            return "normal";
    }
}

// Half campaign, the rest endless and try-free; a campaign needs levels to draw from.
Plan Draw(std::mt19937_64& rng, const std::vector<int>& levels) {
    // The order and number of the draws are part of what a seed means: one more or one moved
    // changes the plans that follow for the same seed.
    Plan p;
    std::vector<int> worlds;
    // Worlds without levels are left out, so counts {3, 0, 5} give the choice of worlds 0 and 2.
    for (size_t w = 0; w < levels.size(); ++w)
        if (levels[w] > 0) worlds.push_back(static_cast<int>(w));
    // Rolls 0 to 4 are campaign, 5 to 7 try-free, 8 and 9 endless. Without a world that has
    // levels, each match is endless.
    const int roll = static_cast<int>(rng() % 10);
    p.mode = worlds.empty() || roll >= 8 ? GameMode::ENDLESS
             : roll >= 5                 ? GameMode::TRYFREE
                                         : GameMode::NORMAL;
    if (!worlds.empty()) {
        p.world = worlds[rng() % worlds.size()];
        p.level = static_cast<int>(rng() % static_cast<uint64_t>(levels[p.world]));
    }
    // Nine outcomes shifted down by one: -1 for no hero, then 0 to 7.
    p.hero = static_cast<int>(rng() % 9) - 1;
    p.seed = rng() % 1000000000ULL;
    return p;
}

}  // namespace

int RunSoak(Engine& engine, const AppOptions& o) {
    const auto wallStart = std::chrono::steady_clock::now();
    // This generator draws only the plans. The match takes its numbers from the engine's
    // generator, seeded per plan, so the amount of randomness a match uses does not alter the next
    // plan.
    std::mt19937_64 rng(o.seed);
    const std::vector<int> levels = ContentLevelCounts(nullptr);
    const int matches = o.soak;
    // Memory is compared from the end of the warm-up on: the first matches fill caches and pools.
    const int warmUp = std::clamp(matches / 10, 2, 20);
    int wins = 0, losses = 0, capped = 0, unbuilt = 0, findings = 0;
    Census baseline;
    std::multiset<std::string> baselineNames;
    long rssFirst = 0, rssWarm = 0, rssEnd = 0, rssMax = 0;

    for (int i = 0; i < matches; ++i) {
        const Plan plan = Draw(rng, levels);
        std::vector<std::string> found;
        if (GameConfig* cfg = GameConfig::Instance()) {
            cfg->selectingMode = static_cast<int>(plan.mode);
            cfg->selectingWorld = plan.world;
            cfg->selectingLevel = plan.level;
            // A try-free match lends the hero, or the world when no hero is drawn.
            cfg->tryFreeHero = plan.mode == GameMode::TRYFREE ? plan.hero : -1;
            // With hero 3 drawn the match lends hero 3 and this stays 0; with -1 drawn it lends
            // the drawn world.
            cfg->tryFreeMap = plan.mode == GameMode::TRYFREE && plan.hero < 0 ? plan.world : 0;
        }
        if (plan.mode != GameMode::TRYFREE) GameConfig::SetUsingHero(plan.hero);
        engine.random().Seed(plan.seed);
        // The scale outlives a scene, so a match that ended slowed or paused would otherwise pass
        // its speed on to the next.
        Time::SetTimeScale(1);
        engine.LoadScene("gameplay");
        engine.Frame(0);  // the load happens at the end of the frame

        const TimeState& ts = engine.timeState();
        // The clocks and the step counter are read as differences from here, so each match is
        // measured alone.
        const double t0 = ts.time, u0 = ts.unscaledTime;
        const long steps0 = ts.fixedStepCount;
        std::string result;
        int seconds = 0, kills = 0;
        // Leaves in one of three ways: the match cannot be built, a position is not a number, or
        // the match is decided or capped. In the first two, seconds and kills stay 0.
        for (long frame = 0;; ++frame) {
            engine.Frame(o.frameDt);
            ui::ReportFrame();
            GameplayController* gc = GameplayController::Instance();
            if (gc && !gc->buildFailure.empty()) {
                result = "unbuilt";
                found.push_back("the match could not be built: " + gc->buildFailure);
                break;
            }
            // The check walks all objects of the scene, so it runs on every tenth frame. A bad
            // position from frame 11 is found on frame 20, or by the check after the last frame if
            // the match ends sooner.
            if (frame % 10 == 0)
                if (std::string name = NotANumber(engine.scene()); !name.empty()) {
                    found.push_back("the position of '" + name + "' is not a number");
                    result = "nan";
                    break;
                }
            if (gc && gc->State() == GameplayState::POSTGAME) {
                result = gc->results.lastWin ? "win" : "lose";
            } else if (HeadlessRunOver(ts.time - t0, ts.unscaledTime - u0, o.maxSeconds)) {
                result = "capped";
            } else {
                // Still undecided and within the limit: on to the next frame. What follows in the
                // loop body runs once, for the final frame.
                continue;
            }
            seconds = gc ? gc->gameTimeRun : 0;
            kills = gc ? gc->results.playerSnapshot.killCount : 0;
            // A capped match never reached its results, so the kills come from the living record
            // of the fighter instead of the snapshot.
            if (gc && result == "capped" && gc->playerFighter) kills = gc->playerFighter->killCount;
            if (!gc) found.push_back("the match scene has no match controller");
            if (std::string name = NotANumber(engine.scene()); !name.empty())
                found.push_back("the position of '" + name + "' is not a number");
            break;
        }
        const long steps = ts.fixedStepCount - steps0;

        // Out of the match into an empty scene: what is left now was left by the match.
        engine.LoadScene(kSoakScene);
        // The first frame ends with the load of the empty scene; the second runs in that scene
        // before anything is counted.
        engine.Frame(0);
        engine.Frame(0);
        const Census now = TakeCensus(engine);
        // What the first match leaves, such as persistent objects, is taken as normal. Later
        // matches are compared with it and not with their predecessor, so 2 lost objects a match
        // show as +2 after the second and +4 after the third.
        if (i == 0) {
            baseline = now;
            baselineNames = ObjectNames(engine);
        }
        if (std::string grown = Grown(baseline, now); !grown.empty())
            found.push_back("left after the match: " + grown + NewNames(baselineNames, ObjectNames(engine)));
        const long rss = ResidentBytes();
        if (i == 0) rssFirst = rss;
        // Stays 0 when the run is shorter than the warm-up, which switches the memory comparison
        // off.
        if (i == warmUp - 1) rssWarm = rss;
        rssEnd = rss;
        rssMax = std::max(rssMax, rss);

        // A match that ended as "nan" enters none of these tallies, so they can add up to less
        // than the number of matches.
        if (result == "win") ++wins;
        if (result == "lose") ++losses;
        if (result == "capped") ++capped;
        if (result == "unbuilt") ++unbuilt;
        nlohmann::ordered_json line{{"soak", i + 1},
                                    {"mode", ModeName(plan.mode)},
                                    {"world", plan.world},
                                    {"level", plan.level},
                                    {"hero", plan.hero},
                                    {"seed", plan.seed},
                                    {"result", result},
                                    {"seconds", seconds},
                                    {"kills", kills},
                                    {"steps", steps},
                                    {"objects", now.objects},
                                    {"components", now.components},
                                    {"bodies", now.bodies},
                                    {"joints", now.joints},
                                    {"rss_mb", std::round(rss / kMB * 10) / 10}};
        if (!found.empty()) line["findings"] = found;
        // endl flushes, so the lines of finished matches are out even if a later one crashes.
        std::cout << line.dump() << std::endl;
        for (const std::string& f : found) LogError("soak match ", i + 1, ": ", f);
        findings += static_cast<int>(found.size());
    }

    // A leak of a match's worth of memory each time shows over the run; allocator caches, pools
    // and a sanitizer's quarantine do not grow past their bounds. The run is seeded, so the same
    // command grows the same way every time.
    nlohmann::ordered_json summary{{"soak", "summary"}, {"matches", matches}, {"win", wins},
                                   {"lose", losses},    {"capped", capped},   {"unbuilt", unbuilt},
                                   {"seed", o.seed}};
    // Half the warm memory but at least 64 MB: 100 MB warm allows 64 MB of growth, 300 MB allows
    // 150, plus the sanitizer's share.
    const long tolerance =
        std::max<long>(64L * 1024 * 1024, rssWarm / 2) + SanitizerSlackBytes(std::getenv("ASAN_OPTIONS"));
    // At least one match must follow the warm-up: a run of 2 is not compared, a run of 3 is.
    if (matches > warmUp && rssWarm > 0) {
        summary["rss_tolerance_mb"] = std::round(tolerance / kMB);
        // The last reading is compared, not the highest, so memory that was given back does not
        // count; the peak is only reported.
        if (rssEnd - rssWarm > tolerance) {
            ++findings;
            LogError("soak: resident memory grew from ", std::lround(rssWarm / kMB),
                     " MB after the warm-up to ", std::lround(rssEnd / kMB), " MB (more than ",
                     std::lround(tolerance / kMB), " MB)");
        }
    }
    summary["findings"] = findings;
    // These counts are from after the first match, the yardstick for the others, not from the end
    // of the run.
    summary["objects"] = baseline.objects;
    summary["components"] = baseline.components;
    summary["bodies"] = baseline.bodies;
    summary["joints"] = baseline.joints;
    summary["rss_first_mb"] = std::round(rssFirst / kMB * 10) / 10;
    summary["rss_warm_mb"] = std::round(rssWarm / kMB * 10) / 10;
    summary["rss_end_mb"] = std::round(rssEnd / kMB * 10) / 10;
    summary["rss_max_mb"] = std::round(rssMax / kMB * 10) / 10;
    summary["real_seconds"] =
        std::round(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() * 10) /
        10;
    std::cout << summary.dump() << std::endl;
    return findings > 0 ? kExitFailed : 0;
}

}  // namespace rb::game
