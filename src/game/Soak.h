#pragma once
// Many autoplayed matches in one process, with checks between them that each match leaves
// nothing behind.
#include <set>
#include <string>

namespace rb {
class Engine;
class Scene;
struct AppOptions;
namespace game {

// The name of the empty scene the soak rests in between matches.
inline constexpr const char* kSoakScene = "soak";

// Plays o.soak matches (levels, heroes and modes drawn from o.seed, each capped at o.maxSeconds
// of game time), prints one JSON line per match and a summary line; returns 1 on a finding
// (something of a match left after it, a position that is not a number, memory that grew, a match
// that could not be built), else 0.
int RunSoak(Engine& engine, const AppOptions& o);

// What lives in the process between matches: everything a match scene made must be gone.
struct Census {
    long objects = 0, components = 0;
    int worlds = 0, bodies = 0, joints = 0;
    long timers = 0, routines = 0;
};
Census TakeCensus(const Engine& engine);
// "objects +12, bodies +11" for every count of now above base; empty when none is.
std::string Grown(const Census& base, const Census& now);
// The names of the objects in the persistent and the current scene.
std::multiset<std::string> ObjectNames(Engine& engine);
// " (among them 'Bot', 'Torso')": a few of the names in after and not in before; empty when there
// are none (an object that is in no scene has no name to show).
std::string NewNames(const std::multiset<std::string>& before, const std::multiset<std::string>& after);
// The name of the first object of the scene whose position is not a number, or empty.
std::string NotANumber(Scene& scene);

// Resident memory of this process in bytes (0 where it cannot be read).
long ResidentBytes();

// The extra memory a sanitizer may hold on purpose (AddressSanitizer keeps freed blocks in a
// quarantine, 256 MB unless ASAN_OPTIONS says otherwise); 0 without one.
long SanitizerSlackBytes(const char* asanOptions);

}  // namespace game
}  // namespace rb
