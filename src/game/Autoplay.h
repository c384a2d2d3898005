#pragma once
// A match that plays itself: the player's fighter gets a bot brain on the player's team, and the
// run ends with one result line.
#include <nlohmann/json.hpp>

namespace rb {

class Engine;
class Scene;
class Stickman;
class StickmanAI;
class UiWindow;
struct AppOptions;

// Gives the player's fighter a brain at the given difficulty that fights the nearest opponent;
// the on-screen controls let go of the fighter.
StickmanAI* GiveAutoplayBrain(Stickman* player, int difficulty);

// For a freshly loaded match scene: every player fighter spawned in it gets the brain, and a
// watcher records the coins at the start and warns about fighters that stop moving or leave the
// numbers.
void InstallAutoplay(Scene& scene, int difficulty);

// Turns a window down: its back action, or else a shown button whose trace name ends in
// ".close", ".decline", ".later", ".back" or ".no". False when it has nothing to press now.
bool AnswerWindow(UiWindow* w);

// The result once the match is decided, or "timeout" once the game time reaches maxSeconds, or
// "error" (with the reason as "error") when the match could not be built; null while the match
// goes on (or without autoplay). "seconds" is the match clock.
nlohmann::json AutoplayResult(Engine& engine, const AppOptions& o);

}  // namespace rb
