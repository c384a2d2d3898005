#pragma once
#include <string>

namespace rb {
class Engine;
// Draws the current scene into an offscreen picture and writes it as PNG.
bool WriteScreenshot(Engine& engine, const std::string& path, int width, int height);
}  // namespace rb
