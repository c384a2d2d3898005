#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace rb {

class Engine;

// What the command line asked for.
struct AppOptions {
    bool headless = false;
    std::string scene;   // empty: the game's first scene
    double seconds = 0;  // 0: until the game says it is done (or forever with a window)
    uint64_t seed = 1;
    bool trace = false;
    bool start = false;
    std::string screenshot;
    double screenshotAt = 0;
    std::string dataDir;
    std::string contentDir = "content";
    std::string mode = "normal";
    int world = 0;
    int level = 0;
    bool worldGiven = false, levelGiven = false;  // named on the command line
    int hero = -2;                                // -2: keep the stored choice
    bool autoplay = false;
    // The player's fighter fights by itself in every match; screens and windows stay the player's
    // (end-to-end tours tap through the menus while the fights play themselves).
    bool autopilot = false;
    int autoplayDifficulty = 2;
    double maxSeconds = 300;
    bool checkContent = false;
    float frameDt = 1.0f / 60.0f;
    int width = 1280, height = 720;
    std::string remoteConfigUrl;
    std::string safeArea;        // "L,T,R,B" pixels of the screen a notch or bar takes; empty: none
    std::string systemLanguage;  // the device's preferred language ("ru", "vi_VN"), from the system
    int soak = 0;                // > 0: that many autoplayed matches in a row, then a summary
};

// Exit codes beyond 0: a screenshot that could not be written or a soak finding (1), a refused
// command line (2), a match that could not be built (3).
constexpr int kExitFailed = 1, kExitUsage = 2, kExitUnbuilt = 3;

// What the game plugs into the app.
struct GameHooks {
    // Registers scenes and component types; returns the name of the first scene.
    std::function<std::string(Engine&, const AppOptions&)> setup;
    // Checks the options against the content (the content folder is known by then); a non-empty
    // text refuses the command line with it.
    std::function<std::string(const AppOptions&)> checkOptions;
    // Asked every frame of a headless run: a non-empty text means the run cannot go on (a match
    // that could not be built); it ends with that line and kExitUnbuilt.
    std::function<std::string(Engine&)> failure;
    // Runs o.soak matches in place of the usual headless loop; returns the exit code.
    std::function<int(Engine&, const AppOptions&)> soak;
    // Checks the documents in a folder; prints problems; returns the exit code.
    std::function<int(const std::string& contentDir)> checkContent;
    // Asked every frame: when it gives an object, the run ends and it is printed as one line.
    std::function<nlohmann::json(Engine&, const AppOptions&)> result;
    // Extra per-frame work (e.g. autoplay), after each frame.
    std::function<void(Engine&)> afterFrame;
    // Just before the run ends (the scene is still there).
    std::function<void(Engine&)> onExit;
    // The window lost focus or the app went to the background: pause what is running.
    std::function<void(Engine&)> onFocusLost;
};

// Whether a headless run with this time limit is over: its game time has reached the limit, or the
// game time stood still (a paused match) while frames ran for twice the limit and ten seconds more.
bool HeadlessRunOver(double gameTime, double realTime, double limit);

// Parses the command line, sets up the engine and runs the game; returns the exit code.
int RunApp(int argc, char** argv, const GameHooks& hooks);

}  // namespace rb
