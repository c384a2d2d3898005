#pragma once

namespace rb {
// Parses the command line, sets up the engine and runs the game; returns the exit code.
int RunApp(int argc, char** argv);
}  // namespace rb
