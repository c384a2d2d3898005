/*
 * Writes log messages to stderr above a chosen level and can also collect them in a string. One
 * mutex covers both outputs, so messages from several threads don't mix.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace rb::log {
namespace {
std::mutex g_mutex;
LogLevel g_level = LogLevel::Info;
bool g_capture = false;
std::string g_captured;
const char* Name(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        default:
            return "";
    }
}
}  // namespace

void SetLevel(LogLevel level) {
    g_level = level;
}
LogLevel Level() {
    return g_level;
}

void Write(LogLevel level, const std::string& message) {
    std::lock_guard lock(g_mutex);
    // Capture comes before the level check, so a message too low to be printed is still recorded:
    // at level Error, a warning reaches the string but not stderr.
    if (g_capture) {
        g_captured += Name(level);
        g_captured += ": ";
        g_captured += message;
        g_captured += '\n';
    }
    if (level < g_level) return;
    std::fprintf(stderr, "[%s] %s\n", Name(level), message.c_str());
}

void SetCapture(bool on) {
    std::lock_guard lock(g_mutex);
    g_capture = on;
}
std::string Captured() {
    std::lock_guard lock(g_mutex);
    return g_captured;
}
void ClearCaptured() {
    std::lock_guard lock(g_mutex);
    g_captured.clear();
}

}  // namespace rb::log
