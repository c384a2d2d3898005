/*
 * Hands the command line and the game's hooks to RunApp, whose result becomes the exit code.
 */
#include "game/Game.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
    return rb::RunApp(argc, argv, rb::game::Hooks());
}
