/*
 * Builds one JSON object per event and passes it to the sink, to stdout or to both; the two
 * outputs are switched independently, and with neither set Emit returns at once.
 */
#include "platform/core/Trace.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"

namespace rb::trace {
namespace {
bool g_enabled = false;
std::function<void(const nlohmann::json&)> g_sink;
}  // namespace

void Enable(bool on) {
    g_enabled = on;
}
bool Enabled() {
    return g_enabled || g_sink;
}
void SetSink(std::function<void(const nlohmann::json&)> sink) {
    g_sink = std::move(sink);
}

void Emit(const std::string& event, nlohmann::json fields) {
    if (!Enabled()) return;
    nlohmann::json j = nlohmann::json::object();
    double t = Engine::exists() ? Engine::current().timeState().time : 0.0;
    j["t"] = std::round(t * 1000.0) / 1000.0;
    j["event"] = event;
    // Copied last, so a field named "t" or "event" replaces the stamp written above.
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) j[k] = v;
    if (g_sink) g_sink(j);
    if (g_enabled) {
        std::string line = j.dump();
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

}  // namespace rb::trace
