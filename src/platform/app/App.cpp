/*
 * Carries a run from the command line to its exit code. Options are checked first, then the
 * folders, environment variables and store are prepared, because the engine, the setup hook and
 * the first scene come after them. The run then goes to the soak hook, to the window, or to a
 * headless loop that steps the engine by a fixed frame time. What is particular to the game comes
 * in through optional hooks. The engine lives in an inner block so that it is destroyed before the
 * remote configuration and the store are closed.
 */
#include "platform/app/App.h"

#include <SDL.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Screen.h"
#include "platform/core/Trace.h"
#include "platform/services/AdsLinks.h"
#include "platform/services/RemoteConfig.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiReport.h"
#include "platform/ui/UiSafeArea.h"

namespace rb {

namespace {

// SDL allocates the path, so it is copied before being freed. When SDL has no path to give, the
// current folder is used.
std::string DefaultDataDir() {
    char* p = SDL_GetPrefPath("Ragbrawl", "ragbrawl");
    std::string out = p ? p : "";
    SDL_free(p);
    if (out.empty()) out = ".";
    return out;
}

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

// A refused value is quoted as given, cut short: it can be any length.
std::string Quoted(const std::string& text) {
    // A text of 24 characters is quoted whole; one of 30 shows its first 24, then the dots and
    // "(30 characters)".
    constexpr size_t kShown = 24;
    if (text.size() <= kShown) return "'" + text + "'";
    return "'" + text.substr(0, kShown) + "...' (" + std::to_string(text.size()) + " characters)";
}

std::string Shown(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A finite decimal number from lo to hi (above lo when lowOpen; no upper end when hi is infinite).
// CLI11's own checks let nan and inf through, and print the whole value when it is out of range.
CLI::Validator Number(double lo, double hi, bool lowOpen = false) {
    // The wording follows the bounds: 0 to infinity reads "0 or more", the same with an open low
    // end "above 0", and 0.001 to 0.1 "from 0.001 to 0.1".
    std::string range = std::isinf(hi) ? (lowOpen ? "above " : "") + Shown(lo) + (lowOpen ? "" : " or more")
                                       : "from " + Shown(lo) + " to " + Shown(hi);
    return CLI::Validator(
        [lo, hi, lowOpen, range](std::string& text) -> std::string {
            const char* begin = text.c_str();
            char* end = nullptr;
            double v = std::strtod(begin, &end);
            // The end pointer must reach the end of the text, which refuses "5s" because parsing
            // stops after the 5. The first character is tested separately since strtod skips
            // leading blanks.
            if (text.empty() || end != begin + text.size() ||
                std::isspace(static_cast<unsigned char>(text[0])))
                return Quoted(text) + " is not a number";
            // This has to come before the range test: nan compares false with both bounds and
            // would pass it, and so would infinity when there is no upper end. A number too large
            // for a double, such as 1e999, becomes infinite and stops here as well.
            if (!std::isfinite(v)) return Quoted(text) + " is not a finite number " + range;
            if (v < lo || (lowOpen && v == lo) || v > hi) return Quoted(text) + " is not " + range;
            return "";
        },
        "NUMBER " + range);
}

// A whole decimal number from lo to hi.
CLI::Validator Whole(long long lo, long long hi) {
    std::string range = "from " + std::to_string(lo) + " to " + std::to_string(hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            // Skips one leading sign. A lone "+" or an empty text then has no digits left and is
            // refused by the next test.
            size_t digits = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
            if (digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos)
                return Quoted(text) + " is not a whole number " + range;
            // On overflow strtoll returns the nearest limit and reports it through errno, which a
            // successful call does not reset, so an old value must be cleared first.
            errno = 0;
            long long v = std::strtoll(text.c_str(), nullptr, 10);
            if (errno == ERANGE || v < lo || v > hi) return Quoted(text) + " is not " + range;
            text = std::to_string(v);  // CLI11 would read a leading 0 as octal
            return "";
        },
        "INT " + range);
}

// The seed is unsigned: "-1" must not wrap to the largest seed.
CLI::Validator Seed() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::string range = "from 0 to " + std::to_string(UINT64_MAX);
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
                return Quoted(text) + " is not a whole number " + range;
            // Cleared for the same reason as in Whole: 18446744073709551616, one past the largest
            // seed, is recognised only by ERANGE.
            errno = 0;
            unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
            if (errno == ERANGE) return Quoted(text) + " is not " + range;
            // Written back without leading zeros, so "010" stays ten when CLI11 converts it.
            text = std::to_string(v);
            return "";
        },
        "UINT");
}

// An empty folder would quietly mean the default (the player's own saves) or the root folder.
CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& text) -> std::string { return text.empty() ? "must not be empty" : ""; }, "");
}

// Fills the options and returns -1 when the run should go on; any other value is the exit code to
// leave with, 0 after help and kExitUsage after a refused command line.
int Parse(int argc, char** argv, AppOptions& o) {
    CLI::App app{
        "Ragbrawl: a ragdoll stick-figure fighting game.\n"
        "With no options it opens a window (or, with no display, plays a headless match)."};
    app.add_flag("--headless", o.headless, "Run with no window at a fixed frame time");
    app.add_option("--scene", o.scene,
                   "Scene to start in (gameplay, tutorial, Home, menu, SelectLv, SelectPlayer)");
    app.add_option("--seconds", o.seconds, "Seconds of game time to run, then exit 0")
        ->check(Number(0, INFINITY));
    app.add_option("--seed", o.seed, "Seed of the random generator (same seed, same match)")->check(Seed());
    app.add_flag("--trace", o.trace, "Print one JSON object per line for each notable event");
    app.add_flag("--start", o.start, "Press the match's start button on the first frame");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at the time given by --at")
        ->check(NotEmpty());
    app.add_option("--at", o.screenshotAt, "Game time in seconds of the screenshot")
        ->check(Number(0, INFINITY));
    app.add_option("--data-dir", o.dataDir,
                   "Folder of the saved progress (default: the per-user data folder)")
        ->check(NotEmpty());
    app.add_option("--content-dir", o.contentDir, "Folder of the game's documents (default: content)")
        ->check(NotEmpty());
    app.add_option("--mode", o.mode, "Match mode")->check(CLI::IsMember({"normal", "endless", "tryfree"}));
    CLI::Option* world =
        app.add_option("--world", o.world, "Campaign world of the match (one of the content's)")
            ->check(Whole(0, INT32_MAX));
    CLI::Option* level =
        app.add_option("--level", o.level, "Campaign level of the match (one of the world's)")
            ->check(Whole(0, INT32_MAX));
    app.add_option("--hero", o.hero,
                   "Fighter of the player, chosen as the fighter select screen does (kept): -1 the plain "
                   "fighter, 0 to 7 a hero")
        ->check(Whole(-1, 7));
    app.add_flag("--autoplay", o.autoplay, "Give the player's fighter a bot brain; print the result as JSON");
    app.add_flag(
        "--autopilot", o.autopilot,
        "In every match the player's fighter fights by itself; menus and windows are left to the player");
    app.add_option("--autoplay-difficulty", o.autoplayDifficulty, "Difficulty of the autoplay brain")
        ->check(Whole(0, 3));
    app.add_option("--max-seconds", o.maxSeconds, "Cap on a headless match, in game seconds")
        ->check(Number(0, INFINITY, true));
    app.add_option("--soak", o.soak,
                   "Play N autoplayed matches in a row (levels, heroes and modes drawn from --seed), check "
                   "that none leaves anything behind, print one JSON line each and a summary; exit 1 on a "
                   "finding")
        ->check(Whole(1, 1000000));
    app.add_flag("--check-content", o.checkContent, "Check every document in the content folder and exit");
    app.add_option("--frame-dt", o.frameDt, "Frame time of a headless run in seconds")
        ->check(Number(0.001, 0.1));
    app.add_option("--width", o.width, "Window or screenshot width in pixels")->check(Whole(64, 8192));
    app.add_option("--height", o.height, "Window or screenshot height in pixels")->check(Whole(64, 8192));
    app.add_option("--safe-area", o.safeArea,
                   "Pixels at the left, top, right and bottom edges that a notch or a system bar takes "
                   "(L,T,R,B, e.g. 88,0,88,0): the interface keeps out of them")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                std::string why;
                // The parse here serves only to refuse bad text with a reason. The option keeps
                // the text, and RunApp parses it again to set the insets.
                if (ui::ParseInsets(text, &why)) return "";
                return "'" + (text.size() > 24 ? text.substr(0, 24) + "..." : text) + "': " + why;
            },
            "L,T,R,B"));
    app.add_option("--remote-config-url", o.remoteConfigUrl, "URL of the remote configuration document");
    app.footer(
        "Exit codes: 0 done, 1 a screenshot could not be written or the soak found a fault, 2 a refused "
        "command line, 3 the match could not be built.\n");
    // CallForHelp is itself a ParseError, so it must be caught first or asking for help would end
    // as a usage error. In both cases app.exit prints the message.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        app.exit(e);
        return 0;
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return kExitUsage;
    }
    // The count tells an option that was typed from one left at its default, even when both have
    // the same value.
    o.worldGiven = world->count() > 0;
    o.levelGiven = level->count() > 0;
    return -1;
}

}  // namespace

// The small margin absorbs rounding in summed frame times: ten steps of 0.1 add up to just under 1
// and still reach a limit of 1. The second test ends a run whose game time has stopped or lags far
// behind: with a limit of 60 it gives up at 130 seconds of the other clock.
bool HeadlessRunOver(double gameTime, double realTime, double limit) {
    return gameTime + 1e-9 >= limit || realTime >= 2 * limit + 10;
}

int RunApp(int argc, char** argv, const GameHooks& hooks) {
    AppOptions o;
    if (int code = Parse(argc, argv, o); code >= 0) return code;
    if (o.soak > 0) {
        // Hundreds of matches' coins and stars do not belong in a player's saves.
        if (o.dataDir.empty()) {
            std::cerr << "--soak needs --data-dir (a folder for the soak's own saves)\n"
                         "Run with --help for more information."
                      << std::endl;
            return kExitUsage;
        }
        // Set before the display check, so a soak opens no window even where a display exists.
        o.headless = true;
    }

    Paths::contentDir = o.contentDir;
    std::error_code exists;
    // Only the default folder name is searched for elsewhere; any other name is kept as given,
    // even if it does not exist. The error_code overload makes a failed lookup count as "not a
    // folder" instead of throwing.
    if (o.contentDir == "content" && !std::filesystem::is_directory("content", exists)) {
        // Started from elsewhere: the documents sit next to the build folder.
        if (char* base = SDL_GetBasePath()) {
            std::filesystem::path beside = std::filesystem::path(base) / ".." / "content";
            SDL_free(base);
            if (std::filesystem::is_directory(beside, exists))
                Paths::contentDir = beside.lexically_normal().string();
        }
    }
    if (o.checkContent) return hooks.checkContent ? hooks.checkContent(o.contentDir) : 0;
    // The hook returns the reason for a refusal, or an empty text to accept. It runs before the
    // data folder is created, so a command line refused here leaves no folder behind.
    if (hooks.checkOptions)
        if (std::string refused = hooks.checkOptions(o); !refused.empty()) {
            std::cerr << refused << "\nRun with --help for more information." << std::endl;
            return kExitUsage;
        }

    if (!o.headless && !HasDisplay()) {
        LogInfo("no display: running headless");
        o.headless = true;
    }
    // These must be in the environment before SDL starts its video and audio. The last argument,
    // 0, keeps a driver the user has already chosen.
    if (o.headless) {
        // The software renderer needs no display; sound is optional.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        LogError("cannot create the data folder '", dataDir, "': ", ec.message());
        return 2;
    }
    Paths::dataDir = dataDir;
    // Opened ahead of the setup hook and the first scene, and closed only after the engine is
    // gone, so both can use the store for their whole life.
    KeyValueStore::Open((std::filesystem::path(dataDir) / "progress.db").string());
    if (!o.remoteConfigUrl.empty()) RemoteConfig::instance().SetUrlOverride(o.remoteConfigUrl);

    // The list is in order of preference, so the first entry is taken. It ends with an entry whose
    // language is null, which the check below also covers when the list is empty. One SDL_free
    // releases the whole list.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) o.systemLanguage = locales[0].language;
        SDL_free(locales);
    }
    // The game's pages open in the system browser; the links themselves are checked before this.
    links::SetOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    trace::Enable(o.trace);
    if (!o.safeArea.empty())
        if (auto insets = ui::ParseInsets(o.safeArea)) ui::SetSafeInsets(*insets);
    int exitCode = 0;
    {
        Engine engine;
        // Seeded before the setup hook, so that random numbers drawn there or in the first scene
        // already follow the seed.
        engine.random().Seed(o.seed);
        // Setup runs even when --scene names the scene, and that name then replaces the one setup
        // returned. The scene is looked up only afterwards, so setup can still register it.
        std::string first = hooks.setup ? hooks.setup(engine, o) : "";
        if (!o.scene.empty()) first = o.scene;
        if (!engine.HasScene(first)) {
            LogError("no scene named '", first, "'");
            return kExitUsage;
        }
        if (o.headless) {
            // Headless screens are laid out at the size asked for.
            Screen::width = o.width;
            Screen::height = o.height;
        }
        engine.LoadScene(first);
        engine.Frame(0);  // builds the first scene

        if (o.soak > 0 && hooks.soak) {
            exitCode = hooks.soak(engine, o);
        } else if (!o.headless) {
            exitCode = RunWindow(engine, o, hooks);
        } else {
            // With no screenshot asked for, the shot counts as taken, so a failed run does not
            // wait for it below.
            bool shotTaken = o.screenshot.empty();
            bool resultShown = false;
            std::string failed;  // the run cannot go on (a match that could not be built)
            // Zero seconds, which the option accepts, means no length was asked for, and the
            // general cap applies.
            double limit = o.seconds > 0 ? o.seconds : o.maxSeconds;
            while (true) {
                double t = engine.timeState().time;
                // Tested before the frame is stepped, so --at 0 captures the scene as first built.
                // If time moves by 0.1 a frame, --at 0.25 is met at 0.3, the first frame not
                // before it.
                if (!shotTaken && t + 1e-9 >= o.screenshotAt) {
                    shotTaken = true;
                    if (!WriteScreenshot(engine, o.screenshot, o.width, o.height)) {
                        LogError("could not write the screenshot '", o.screenshot, "'");
                        exitCode = kExitFailed;
                    }
                }
                failed = hooks.failure ? hooks.failure(engine) : "";
                if (hooks.result && !resultShown) {
                    // A null result means there is nothing to report yet. The first real one is
                    // printed once and ends the run, unless the run has failed: then the loop may
                    // go on for the screenshot, and resultShown prevents a second print.
                    nlohmann::json r = hooks.result(engine, o);  // an autoplay says why, too
                    if (!r.is_null()) {
                        std::cout << r.dump() << std::endl;
                        resultShown = true;
                        if (failed.empty()) break;
                    }
                }
                if (!failed.empty() && shotTaken) break;  // a shot asked for shows the message first
                if (engine.quitRequested()) break;
                if (HeadlessRunOver(t, engine.timeState().unscaledTime, limit)) {
                    // Below the limit here means the other clock ended the run. This is only a
                    // warning; the exit code stays as it was.
                    if (t + 1e-9 < limit)
                        LogWarning("the game's time stood still at ", t, " s (paused?); ending the run");
                    break;
                }
                // The step is the same on every pass however long the work takes, so a headless
                // run does not depend on the speed of the machine.
                engine.Frame(o.frameDt);
                if (hooks.afterFrame) hooks.afterFrame(engine);
                ui::ReportFrame();
            }
            // The run can end before the time given by --at, for instance when a match is decided
            // early. The last frame is then written instead.
            if (!shotTaken && !WriteScreenshot(engine, o.screenshot, o.width, o.height)) {
                LogError("could not write the screenshot '", o.screenshot, "'");
                exitCode = kExitFailed;
            }
            if (!failed.empty()) {
                LogError(failed);
                // Replaces the code of a failed screenshot: a match that could not be built
                // matters more to the caller.
                exitCode = kExitUnbuilt;
            }
        }
        // Called while the engine still exists, whichever of the three ways the run took.
        if (hooks.onExit) hooks.onExit(engine);
    }
    RemoteConfig::Close();
    // Pending writes go out before the store closes, and after the engine's destruction, so
    // anything saved during its teardown is included.
    KeyValueStore::instance().Flush();
    KeyValueStore::Close();
    return exitCode;
}

}  // namespace rb
