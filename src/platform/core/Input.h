#pragma once
#include <array>
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

// What the player did this frame, filled in by the app from the window's events (or by a test
// or the autopilot). Read on the main thread by the game.
namespace Input {

enum class Key { Left, Right, Up, Down, Attack, Block, Jump, Drop, Pause, Heal, Shield, Buff, Weapon, Count };

struct Pointer {
    int id = 0;
    Vec2 position;  // screen pixels, from the top left
    bool down = false;
};

// Where the player's last input came from: the hints name that device's keys or buttons.
enum class Device { Touch, Keyboard, Gamepad };
Device LastDevice();
void SetLastDevice(Device d);
// Counts changes of LastDevice, so that a text can be rewritten only when it changed.
int DeviceGeneration();

// Keys: held, and pressed or released during this frame.
bool GetKey(Key k);
bool GetKeyDown(Key k);
bool GetKeyUp(Key k);
// A press also makes its device the last one used (a release does not).
void SetKey(Key k, bool down, Device from = Device::Keyboard);

// Game controller sticks (each axis -1..1, y up) and whether one is connected.
Vec2 LeftStick();
Vec2 RightStick();
void SetLeftStick(Vec2 v);
void SetRightStick(Vec2 v);

// Screen pointers (mouse and fingers): handlers get every event as it comes.
enum class PointerPhase { Down, Move, Up };
using PointerHandler = std::function<bool(PointerPhase, const Pointer&)>;  // true: consumed
// Handlers added later are asked first (the interface on top of the joysticks).
int AddPointerHandler(PointerHandler h, int priority = 0);
void RemovePointerHandler(int id);
void SendPointer(PointerPhase phase, int id, Vec2 position);

// Called by the engine's frame: turns this frame's presses into held keys.
void EndFrame();
void Reset();

}  // namespace Input
}  // namespace rb
