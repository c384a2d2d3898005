#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace rb::trace {

// One JSON object per line on stdout for each notable event, stamped with the game time "t".
void Enable(bool on);
bool Enabled();
void Emit(const std::string& event, nlohmann::json fields = nlohmann::json::object());
// Tests read the events back instead of stdout.
void SetSink(std::function<void(const nlohmann::json&)> sink);

}  // namespace rb::trace
