/*
 * Keeps the input state that the game polls and passes pointer events on to handlers. SetKey turns
 * key changes into held, pressed and released flags, and EndFrame must run once per frame to clear
 * the last two. SendPointer offers a press to the handlers in priority order, and the one that
 * consumes it receives that pointer's later moves and its release.
 */
#include "platform/core/Input.h"

#include <algorithm>

namespace rb::Input {
namespace {
constexpr size_t kKeys = static_cast<size_t>(Key::Count);
std::array<bool, kKeys> g_held{}, g_pressed{}, g_released{};
Vec2 g_left, g_right;
struct Handler {
    int id;
    int priority;
    PointerHandler fn;
};
std::vector<Handler> g_handlers;
int g_nextId = 0;
// Stored flat: 7, 3 means that pointer 7 belongs to handler 3. A handler id of 0 marks an owner
// that was removed, and can't clash because real ids start at 1.
std::vector<int> g_captured;  // pointer id -> handler id (pairs)
Device g_device = Device::Touch;
int g_deviceGeneration = 0;
}  // namespace

Device LastDevice() {
    return g_device;
}
void SetLastDevice(Device d) {
    if (d == g_device) return;
    g_device = d;
    ++g_deviceGeneration;
}
int DeviceGeneration() {
    return g_deviceGeneration;
}

bool GetKey(Key k) {
    return g_held[static_cast<size_t>(k)];
}
bool GetKeyDown(Key k) {
    return g_pressed[static_cast<size_t>(k)];
}
bool GetKeyUp(Key k) {
    return g_released[static_cast<size_t>(k)];
}

void SetKey(Key k, bool down, Device from) {
    size_t i = static_cast<size_t>(k);
    if (i >= kKeys) return;
    if (down) SetLastDevice(from);
    // Only a change of state sets a flag, so a repeated down event is not a new press. A key
    // pressed and released within one frame ends with both flags set and held false.
    if (down && !g_held[i]) g_pressed[i] = true;
    if (!down && g_held[i]) g_released[i] = true;
    g_held[i] = down;
}

Vec2 LeftStick() {
    return g_left;
}
Vec2 RightStick() {
    return g_right;
}
void SetLeftStick(Vec2 v) {
    g_left = v;
}
void SetRightStick(Vec2 v) {
    g_right = v;
}

int AddPointerHandler(PointerHandler h, int priority) {
    int id = ++g_nextId;
    g_handlers.push_back({id, priority, std::move(h)});
    // Higher priorities are asked first: handlers added with 0, 10, 0 end up as 10, 0, 0. The
    // stable sort keeps equal priorities in the order they were added.
    std::stable_sort(g_handlers.begin(), g_handlers.end(),
                     [](const Handler& a, const Handler& b) { return a.priority > b.priority; });
    return id;
}

void RemovePointerHandler(int id) {
    std::erase_if(g_handlers, [id](const Handler& h) { return h.id == id; });
    for (size_t i = 0; i + 1 < g_captured.size(); i += 2)
        if (g_captured[i + 1] == id) g_captured[i + 1] = 0;
}

void SendPointer(PointerPhase phase, int id, Vec2 position) {
    Pointer p{id, position, phase != PointerPhase::Up};
    // A pointer belongs to the handler that took its press until it is lifted.
    auto captured = [&]() -> int {
        for (size_t i = 0; i + 1 < g_captured.size(); i += 2)
            if (g_captured[i] == id) return g_captured[i + 1];
        return -1;
    };
    if (phase == PointerPhase::Down) {
        auto handlers = g_handlers;
        for (auto& h : handlers)
            if (h.fn(phase, p)) {
                g_captured.push_back(id);
                g_captured.push_back(h.id);
                return;
            }
        return;
    }
    int owner = captured();
    if (owner > 0) {
        auto handlers = g_handlers;
        for (auto& h : handlers)
            if (h.id == owner) h.fn(phase, p);
    }
    if (phase == PointerPhase::Up)
        for (size_t i = 0; i + 1 < g_captured.size(); i += 2)
            if (g_captured[i] == id) {
                g_captured.erase(g_captured.begin() + i, g_captured.begin() + i + 2);
                break;
            }
}

void EndFrame() {
    g_pressed.fill(false);
    g_released.fill(false);
}

// Handlers stay registered, but a pointer that is still down loses its owner until it is pressed
// again.
void Reset() {
    g_held.fill(false);
    g_pressed.fill(false);
    g_released.fill(false);
    g_left = g_right = {};
    g_captured.clear();
    SetLastDevice(Device::Touch);
}

}  // namespace rb::Input
